#pragma once
// The headless check of a command file ("taviro --check"): the pages are read so that
// their articles answer for their addresses, then the command file, and the message
// the program would show is written out instead of shown.
#include <QString>
#include <QStringList>

class QTextStream;

namespace taviro {

inline constexpr int kCheckRead = 0;
inline constexpr int kCheckCommandFileError = 1;
inline constexpr int kCheckPageError = 2;

// out receives the summary (and the warning on a line of its own) or the error
// message; err why a page or the command file could not be read. Returns one of
// the three statuses above.
int CheckCommandFile(const QString& commandFile, const QStringList& pageFiles, int maxMagAdr,
                     QTextStream& out, QTextStream& err);

// A message box's text for a terminal: its "\n\r" and lone carriage returns as line breaks.
QString TerminalLines(const QString& text);

}  // namespace taviro
