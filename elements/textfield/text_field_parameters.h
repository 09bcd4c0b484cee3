#pragma once
// The dialogs "TEXTFELD" and "SPEEDFIELD" as plain data: the values they edit, the
// scale buttons, and taking the values over on OK. The Qt dialogs show and edit
// these; tests drive them directly.
#include <array>
#include <cstdint>
#include <optional>

#include <QString>

#include "platform/gdi.h"

namespace taviro {

class PropertyDialogService;
class SpeedField;
class TextField;

inline const QString kTextFieldResource = QStringLiteral("TEXTFELD");
inline const QString kSpeedFieldResource = QStringLiteral("SPEEDFIELD");
inline constexpr int kTextFieldHelp = 2130;
inline constexpr int kSpeedFieldHelp = 2131;

// Control ids.
inline constexpr int kIdFieldText = 140;
inline constexpr int kIdFieldFont = 120;
inline constexpr int kIdWindowColour = 180;
inline constexpr int kIdTransparent = 181;
inline constexpr int kIdStretch = 101;
inline constexpr int kIdStartDecoder = 150;
inline constexpr int kIdStartContact = 152;
inline constexpr int kIdEndDecoder = 154;
inline constexpr int kIdEndContact = 156;
inline constexpr int kIdScaleFirst = 160;  // 160 "I" ... 164 "Z"
inline constexpr int kIdScaleOther = 165;
inline constexpr int kIdScaleFactor = 170;
inline constexpr int kIdAccuracy = 180;

struct ModelScale {
  const char* name;
  int factor;
};
// The buttons 160 to 164 with their factors; 165 "anderer" is any other factor.
inline constexpr std::array<ModelScale, 5> kModelScales{
    {{"I", 32}, {"HO", 87}, {"TT", 120}, {"N", 160}, {"Z", 220}}};

// The scale button of a factor: 160 to 164, or 165 for any other.
int ScaleButtonFor(int scaleFactor);
// The factor a scale button writes into field 170; nothing for "anderer".
std::optional<int> FactorOfScaleButton(int id);

struct TextFieldParameters {
  QString text;
  platform::LogFont font;
  platform::COLORREF colour = 0;
  bool opaque = true;  // 180 "Fensterfarbe"; 181 "durchsichtig" otherwise
  friend bool operator==(const TextFieldParameters&, const TextFieldParameters&) = default;
};

struct SpeedFieldParameters {
  platform::LogFont font;
  platform::COLORREF colour = 0;
  int stretchLength = 100;
  int startDecoder = 0;
  int startContact = 0;
  int endDecoder = 0;
  int endContact = 0;
  int scaleFactor = 87;
  friend bool operator==(const SpeedFieldParameters&, const SpeedFieldParameters&) = default;
};

TextFieldParameters TextFieldParametersOf(const TextField& field);
SpeedFieldParameters SpeedFieldParametersOf(const SpeedField& field);

// Takes the values over; answers whether anything changed. The window hears of the
// change before (erase the old picture) and after it (draw the new one).
bool ApplyTextFieldParameters(TextField& field, const TextFieldParameters& values);
// The same for a speed field; its contacts leave the registry and rejoin it with the
// new values. The speed measured last stays.
bool ApplySpeedFieldParameters(SpeedField& field, const SpeedFieldParameters& values);

// The id of the first field outside its limits, 0 when all fit.
int FirstInvalidSpeedField(const SpeedFieldParameters& values);

// The accuracy message of button 180 from the field's speed and the dialog's
// current stretch and scale; nothing when either is not a valid number.
std::optional<QString> SpeedFieldAccuracy(const SpeedField& field, std::optional<int> stretchLength,
                                          std::optional<int> scaleFactor);

// The values the open dialog proposes (EditProperties fills them before it opens).
TextFieldParameters& ProposedTextFieldParameters();
SpeedFieldParameters& ProposedSpeedFieldParameters();

void EditTextFieldProperties(TextField& field, PropertyDialogService* window, bool& changed);
void EditSpeedFieldProperties(SpeedField& field, PropertyDialogService* window, bool& changed);

}  // namespace taviro
