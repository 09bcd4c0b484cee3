#pragma once
// How the settings of both programs read their values from an initialisation
// file: converted integers with a fallback, on/off switches, the print margins.
#include <array>

#include <QString>

namespace taviro {

// A 16-bit integer written as the whole text (blanks around it allowed); false
// when the text is not such a number.
bool ConvertInteger(const QString& text, int& value);

// The key read as text of at most maxChars characters and converted; fallback
// when it is missing or does not convert.
int ReadConvertedInteger(const QString& section, const QString& key, int maxChars, int fallback,
                         const QString& fileName);

// File names kept in the settings (the vehicle file, the train-number list, the
// pages and command files to reopen) may be as long as the system allows: the short
// texts of the old settings would cut a path here and name another file, or none,
// at the next start.
constexpr int kMaxStoredPath = 4096;

// On exactly when the first two characters are "on" (case matters); "On" and an
// empty value are off. A missing key takes the default.
bool ReadOnOff(const QString& section, const QString& key, bool defaultOn, const QString& fileName);
QString OnOffText(bool on);

// Converts the longest decimal real at the start of text. Returns 0 when the whole
// text converted, else the 1-based position of the first character that did not
// (the whole text converting is required for 0, as a strict conversion would).
int ConvertReal(const QString& text, double& value);

// Four margins, left, right, top, bottom: each value from the remaining text; a
// text that converts whole stays and repeats for the rest ("2.5" -> 2.5 four times).
using Margins = std::array<double, 4>;
Margins ParseMargins(const QString& text);
// "1.00,1.50,1.00,2.00".
QString FormatMargins(const Margins& margins);

}  // namespace taviro
