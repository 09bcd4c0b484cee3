#pragma once
// Pages and their .tvr files: new pages, opening a file into a page window, and the
// headless conversion of a file into the current version.
#include <memory>

#include <QByteArray>
#include <QString>

#include "diagrams/model/page_document.h"
#include "platform/stream.h"
#include "shared/dialogs/model/file_helpers.h"

namespace taviro {

// The page records (2500-2502) and every element type, once per program.
void RegisterPageTypes(platform::TypeRegistry& registry);
const platform::TypeRegistry& PageTypes();

// A new unnamed page in a window of the host, titled with the next running number.
PageDocument* NewPage(PageHost& host);

// Reads a page file and checks it. Unless quiet, a refusal is shown as a message box
// naming the file. Null on failure; version receives the version text read.
std::unique_ptr<PageDocument> ReadPageFile(const QString& fileName, bool quiet, QByteArray* version);
// The same for the bytes of a page file already in memory; fileName only names it
// in the messages.
std::unique_ptr<PageDocument> ReadPageData(QByteArray data, const QString& fileName, bool quiet,
                                           QByteArray* version);
// The bytes SavePage would write for the page.
QByteArray PageData(const PageDocument& page);

// Reads the file and, when it is sound, shows it in a new window of the host.
bool OpenPage(PageHost& host, const QString& fileName, bool quiet);

// Start-up: opens, quietly, the page a remembered window-state text names
// ("name,left,top,right,bottom,Window|Icon|Maximized"). state receives the parsed
// entry, which the frame applies to the new window. Null for an entry without a
// usable name or a file that cannot be read; nothing is shown either way.
PageDocument* ReopenPage(PageHost& host, const QString& stateText, dialogs::WindowState* state);

// Writes the page to fileName; with a backup extension (".BAK", ".SAV") the previous
// file is kept under that extension. A failure is shown and leaves the page modified.
bool SavePage(PageDocument& page, const QString& fileName, const QString& backupExtension);

// Reads inFile as it is opened and writes it as "Speichern unter" does (so an older
// file comes out in the current version, and an existing outFile becomes its ".BAK").
// Returns the message of the failure, empty on success.
QString ConvertPage(const QString& inFile, const QString& outFile);

}  // namespace taviro
