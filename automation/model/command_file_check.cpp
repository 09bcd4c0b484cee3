/*
 * Reads the pages and then a command file without showing a box, and turns the outcome into text
 * on two streams and a status. The order matters, since the command reader looks up its addresses
 * in the current directory; the first page that fails ends the check.
 */
#include "automation/model/command_file_check.h"

#include <memory>
#include <vector>

#include <QFile>
#include <QTextStream>

#include "automation/model/command_reader.h"
#include "diagrams/model/page_document.h"
#include "diagrams/model/page_file.h"
#include "elements/solenoid/address_directory.h"
#include "platform/ui.h"

namespace taviro {
namespace {}  // namespace

int CheckCommandFile(const QString& commandFile, const QStringList& pageFiles, int maxMagAdr,
                     QTextStream& out, QTextStream& err) {
  // Keeps what the page reader would have shown, so it can be printed instead.
  platform::CollectingUi collecting;
  // Declared after the collector and therefore destroyed before it, so the collector lives as long
  // as it is in use.
  platform::ScopedUi scoped(collecting);
  // The pages live until the file is read: their articles stand in the directory.
  std::vector<std::unique_ptr<PageDocument>> pages;
  for (const QString& name : pageFiles) {
    QByteArray version;
    std::unique_ptr<PageDocument> read = ReadPageFile(name, false, &version);
    if (!read) {
      QString why = collecting.Last();
      // A page file that does not exist gets the text built here, even when the collector holds a
      // message.
      if (why.isEmpty() || !QFile::exists(name))
        why = QStringLiteral("Gleisbild ") + name + QStringLiteral(" kann nicht gelesen werden!");
      err << platform::PlainLines(why) << Qt::endl;
      return kCheckPageError;
    }
    auto page = std::make_unique<PageDocument>();
    page->TakeOver(*read, name, version);
    pages.push_back(std::move(page));
  }

  QFile file(commandFile);
  if (!file.open(QIODevice::ReadOnly)) {
    err << QStringLiteral("Befehlsdatei ") << commandFile << QStringLiteral(" kann nicht geöffnet werden!")
        << Qt::endl;
    return kCheckCommandFileError;
  }
  const QByteArray bytes = file.readAll();
  auto name = std::make_shared<const QString>(commandFile);
  const ReadResult result = ReadCommands(bytes, name, CurrentAddressDirectory(), maxMagAdr);
  // A mistake inside the commands goes to out, a file that cannot be opened to err; both give the
  // same status.
  if (result.Failed()) {
    out << platform::PlainLines(ErrorMessage(result)) << Qt::endl;
    return kCheckCommandFileError;
  }
  out << SummaryMessage(result) << Qt::endl;
  if (result.missingArticle) out << WarningMessage(result) << Qt::endl;
  return kCheckRead;
}

}  // namespace taviro
