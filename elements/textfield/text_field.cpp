/*
 * Keeps a short line of ANSI text with its font and colour, and derives from them the label record
 * on which drawing, bounds, hit test and outline rest. Layout sets the shift for the writing
 * direction but clears the measured extent, so Measure has to follow it before the box is used.
 * The direction in Kind fixes LabelAngle, and the font's angles are set from that. Links to the
 * elements under the text are split between the base class, which takes the first point, and
 * attached_, which takes the further ones.
 */
#include "elements/textfield/text_field.h"

#include <algorithm>
#include <cstdlib>

#include "elements/property_dialog.h"
#include "elements/textfield/text_field_parameters.h"
#include "platform/codepages.h"

namespace taviro {
namespace {

int16_t OneAndAHalf(int16_t scale) {
  return static_cast<int16_t>(scale + scale / 2);
}

}  // namespace

TextField* AsTextField(Element* element) {
  return dynamic_cast<TextField*>(element);
}

TextField::TextField(ElementOwner* owner, int16_t x, int16_t y, int16_t scale, uint8_t kind)
    : TrackElement(owner, x, y, scale, static_cast<uint8_t>(kind & 3)) {
  // The mask in the initialiser leaves four kinds, so the default branch is the falling text.
  switch (Kind) {
    case kTextHorizontal:
      LabelAngle = 0;
      Width = OneAndAHalf(scale);
      break;
    case kTextDownwards:
      // Angles are in tenths of a degree, counterclockwise: -900 turns the line to run downwards.
      LabelAngle = -900;
      Height = OneAndAHalf(scale);
      break;
    case kTextRising:
      LabelAngle = 450;
      Width = Height = OneAndAHalf(scale);
      break;
    default:
      LabelAngle = -450;
      Width = Height = OneAndAHalf(scale);
      break;
  }
  LabelShown = 0;
  SetText(QStringLiteral("Text"));
  DefaultFont(font);
  font.escapement = font.orientation = LabelAngle;
  colour = 0;
  backgroundMode = kTextOpaque;
  Layout();
  Measure();
}

TextField::~TextField() {
  // The base destructor reaches only the base's operations: the elements under the
  // text forget it here.
  for (Element*& e : attached_) {
    if (e) e->Unlink(this);
    e = nullptr;
  }
}

QString TextField::Text() const {
  // The search stops after 32 bytes, so a text that fills the field needs no terminator to end it.
  const auto end = std::find(text.begin(), text.begin() + kTextFieldLength, uint8_t{0});
  return platform::AnsiToUnicode(
      QByteArray(reinterpret_cast<const char*>(text.data()), static_cast<qsizetype>(end - text.begin())));
}

void TextField::SetText(const QString& value) {
  QByteArray ansi = platform::UnicodeToAnsi(value.left(kTextFieldLength));
  // The limit is applied again in bytes, because in a multi-byte code page 32 characters can take
  // more than 32 bytes.
  ansi.truncate(kTextFieldLength);
  // A zero inside would cut the text short when read again.
  ansi.truncate(ansi.indexOf('\0') < 0 ? ansi.size() : ansi.indexOf('\0'));
  text.fill(0);
  std::copy(ansi.begin(), ansi.end(), text.begin());
}

void TextField::Layout() {
  // A font height may be negative, which in GDI selects by character height instead of cell
  // height; only its size matters here.
  const int h = std::abs(font.height);
  // This also clears width and height, which is why callers measure again afterwards.
  LabelRecord = LabelLayout{};
  LabelRecord.align = static_cast<int16_t>(platform::TA_LEFT | platform::TA_TOP);
  const int s = Scale;
  switch (Kind) {
    case kTextHorizontal:
      // Centres the line in the cell: a height of 20 and a font of 12 give 10 - 6 = 4.
      LabelRecord.offsetY = static_cast<int16_t>(Height / 2 - h / 2);
      LabelRecord.extraX = 1;
      break;
    case kTextDownwards:
      // Turned downwards, the top of the letters faces right, so the starting point is the right
      // edge of the column: a width of 20 and a font of 12 give 16, and the letters reach back to
      // 4.
      LabelRecord.offsetX = static_cast<int16_t>(h / 2 + Width / 2);
      LabelRecord.extraY = 1;
      break;
    case kTextRising:
      LabelRecord.offsetY = static_cast<int16_t>(s / 2 + s - h / 2);
      LabelRecord.extraY = -2;
      break;
    default:
      LabelRecord.offsetX = static_cast<int16_t>(h / 2);
      LabelRecord.offsetY = static_cast<int16_t>(s / 2);
      LabelRecord.extraX = 1;
      LabelRecord.extraY = -1;
      break;
  }
}

void TextField::Measure(platform::DeviceContext* dc) {
  std::unique_ptr<platform::DeviceContext> own;
  if (!dc && Owner) {
    own = Owner->OpenDrawingContext();
    dc = own.get();
  }
  if (!dc) return;
  const platform::LogFont old = dc->SelectFont(font);
  // The extent comes from MeasuredText, not Text, so a derived field can keep its box steady while
  // its display changes.
  const platform::Size extent = dc->GetTextExtent(MeasuredText());
  dc->SelectFont(old);
  LabelRecord.width = static_cast<int16_t>(extent.cx);
  LabelRecord.height = static_cast<int16_t>(extent.cy);
}

platform::Rect TextField::TextRect() const {
  platform::Rect rect{X + InsetX, Y + InsetY, X + Width, Y + Height};
  IncludeLabel(rect, LabelRecord);
  return rect;
}

void TextField::GetBounds(platform::Rect& rect) const {
  rect = TextRect();
}

bool TextField::HitTest(platform::Point point) const {
  return TextRect().Contains(point);
}

void TextField::GetOutline(Outline& points) const {
  const platform::Rect r = TextRect();
  // Right and bottom lie just outside the rectangle, hence the - 1; the first corner is repeated
  // to close the line.
  points = {platform::Point{r.left, r.top}, platform::Point{r.right - 1, r.top},
            platform::Point{r.right - 1, r.bottom - 1}, platform::Point{r.left, r.bottom - 1},
            platform::Point{r.left, r.top}};
}

void TextField::DrawText(platform::DeviceContext& dc) {
  const platform::LogFont oldFont = dc.SelectFont(font);
  const platform::COLORREF oldColour = dc.SetTextColor(colour);
  const unsigned oldAlign = dc.SetTextAlign(platform::TA_LEFT | platform::TA_TOP);
  const int oldMode =
      dc.SetBkMode(backgroundMode == kTextTransparent ? platform::TRANSPARENT : platform::OPAQUE);
  const platform::COLORREF oldBk = dc.SetBkColor(kWindowColour);
  dc.TextOut(X + LabelRecord.offsetX + LabelRecord.extraX, Y + LabelRecord.offsetY + LabelRecord.extraY,
             Text());
  dc.SetBkColor(oldBk);
  dc.SetBkMode(oldMode);
  dc.SetTextAlign(oldAlign);
  dc.SetTextColor(oldColour);
  dc.SelectFont(oldFont);
}

void TextField::Draw(platform::DeviceContext& dc, bool full) {
  // Measuring on the context that is about to be drawn on makes the box match the text as it
  // appears there.
  Measure(&dc);
  DrawText(dc);
  TrackElement::Draw(dc, full);
}

void TextField::RedrawNow(platform::DeviceContext* dc) {
  if (dc) {
    // Draw is virtual, so a derived field paints itself in its own way here.
    Draw(*dc, false);
  } else if (Owner) {
    Owner->InvalidateElement(*this, kInvalidateErase | kInvalidateBounds | kInvalidateUpdateNow);
  }
}

void TextField::EditProperties(PropertyDialogService* window, bool& changed) {
  EditTextFieldProperties(*this, window, changed);
}

void TextField::ApplyPageFont() {
  if (Owner) Owner->ApplyTextFont(*this);
}

void TextField::SetFont(const platform::LogFont& newFont, platform::COLORREF newColour) {
  font = newFont;
  font.escapement = font.orientation = LabelAngle;
  colour = newColour;
  Layout();
  Measure();
}

int16_t TextField::GetConnectionPoints(int direction, ConnectionPoints& points) const {
  if (direction != -4) return 0;
  const int s = Scale;
  const int half = s / 2;
  // A scale of 0 or 1 would otherwise divide by zero below.
  if (half <= 0) return 0;
  const platform::Rect r = TextRect();
  const int along = Kind == kTextDownwards ? r.bottom - r.top - 1 : r.right - r.left - 1;
  // Points lie half a cell apart: at scale 20 a box 73 wide gives 72 / 10 + 1 = 8 points. The
  // clamp keeps the count within the limit for connection points.
  const int n = std::clamp(along / half + 1, 0, kMaxConnectionPoints);
  for (int i = 1; i <= n; ++i) {
    platform::Point& p = points[static_cast<size_t>(i - 1)];
    switch (Kind) {
      case kTextHorizontal:
        p = {X + (i - 1) * s / 2, Y + s / 2};
        break;
      case kTextDownwards:
        p = {X + s / 2, Y + (i - 1) * s / 2};
        break;
      case kTextRising:
        // Each point goes half a cell right and half a cell up: at scale 20 the first is at (15,
        // 15) from the corner and the second at (25, 5).
        p = {X + s / 4 + i * s / 2, Y + s / 4 + (2 - i) * s / 2};
        break;
      default:
        p = {X + s / 4 + (i - 1) * s / 2, Y + s / 4 + i * s / 2};
        break;
    }
  }
  return static_cast<int16_t>(n);
}

void TextField::ConnectTo(Element& other, int myIndex, int otherIndex, platform::Point myPoint,
                          platform::Point otherPoint, int& /*pointsLeft*/) {
  // Every point connects, so the text is linked to all the elements it lies on.
  SetLink(myIndex, &other, myPoint);
  other.SetLink(otherIndex, this, otherPoint);
}

void TextField::SetLink(int index, Element* element, platform::Point point) {
  if (index == -4) {
    ConnectionPoints points{};
    const int n = GetConnectionPoints(-4, points);
    // Index -4 leaves the point to be found by its position. Point 2 belongs to slot 0, point 3 to
    // slot 1; point 1 and a position that matches nothing go on to the base class.
    for (int i = 2; i <= n; ++i) {
      if (points[static_cast<size_t>(i - 1)] != point) continue;
      Element*& slot = attached_[static_cast<size_t>(i - 2)];
      // An element pushed out of its slot must drop its link to this one, or it would keep a
      // one-sided reference.
      if (slot && slot != element) slot->Unlink(this);
      slot = element;
      return;
    }
  }
  TrackElement::SetLink(index, element, point);
}

void TextField::Unlink(const Element* element) {
  if (!element) return;
  // One element can lie under several points, so the search does not stop at the first match.
  for (Element*& e : attached_)
    if (e == element) e = nullptr;
  TrackElement::Unlink(element);
}

void TextField::DetachAll() {
  for (Element*& e : attached_) {
    Element* neighbour = e;
    // The slot is emptied before the neighbour is told, so a call back into this object finds
    // nothing left there.
    e = nullptr;
    if (neighbour) neighbour->Unlink(this);
  }
  TrackElement::DetachAll();
}

void TextField::ClearLinks() {
  TrackElement::ClearLinks();
  attached_.fill(nullptr);
}

std::unique_ptr<Element> TextField::Clone(ElementOwner* owner) const {
  auto copy = CopyThroughRecord(*this, owner);
  copy->Measure();
  return copy;
}

void TextField::Rescale(int16_t newScale) {
  TrackElement::Rescale(newScale);
  Layout();
  Measure();
}

void TextField::RescaleWithFont(int16_t newScale, bool autoFont) {
  TrackElement::Rescale(newScale);
  // At scale 20 the font height becomes 13. It is set before Layout, which reads it, and after the
  // base has taken over the new scale.
  if (autoFont) font.height = static_cast<int16_t>(Scale / 2 + 3);
  Layout();
  Measure();
}

void TextField::PlaceAt(int16_t x, int16_t y, int16_t scale) {
  TrackElement::PlaceAt(x, y, scale);
  // Not operable: a click on the text does nothing in operating mode.
  Operable = 0;
  Layout();
  Measure();
}

void TextField::Write(platform::OutStream& out) const {
  TrackElement::Write(out);
  out.PutLong(colour);
  uint8_t record[platform::LogFont::kRecordSize];
  font.ToBytes(record);
  out.PutBytes(record, platform::LogFont::kRecordSize);
  out.PutInt16(backgroundMode);
  out.PutBytes(text.data(), kTextFieldBytes);
}

bool TextField::Read(platform::InStream& in) {
  const bool ok = TrackElement::Read(in);
  colour = in.GetLong();
  const QByteArray record = in.GetBytes(platform::LogFont::kRecordSize);
  if (record.size() == platform::LogFont::kRecordSize)
    font = platform::LogFont::FromBytes(reinterpret_cast<const uint8_t*>(record.constData()));
  backgroundMode = in.GetInt16();
  const QByteArray bytes = in.GetBytes(kTextFieldBytes);
  text.fill(0);
  std::copy(bytes.begin(), bytes.end(), text.begin());
  switch (Kind) {
    case kTextHorizontal:
      LabelAngle = 0;
      break;
    case kTextDownwards:
      LabelAngle = -900;
      break;
    case kTextRising:
      LabelAngle = 450;
      break;
    default:
      LabelAngle = -450;
      break;
  }
  Layout();
  // Kind is not masked here as in the constructor, so a value above 3 is laid out as falling but
  // makes the read fail. The extent is still unmeasured at this point; Clone measures its copy
  // afterwards.
  return ok && Kind <= kTextFalling && in.Ok();
}

}  // namespace taviro
