#pragma once
// The rules of the checked input fields, without the windows: which characters a
// field takes as typed, how its text converts, and the German message that keeps a
// dialog open when the text is wrong.
#include <cstdint>
#include <optional>

#include <QChar>
#include <QString>

namespace dialogs {

// The answer of a field's check: empty message when the text is valid.
struct FieldVerdict {
  bool valid = true;
  QString message;
  explicit operator bool() const { return valid; }
};

// Whole numbers take digits, the minus sign, the blank and backspace as typed;
// decimal numbers also the comma and the point. Control characters (Enter, Tab,
// the clipboard shortcuts) are not typing and always pass.
bool NumberCharAccepted(QChar c);
bool RealCharAccepted(QChar c);

// The text (its first 15 characters) as a 32-bit integer; none when it is not a
// number or leaves the 32-bit range. Blanks around the number are ignored.
std::optional<int32_t> ParseNumber(const QString& text);
// The first comma counts as the decimal point.
std::optional<double> ParseReal(const QString& text);

struct NumberRule {
  QString name;  // the caption of the field's messages
  int32_t min = 0;
  int32_t max = 0;
  int32_t divisor = 1;  // 1 = any value
  int size = 4;         // transfer size in bytes: 1, 2 or 4
  int width = 0;        // characters the field takes; 0 = enough for min and max

  FieldVerdict Check(const QString& text) const;
  // The value as the transfer buffer of its size holds it.
  int32_t Transfer(int32_t value) const;
  int Width() const;
};

struct RealRule {
  QString name;
  double min = 0;
  double max = 0;
  int decimals = 0;
  int width = 0;

  FieldVerdict Check(const QString& text) const;
  // With the width and decimals, leading blanks removed, and with decimals the
  // trailing zeros (and a point left alone at the end) too: 1.50 shows as "1.5".
  QString Format(double value) const;
  // The number as the range message shows it: width and decimals, unshortened.
  QString FormatFixed(double value) const;
};

// A text that must not be empty; leading blanks do not count.
FieldVerdict CheckRequired(const QString& text);

// File names: mode 1 the file must exist, mode 2 it must be creatable.
enum class FileNameMode { MustExist = 1, MustBeCreatable = 2 };
FieldVerdict CheckFileName(const QString& text, FileNameMode mode);

// One click on a spin bar's arrow: change is +step (upper arrow) or -step.
struct SpinOutcome {
  int32_t value = 0;
  bool beep = false;  // the step was refused; value is the field's unchanged value
};
SpinOutcome SpinStep(const QString& text, int32_t min, int32_t max, int32_t change);

// The messages of the fields.
QString NumberRangeMessage(int32_t min, int32_t max);
QString NumberDivisorMessage(int32_t divisor);
QString RequiredMessage();
QString FileMissingMessage();
QString FileNotWritableMessage();
QString LowMemoryText(const QString& text);

}  // namespace dialogs
