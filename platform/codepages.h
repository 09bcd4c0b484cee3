#pragma once
// The two legacy code pages of the suite's files: ANSI (Windows-1252) for texts
// of the track diagrams and settings, OEM (CP850) for the names in vehicle files.
#include <QByteArray>
#include <QString>

namespace platform {

QString AnsiToUnicode(const QByteArray& ansi);
// Characters without an ANSI form become '?'.
QByteArray UnicodeToAnsi(const QString& text);
QString OemToUnicode(const QByteArray& oem);
QByteArray UnicodeToOem(const QString& text);
QByteArray AnsiToOem(const QByteArray& ansi);
QByteArray OemToAnsi(const QByteArray& oem);

}  // namespace platform
