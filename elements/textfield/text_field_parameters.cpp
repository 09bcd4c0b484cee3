/*
 * Moves values between a text or speed field and its property dialog. An edit function copies the
 * field into a shared proposal, shows the dialog and, after OK, hands the proposal to the matching
 * apply function, which changes the field only if something differs. The field is invalidated
 * before and after a change, so that both its old and its new area are repainted. A speed field's
 * values are also checked for range, and its contacts are registered anew.
 */
#include "elements/textfield/text_field_parameters.h"

#include "elements/property_dialog.h"
#include "elements/textfield/speed_field.h"
#include "elements/textfield/text_field.h"
#include "platform/ui.h"

namespace taviro {
namespace {

bool InRange(int value, int low, int high) {
  return value >= low && value <= high;
}

platform::LogFont Turned(platform::LogFont font, int16_t angle) {
  font.escapement = font.orientation = angle;
  return font;
}

void Announce(TextField& field) {
  // Must run while the field still has its old extent; the flag for an immediate update is left to
  // Announced.
  if (field.Owner) field.Owner->InvalidateElement(field, kInvalidateErase | kInvalidateBounds);
}

void Announced(TextField& field) {
  if (field.Owner)
    field.Owner->InvalidateElement(field, kInvalidateErase | kInvalidateBounds | kInvalidateUpdateNow);
}

platform::Point DialogPosition(const TextField& field) {
  // Its top two element heights above the element, two cells to its right.
  return PropertyDialogPosition(field, field.Y - 2 * field.Height, field.Width);
}

}  // namespace

int ScaleButtonFor(int scaleFactor) {
  // Button ids run parallel to the table: entry 0 has kIdScaleFirst, entry 1 the next id.
  // FactorOfScaleButton is the reverse.
  for (size_t i = 0; i < kModelScales.size(); ++i)
    if (kModelScales[i].factor == scaleFactor) return kIdScaleFirst + static_cast<int>(i);
  return kIdScaleOther;
}

std::optional<int> FactorOfScaleButton(int id) {
  const int i = id - kIdScaleFirst;
  if (i < 0 || i >= static_cast<int>(kModelScales.size())) return std::nullopt;
  return kModelScales[static_cast<size_t>(i)].factor;
}

TextFieldParameters TextFieldParametersOf(const TextField& field) {
  // Each mode other than transparent counts as opaque.
  return {field.Text(), field.font, field.colour, field.backgroundMode != kTextTransparent};
}

SpeedFieldParameters SpeedFieldParametersOf(const SpeedField& field) {
  return {field.font,    field.colour,     field.stretchLength, field.Decoder,
          field.Contact, field.endDecoder, field.endContact,    field.scaleFactor};
}

bool ApplyTextFieldParameters(TextField& field, const TextFieldParameters& values) {
  const TextFieldParameters before = TextFieldParametersOf(field);
  // The text is cut as SetText would cut it, so a difference beyond the 32nd character is no
  // change.
  const TextFieldParameters wanted{values.text.left(kTextFieldLength), Turned(values.font, field.LabelAngle),
                                   values.colour, values.opaque};
  // Both fonts are turned to the field's angle before comparing, because a font picked in a dialog
  // need not carry it and the angle alone must not count as an edit.
  if (wanted ==
      TextFieldParameters{before.text, Turned(before.font, field.LabelAngle), before.colour, before.opaque})
    return false;
  Announce(field);
  field.SetText(wanted.text);
  field.colour = wanted.colour;
  field.font = wanted.font;
  field.backgroundMode = wanted.opaque ? kTextOpaque : kTextTransparent;
  field.Layout();
  field.Measure();
  Announced(field);
  return true;
}

// Returns the control id of the first value out of range, or 0 when all pass.
int FirstInvalidSpeedField(const SpeedFieldParameters& v) {
  if (!InRange(v.stretchLength, 1, kMaxStretchLength)) return kIdStretch;
  // Decoder and contact may be 0, meaning not set; RegisterContacts then registers neither end.
  if (!InRange(v.startDecoder, 0, 31)) return kIdStartDecoder;
  if (!InRange(v.startContact, 0, 16)) return kIdStartContact;
  if (!InRange(v.endDecoder, 0, 31)) return kIdEndDecoder;
  if (!InRange(v.endContact, 0, 16)) return kIdEndContact;
  if (!InRange(v.scaleFactor, 1, kMaxScaleFactor)) return kIdScaleFactor;
  return 0;
}

bool ApplySpeedFieldParameters(SpeedField& field, const SpeedFieldParameters& values) {
  // False stands for invalid as well as for unchanged values; FirstInvalidSpeedField tells them
  // apart.
  if (FirstInvalidSpeedField(values) != 0) return false;
  SpeedFieldParameters wanted = values;
  wanted.font = Turned(values.font, field.LabelAngle);
  SpeedFieldParameters before = SpeedFieldParametersOf(field);
  before.font = Turned(before.font, field.LabelAngle);
  if (wanted == before) return false;
  // Without this, RegisterContacts below would find the field still registered and return early,
  // leaving the old contacts in force.
  field.UnregisterContacts();
  Announce(field);
  field.colour = wanted.colour;
  field.font = wanted.font;
  // The range check above makes these narrowing casts lossless.
  field.stretchLength = static_cast<int16_t>(wanted.stretchLength);
  field.Decoder = static_cast<uint8_t>(wanted.startDecoder);
  field.Contact = static_cast<uint8_t>(wanted.startContact);
  field.endDecoder = static_cast<uint8_t>(wanted.endDecoder);
  field.endContact = static_cast<uint8_t>(wanted.endContact);
  field.scaleFactor = static_cast<int16_t>(wanted.scaleFactor);
  field.Layout();
  field.Measure();
  Announced(field);
  if (field.InPalette == 0) field.RegisterContacts();
  return true;
}

std::optional<QString> SpeedFieldAccuracy(const SpeedField& field, std::optional<int> stretchLength,
                                          std::optional<int> scaleFactor) {
  // No message without both numbers. They come from the caller, while the speed is the field's
  // last one, so values not yet applied can be tried out.
  if (!stretchLength || !scaleFactor) return std::nullopt;
  return AccuracyMessage(field.speed, *stretchLength, *scaleFactor);
}

TextFieldParameters& ProposedTextFieldParameters() {
  // One proposal is shared by all text fields and overwritten at each opening, so it holds the
  // values of the latest dialog only.
  static TextFieldParameters proposed;
  return proposed;
}

SpeedFieldParameters& ProposedSpeedFieldParameters() {
  static SpeedFieldParameters proposed;
  return proposed;
}

void EditTextFieldProperties(TextField& field, PropertyDialogService* window, bool& changed) {
  changed = false;
  if (!window) return;
  ProposedTextFieldParameters() = TextFieldParametersOf(field);
  // Any result but OK leaves the field untouched and changed at false.
  if (window->ShowPropertyDialog(kTextFieldResource, field, DialogPosition(field)) != platform::IDOK) return;
  changed = ApplyTextFieldParameters(field, ProposedTextFieldParameters());
}

void EditSpeedFieldProperties(SpeedField& field, PropertyDialogService* window, bool& changed) {
  changed = false;
  if (!window) return;
  ProposedSpeedFieldParameters() = SpeedFieldParametersOf(field);
  if (window->ShowPropertyDialog(kSpeedFieldResource, field, DialogPosition(field)) != platform::IDOK) return;
  // changed stays false after OK if the values were rejected or equal to the old ones.
  changed = ApplySpeedFieldParameters(field, ProposedSpeedFieldParameters());
}

}  // namespace taviro
