/*
 * Converts settings text to numbers and switches, and writes switches and margins back as text.
 * The integer and on/off readers fetch their key through the platform's profile call; the integer
 * one falls back when conversion fails. Margins go through ConvertReal, whose stop position tells
 * ParseMargins where to cut the text for the next value.
 */
#include "shared/settings/settings_rules.h"

#include "platform/profile.h"

namespace taviro {

// Values outside -32768 to 32767 fail too: "40000" returns false and leaves value untouched.
bool ConvertInteger(const QString& text, int& value) {
  bool ok = false;
  const short number = text.trimmed().toShort(&ok, 10);
  if (!ok) return false;
  value = number;
  return true;
}

int ReadConvertedInteger(const QString& section, const QString& key, int maxChars, int fallback,
                         const QString& fileName) {
  // The extra character is for the terminator. The default is empty text, which does not convert,
  // so a missing key ends in the fallback.
  const QString text = platform::GetPrivateProfileString(section, key, QString(), maxChars + 1, fileName);
  int value = fallback;
  return ConvertInteger(text, value) ? value : fallback;
}

bool ReadOnOff(const QString& section, const QString& key, bool defaultOn, const QString& fileName) {
  // A buffer of three characters holds two and the terminator.
  const QString text = platform::GetPrivateProfileString(section, key, OnOffText(defaultOn), 3, fileName);
  return text.startsWith(QStringLiteral("on"));
}

QString OnOffText(bool on) {
  return on ? QStringLiteral("on") : QStringLiteral("off");
}

int ConvertReal(const QString& text, double& value) {
  const int size = static_cast<int>(text.size());
  int i = 0;
  while (i < size && text[i] == QLatin1Char(' '))
    ++i;
  const int start = i;
  if (i < size && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) ++i;
  int digits = 0;
  while (i < size && text[i].isDigit() && text[i].unicode() < 128)
    ++i, ++digits;
  if (i < size && text[i] == QLatin1Char('.')) {
    ++i;
    while (i < size && text[i].isDigit() && text[i].unicode() < 128)
      ++i, ++digits;
  }
  if (digits == 0) {
    value = 0;
    return size == 0 ? 0 : start + 1;
  }
  // An exponent counts only if it has digits: "2e" ends after the 2 and returns 2.
  int end = i;
  if (i < size && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
    int j = i + 1;
    if (j < size && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-'))) ++j;
    int expDigits = 0;
    while (j < size && text[j].isDigit() && text[j].unicode() < 128)
      ++j, ++expDigits;
    if (expDigits > 0) end = j;
  }
  bool ok = false;
  const double number = text.mid(start, end - start).toDouble(&ok);
  value = ok ? number : 0;
  if (!ok) return start + 1;
  return end == size ? 0 : end + 1;
}

Margins ParseMargins(const QString& text) {
  Margins margins{};
  QString rest = text;
  for (double& margin : margins) {
    double value = 0;
    const int stop = ConvertReal(rest, value);
    if (stop != 0) {
      // For "1.00,1.50" stop is 5: the first four characters are converted again and rest becomes
      // "1.50".
      ConvertReal(rest.left(stop - 1), value);
      rest = rest.mid(stop);
    }
    margin = value;
  }
  return margins;
}

QString FormatMargins(const Margins& margins) {
  QString text;
  for (size_t i = 0; i < margins.size(); ++i) {
    if (i > 0) text += QLatin1Char(',');
    text += QString::asprintf("%4.2f", margins[i]);
  }
  return text;
}

}  // namespace taviro
