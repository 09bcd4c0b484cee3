/*
 * Converts the text of input fields, checks it against limits and builds the German refusal
 * messages. ParseNumber and ParseReal return no value for unusable text; the range checks answer
 * that with the same message as a number out of range, while SpinStep falls back to the minimum.
 * No state is kept between calls.
 */
#include "shared/dialogs/model/field_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "libs/utility/haldo.h"

namespace dialogs {
namespace {

FieldVerdict Refused(QString message) {
  return FieldVerdict{false, std::move(message)};
}

// The minus sign counts as a character: -100 gives 4.
int Digits(int32_t v) {
  return static_cast<int>(QString::number(v).size());
}

}  // namespace

bool NumberCharAccepted(QChar c) {
  if (c.unicode() < 0x20 || c.unicode() == 0x7f) return true;
  return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char(' ');
}

bool RealCharAccepted(QChar c) {
  return NumberCharAccepted(c) || c == QLatin1Char(',') || c == QLatin1Char('.');
}

std::optional<int32_t> ParseNumber(const QString& text) {
  // The cut comes before the trimming, so leading blanks use up the 15 characters: 14 blanks and
  // "12" read as 1.
  const QString t = text.left(15).trimmed();
  qsizetype i = 0;
  bool negative = false;
  if (i < t.size() && t[i] == QLatin1Char('-')) {
    negative = true;
    ++i;
  }
  // Empty text and a lone minus sign are no number, rather than 0.
  if (i == t.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < t.size(); ++i) {
    // isDigit also accepts digits of other scripts, for which subtracting '0' would give a wrong
    // value.
    if (!t[i].isDigit() || t[i].unicode() > 0x7f) return std::nullopt;
    value = value * 10 + (t[i].unicode() - '0');
    // One more than the maximum passes here because the sign is applied later: "-2147483648"
    // collects 2147483648 first. Without the minus sign the same digits are refused after the
    // loop.
    if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int32_t>(value);
}

std::optional<double> ParseReal(const QString& text) {
  QString t = text.trimmed();
  const qsizetype comma = t.indexOf(QLatin1Char(','));
  // "1,5" becomes "1.5"; in "1,2,3" the second comma stays and is refused below.
  if (comma >= 0) t[comma] = QLatin1Char('.');
  // Only plain decimal notation: what the field lets the user type.
  for (QChar c : t)
    if (!(c.isDigit() && c.unicode() < 0x80) && c != QLatin1Char('.') && c != QLatin1Char('-'))
      return std::nullopt;
  bool ok = false;
  // Settles what the character test lets through: an empty text, "1-2" and "1.2.3" all fail here.
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

QString NumberRangeMessage(int32_t min, int32_t max) {
  return QStringLiteral("Eingabefehler: Zahl muß zwischen %1 und %2 liegen").arg(min).arg(max);
}

QString NumberDivisorMessage(int32_t divisor) {
  return QStringLiteral("Eingabefehler: Zahl muß durch %1 teilbar sein").arg(divisor);
}

QString RequiredMessage() {
  return QStringLiteral("Feld muß unbedingt ausgefüllt werden");
}
QString FileMissingMessage() {
  return QStringLiteral("Angegebene Datei existiert nicht!");
}
QString FileNotWritableMessage() {
  return QStringLiteral("In die angegebene Datei kann nicht geschrieben werden!");
}
QString LowMemoryText(const QString& text) {
  return QStringLiteral("Zu wenig Speicher!") + text;
}

FieldVerdict NumberRule::Check(const QString& text) const {
  const std::optional<int32_t> v = ParseNumber(text);
  if (!v || *v < min || *v > max) return Refused(NumberRangeMessage(min, max));
  // A divisor of 0 would divide by zero; it is read as "any value" like 1.
  if (divisor > 1 && *v % divisor != 0) return Refused(NumberDivisorMessage(divisor));
  return {};
}

int32_t NumberRule::Transfer(int32_t value) const {
  // One byte is taken as unsigned and two bytes as signed: -1 becomes 255 with size 1, and 40000
  // becomes -25536 with size 2.
  switch (size) {
    case 1:
      return static_cast<uint8_t>(value);
    case 2:
      return static_cast<int16_t>(value);
    default:
      return value;
  }
}

int NumberRule::Width() const {
  return width > 0 ? width : std::max(Digits(min), Digits(max));
}

QString RealRule::FormatFixed(double value) const {
  char buffer[64];
  // The clamps keep width and decimals moderate, but a huge value can still need more than 64
  // characters; snprintf then cuts the text to fit the buffer.
  std::snprintf(buffer, sizeof buffer, "%*.*f", std::clamp(width, 0, 30), std::clamp(decimals, 0, 15), value);
  return QString::fromLatin1(buffer);
}

QString RealRule::Format(double value) const {
  QString text = FormatFixed(value).trimmed();
  // Zeros may go only behind a point, otherwise "100" would shrink to "1". With two decimals, 100
  // is formatted as "100.00", loses its zeros up to "100." and then the point.
  if (decimals > 0 && text.contains(QLatin1Char('.'))) {
    while (text.endsWith(QLatin1Char('0')))
      text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  }
  return text;
}

FieldVerdict RealRule::Check(const QString& text) const {
  const std::optional<double> v = ParseReal(text);
  if (!v || *v < min || *v > max)
    return Refused(QStringLiteral("Eingabefehler: Zahl muß zwischen ") + FormatFixed(min) +
                   QStringLiteral(" und ") + FormatFixed(max) + QStringLiteral(" liegen"));
  return {};
}

FieldVerdict CheckRequired(const QString& text) {
  // Only the ordinary blank counts as empty, so a tab satisfies the check.
  for (QChar c : text)
    if (c != QLatin1Char(' ')) return {};
  return Refused(RequiredMessage());
}

FieldVerdict CheckFileName(const QString& text, FileNameMode mode) {
  const QByteArray name = text.trimmed().toUtf8();
  if (mode == FileNameMode::MustExist && !FILEEXIST(name.constData())) return Refused(FileMissingMessage());
  if (mode == FileNameMode::MustBeCreatable && !FILECREATABLE(name.constData()))
    return Refused(FileNotWritableMessage());
  return {};
}

SpinOutcome SpinStep(const QString& text, int32_t min, int32_t max, int32_t change) {
  const std::optional<int32_t> v = ParseNumber(text);
  // Unreadable text or a value outside the range is first brought to a limit without stepping:
  // with 1 to 10, "50" gives 10 whichever arrow was clicked.
  if (!v || *v < min) return {min, false};
  if (*v > max) return {max, false};
  // The 64-bit sum cannot overflow near the 32-bit limits. A step that would overshoot is refused
  // whole: 9 plus 5 with maximum 10 stays 9 and beeps.
  const int64_t next = int64_t(*v) + change;
  if (next < min || next > max) return {*v, true};
  return {static_cast<int32_t>(next), false};
}

}  // namespace dialogs
