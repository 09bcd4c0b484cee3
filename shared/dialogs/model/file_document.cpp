/*
 * Takes a document from its save commands to the file and keeps file name, hasFile and modified in
 * step with the result. Save and SaveAs end in SaveTo, which collects header, record and trailer
 * in memory through virtual methods and hands the bytes to WriteFileReplacing. CanClose saves by
 * the same path. The name dialog is reached through one pointer shared by all documents.
 */
#include "shared/dialogs/model/file_document.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/stream.h"
#include "platform/ui.h"
#include "shared/dialogs/model/file_helpers.h"

namespace dialogs {
namespace {

// Not owned: the chooser must stay alive until another one or nullptr is set.
FileNameChooser* g_chooser = nullptr;

void Inform(const QString& text, const QString& caption) {
  platform::CurrentUi().MessageBox(text, caption, platform::MB_OK | platform::MB_ICONINFORMATION);
}

}  // namespace

FileNameChooser* CurrentFileNameChooser() {
  return g_chooser;
}
void SetFileNameChooser(FileNameChooser* chooser) {
  g_chooser = chooser;
}

bool ScriptedFileNameChooser::ChooseSaveName(const QString& filterDescription, const QString& pattern,
                                             QString& name) {
  // Recorded before an answer is looked up, so cancelled and unanswered requests are listed too;
  // name still holds the start name here.
  requests_.push_back({filterDescription, pattern, name});
  // Each answer serves one request, and a used-up script acts like a cancelled dialog.
  if (answers_.empty()) return false;
  const QString answer = answers_.front();
  answers_.pop_front();
  if (answer.isEmpty()) return false;
  name = answer;
  return true;
}

FileDocument::FileDocument(const QString& title, const QString& pattern, const QString& filterText,
                           const QByteArray& kindText, const QByteArray& versionText,
                           const QByteArray& endText)
    : pattern(pattern),
      filter(filterText),
      kindText(kindText),
      versionText(versionText),
      endText(endText),
      title(title) {}

bool FileDocument::Save() {
  if (!hasFile || fileName.isEmpty()) return SaveAs();
  return SaveTo(fileName, QStringLiteral(".BAK"));
}

bool FileDocument::SaveAs() {
  FileNameChooser* chooser = CurrentFileNameChooser();
  if (chooser == nullptr) return false;
  // The dialog works on a copy, so cancelling or a failed save leaves the document's own name as
  // it was.
  QString name = fileName;
  if (!chooser->ChooseSaveName(filter, pattern, name) || name.isEmpty()) return false;
  return SaveTo(name, QStringLiteral(".BAK"));
}

bool FileDocument::CanClose() {
  if (!modified) return true;
  const QString text =
      hasFile && !fileName.isEmpty()
          ? fileName + QStringLiteral(" wurde verändert!\n\r\rSichern vor Schließen des Fensters?")
          : title + QStringLiteral(" wurde nicht gesichert!\n\r\rJetzt sichern vor Schließen des Fensters?");
  const int answer =
      platform::CurrentUi().MessageBox(text, caption, platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
  // After "yes" the window closes only if the save succeeds; a cancelled name dialog or a failed
  // write keeps it open. "No" gives up the edits.
  if (answer == platform::IDYES) return Save();
  return answer == platform::IDNO;
}

bool FileDocument::SaveTo(const QString& name, const QString& backupExtension) {
  if (!CanWrite()) return false;
  platform::OutStream out;
  WriteHeader(out);
  WriteRecord(out);
  WriteTrailer(out);

  // Both failures return before the fields below change, so the document stays modified and keeps
  // its old name.
  switch (WriteFileReplacing(name, out.Data(), backupExtension)) {
    case WriteOutcome::Written:
      break;
    case WriteOutcome::NotCreated:
      Inform(QStringLiteral("Ungültiger Dateiname"), caption);
      return false;
    case WriteOutcome::NotWritten:
      Inform(QStringLiteral("Fehler:\n\r\rDatei ") + name +
                 QStringLiteral("\n\rkonnte nicht geschrieben werden!"),
             caption);
      return false;
  }
  fileName = name;
  hasFile = true;
  modified = false;
  // Called last, so that an override sees the new name and the cleared modified flag.
  AfterSave();
  return true;
}

void FileDocument::TakeOver(const FileDocument& loaded, const QString& name, const QByteArray& version) {
  title = loaded.title;
  modified = false;
  fileName = name;
  // A document taken over without a name makes the next Save ask for one.
  hasFile = !name.isEmpty();
  fileVersion = version;
}

void FileDocument::WriteHeader(platform::OutStream& out) const {
  // The order and the string form must match what CheckFileHeader reads.
  out.PutString(kindText);
  out.PutString(versionText);
}

void FileDocument::WriteTrailer(platform::OutStream& out) const {
  out.PutString(endText);
}

}  // namespace dialogs
