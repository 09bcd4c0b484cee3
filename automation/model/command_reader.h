#pragma once
// The reader of automation command files (.bef): plain text read byte by byte in
// one pass. Only a few characters carry meaning (a full stop ends a command, K a
// contact condition, R/S/W an article condition, "(" a switching action, a double
// quote a message, H HALT, N NICHT/NOT, P PAUSE, braces a comment); everything else
// between them is skipped, so a file reads almost as prose.
#include <cstdint>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>

#include "automation/model/automation_commands.h"

namespace taviro {

class AddressDirectory;

// The error codes of the reader; their texts are in the program's string table.
enum CommandFileError : int {
  kErrSwitchAddressWrong = 16001,
  kErrSwitchAddressMissing = 16002,
  kErrSwitchUnclosed = 16003,
  kErrSwitchKeywordMissing = 16004,
  kErrSwitchKeyword = 16005,
  kErrArticleMissing = 16010,
  kErrArticleAddressWrong = 16011,
  kErrArticleAddressMissing = 16012,
  kErrArticleUnclosed = 16013,
  kErrArticleKeywordMissing = 16014,
  kErrArticleKeyword = 16015,
  kErrOpeningParenthesis = 16016,
  kErrClosingParenthesis = 16017,
  kErrDecoderWrong = 16021,
  kErrDecoderMissing = 16022,
  kErrContactWrong = 16025,
  kErrContactMissing = 16026,
  kErrContactUnclosed = 16027,
  kErrMessageUnclosed = 16030,
  kErrPauseUnclosed = 16031,
  kErrPauseEmpty = 16032,
  kErrPauseValue = 16033,
  kErrWord = 16099,
};

// The string-table text of an error code (empty for the codes whose text the reader
// builds itself: 16005, 16015, 16099).
QString CommandFileErrorText(int code);

// The position a keyword names when no article answers; -1 for anything else.
// keyword: upper case, in the ANSI code page ("GR\xDCN").
int KeywordTablePosition(const QByteArray& keyword);

struct ReadResult {
  std::vector<std::unique_ptr<AutomationCommand>> commands;
  int lines = 0;  // the lines of the file (a line end at its very end opens none)
  int errorCode = 0;
  int errorLine = 0;
  QString errorText;  // the reader's own text (16005, 16015, 16099)
  bool missingArticle = false;
  bool Failed() const { return errorCode != 0; }
};

// Reads a whole file's bytes. Articles are looked up in directory; fileName becomes
// every command's file name.
ReadResult ReadCommands(const QByteArray& bytes, const std::shared_ptr<const QString>& fileName,
                        const AddressDirectory& directory, int maxMagAdr);

// The messages a load shows: "Fehler in Zeile %d:" and the error text; or the
// summary, and the warning when an address has no article (empty otherwise).
QString ErrorMessage(const ReadResult& result);
QString SummaryMessage(const ReadResult& result);
QString WarningMessage(const ReadResult& result);

// Reads the file and appends its commands to the list; shows the error (always) and
// the summary and the warning (unless quiet), with the file name as caption. A file
// that cannot be opened gives no message. Returns the number of commands made, 0
// after an error (and none of the file's commands stays in the list).
int LoadCommandFile(const std::shared_ptr<const QString>& fileName, CommandList& list, bool quiet,
                    const AddressDirectory& directory, int maxMagAdr);

}  // namespace taviro
