/*
 * Measures a speed from two feedback contacts: a report at the start contact stores the tick
 * count, the next at the end contact divides the stretch by the elapsed milliseconds, and the
 * result replaces the inherited text. startTick carries the state between the two reports. Speeds
 * are kept in cm/ms and turned into the prototype's km/h for display. The contact pair that was
 * registered with the owner is remembered, so that later edits of the fields cannot change what is
 * taken out.
 */
#include "elements/textfield/speed_field.h"

#include <cmath>

#include "elements/textfield/text_field_parameters.h"
#include "platform/clock.h"

namespace taviro {

int RoundHalfAway(double value) {
  return static_cast<int>(std::lround(value));
}

int PrototypeSpeed(double cmPerMs, int scaleFactor) {
  // 100 cm in 3132 ms at 1:87 is 0.03193 cm/ms, and times 36 * 87 that gives 100 km/h.
  return RoundHalfAway(cmPerMs * 36.0 * scaleFactor);
}

double MeasuredSpeed(int stretchLength, uint32_t elapsedMs) {
  return elapsedMs > 0 ? static_cast<double>(stretchLength) / elapsedMs : 0.0;
}

double InitialSpeed(int scaleFactor) {
  // A damaged record's scale of 0 must not make an infinite speed.
  return (100.0 / 36.0) / (scaleFactor > 0 ? scaleFactor : kDefaultScaleFactor);
}

QString AccuracyMessage(double cmPerMs, int stretchLength, int scaleFactor) {
  if (!(cmPerMs > 0.0)) {
    return QStringLiteral(
               "Bei der letzten Messung wurden Beginn und Ende der Meßstrecke der Länge %1 cm gleichzeitig "
               "gemeldet; die Geschwindigkeit ist unbekannt, eine Meßgenauigkeit läßt sich nicht angeben.")
        .arg(stretchLength);
  }
  const int v = PrototypeSpeed(cmPerMs, scaleFactor);
  const double t = stretchLength / cmPerMs;
  // The error is the drop in speed if the time were 100 ms longer: v * 100 / (t + 100). With 100
  // cm at 100 km/h and 1:87, t is 3132 ms, so 10000 / 3232 rounds to 3 km/h.
  const int e = RoundHalfAway(36.0 * scaleFactor * 100.0 * cmPerMs / (t + 100.0));
  return QString::asprintf(
      "Bei einer Meßstrecke der Länge %d cm beträgt die Meßgenauigkeit bei %d km/h etwa ± %d km/h.",
      stretchLength, v, e);
}

SpeedField::SpeedField(ElementOwner* owner, int16_t x, int16_t y, int16_t scale, uint8_t kind)
    : TextField(owner, x, y, scale, kind) {
  Width = static_cast<int16_t>(scale * 12 / 5);
  SetText(QStringLiteral("km/h"));
  speed = InitialSpeed(scaleFactor);
  Layout();
  // The base constructor measured its own text, since overrides are not yet in force there; this
  // call measures the sample "8888 km/h".
  Measure();
}

SpeedField::~SpeedField() {
  SpeedField::UnregisterContacts();
}

void SpeedField::Draw(platform::DeviceContext& dc, bool full) {
  Measure(&dc);
  const platform::Rect box = TextRect();
  dc.Rectangle(box.left, box.top, box.right, box.bottom);
  const platform::LogFont oldFont = dc.SelectFont(font);
  const platform::COLORREF oldColour = dc.SetTextColor(colour);
  const unsigned oldAlign = dc.SetTextAlign(platform::TA_RIGHT | platform::TA_TOP);
  const int oldMode = dc.SetBkMode(platform::TRANSPARENT);
  dc.TextOut(box.right - 2, Y + LabelRecord.offsetY + LabelRecord.extraY, Text());
  dc.SetBkMode(oldMode);
  dc.SetTextAlign(oldAlign);
  dc.SetTextColor(oldColour);
  dc.SelectFont(oldFont);
  Element::Draw(dc, full);
}

void SpeedField::EditProperties(PropertyDialogService* window, bool& changed) {
  EditSpeedFieldProperties(*this, window, changed);
}

void SpeedField::ContactChanged(uint16_t decoderContact, bool occupied, platform::DeviceContext* dc) {
  const uint8_t decoder = decoderContact & 0xFF;
  const uint8_t contact = decoderContact >> 8;
  if (!occupied) return;
  // The idle test lets one contact serve as both start and end: its first report starts the
  // measurement, its second stops it.
  if (decoder == Decoder && contact == Contact && startTick == 0) {
    // A tick count of 0 means "not measuring": a start at tick 0 counts from 1.
    startTick = platform::GetTickCount();
    if (startTick == 0) startTick = 1;
    SetText(QStringLiteral("--- km/h"));
    RedrawNow(dc);
  } else if (decoder == endDecoder && contact == endContact && startTick != 0) {
    // Unsigned subtraction stays right when the counter wraps: from 0xFFFFFF00 to 0x100 is 512 ms.
    speed = MeasuredSpeed(stretchLength, platform::GetTickCount() - startTick);
    startTick = 0;
    SetText(QString::asprintf("%d km/h", PrototypeSpeed(speed, scaleFactor)));
    RedrawNow(dc);
  }
}

void SpeedField::Operate(unsigned /*keys*/) {
  // Only the display is reset; a running measurement goes on and still ends at the end contact.
  SetText(QStringLiteral("km/h"));
  RedrawNow(nullptr);
}

void SpeedField::RegisterContacts() {
  if (registered_ || !Owner || Decoder == 0 || Contact == 0 || endDecoder == 0 || endContact == 0) return;
  Owner->RegisterContact(*this, Decoder, Contact);
  Owner->RegisterContact(*this, endDecoder, endContact);
  registered_ = true;
  registeredStart[0] = Decoder;
  registeredStart[1] = Contact;
  registeredEnd[0] = endDecoder;
  registeredEnd[1] = endContact;
}

void SpeedField::UnregisterContacts() {
  if (!registered_ || !Owner) return;
  registered_ = false;
  Owner->UnregisterContact(*this, registeredStart[0], registeredStart[1]);
  if (registeredEnd[0] != registeredStart[0] || registeredEnd[1] != registeredStart[1])
    Owner->UnregisterContact(*this, registeredEnd[0], registeredEnd[1]);
}

void SpeedField::PlaceAt(int16_t x, int16_t y, int16_t scale) {
  TextField::PlaceAt(x, y, scale);
  // The base sets Operable to 0, so this must follow it.
  Operable = 1;
}

std::unique_ptr<Element> SpeedField::Clone(ElementOwner* owner) const {
  auto copy = CopyThroughRecord(*this, owner);
  copy->Measure();
  return copy;
}

void SpeedField::Write(platform::OutStream& out) const {
  TextField::Write(out);
  out.PutByte(endDecoder);
  out.PutByte(endContact);
  out.PutInt16(scaleFactor);
  out.PutInt16(stretchLength);
}

bool SpeedField::Read(platform::InStream& in) {
  const bool ok = TextField::Read(in);
  endDecoder = in.GetByte();
  endContact = in.GetByte();
  scaleFactor = in.GetInt16();
  stretchLength = in.GetInt16();
  startTick = 0;
  // Needs the scale factor just read.
  speed = InitialSpeed(scaleFactor);
  Layout();
  return ok && in.Ok();
}

}  // namespace taviro
