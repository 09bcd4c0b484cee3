/*
 * Each DOS file is read, built into hidden pages that live only for that file's turn of the loop,
 * and saved page by page. A page's name is chosen just before its save, so a file written for an
 * earlier page already counts as present. A failure goes to err and sets the status, and the loop
 * carries on with the next file or page.
 */
#include "diagrams/model/dos_import_command.h"

#include <memory>
#include <vector>

#include <QDir>
#include <QFileInfo>

#include "diagrams/model/dos_import.h"
#include "diagrams/model/hidden_page.h"
#include "platform/ui.h"

namespace taviro {
namespace {

// Room for the counter and the extension within the 255 bytes of a file name.
constexpr int kMaxTitleBytes = 200;

QString PlainLines(QString text) {
  // The longer break goes first: replacing "\n\r" before it would leave a stray "\r" from every
  // "\n\r\r".
  text.replace(QStringLiteral("\n\r\r"), QStringLiteral(" "));
  text.replace(QStringLiteral("\n\r"), QStringLiteral(" "));
  return text;
}

}  // namespace

QString SafePageFileName(const QString& folder, const QString& title) {
  QString base;
  for (const QChar c : title) {
    if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control || c == u'\0')
      base += u'_';
    else
      base += c;
  }
  base = base.trimmed();
  while (base.startsWith(u'.'))
    base.remove(0, 1);
  // The limit is in UTF-8 bytes, not characters: an umlaut counts as two.
  while (base.toUtf8().size() > kMaxTitleBytes)
    base.chop(1);
  // Dropping dots or cutting the end can expose a space, as in ". Plan".
  base = base.trimmed();
  if (base.isEmpty()) base = QStringLiteral("Seite");

  const QDir dir(folder);
  const QStringList present = dir.entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System);
  auto taken = [&present](const QString& name) { return present.contains(name, Qt::CaseInsensitive); };
  QString name = base + QStringLiteral(".tvr");
  // Case is ignored, so an existing "plan.tvr" turns "Plan" into "Plan (2).tvr".
  for (int n = 2; taken(name); ++n)
    name = base + QStringLiteral(" (%1).tvr").arg(n);
  return dir.filePath(name);
}

int ImportDosFiles(const QStringList& files, const QString& outDir, QTextStream& out, QTextStream& err) {
  if (!QDir().mkpath(outDir)) {
    err << "Verzeichnis " << outDir << " kann nicht angelegt werden\n";
    return 1;
  }
  int status = 0;
  for (const QString& file : files) {
    const DosDiagram diagram = ReadDosFile(file);
    if (!diagram.error.isEmpty()) {
      err << PlainLines(diagram.error) << '\n';
      status = 1;
      continue;
    }
    // The builder keeps plain editor pointers while this vector grows; holding each page by
    // unique_ptr keeps their addresses valid.
    std::vector<std::unique_ptr<HiddenPage>> pages;
    int skipped = 0;
    BuildDosPages(
        diagram, QFileInfo(file).fileName(),
        [&pages](int, const QString& title) {
          pages.push_back(std::make_unique<HiddenPage>());
          pages.back()->page.title = title;
          return &pages.back()->editor;
        },
        &skipped);
    if (skipped > 0)
      err << "Hinweis: " << file << ": " << skipped << " Weichen unbekannter Art wurden nicht übernommen\n";
    for (const auto& hidden : pages) {
      const QString name = SafePageFileName(outDir, hidden->page.title);
      platform::UserInterface& previous = platform::CurrentUi();
      platform::CollectingUi capture;
      platform::SetCurrentUi(&capture);
      const bool saved = hidden->page.SaveTo(name, QString());
      // Restored before capture goes out of scope, or the current interface would point to a
      // destroyed object.
      platform::SetCurrentUi(&previous);
      if (!saved) {
        const QString last = capture.Last();
        err << (last.isEmpty()
                    ? QStringLiteral("Datei ") + name + QStringLiteral(" kann nicht geschrieben werden")
                    : PlainLines(last))
            << '\n';
        status = 1;
        continue;
      }
      out << name << '\n';
    }
  }
  out.flush();
  err.flush();
  return status;
}

}  // namespace taviro
