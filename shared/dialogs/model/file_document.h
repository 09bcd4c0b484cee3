#pragma once
// The document part of a window that is loaded from and saved to a file of its
// own: file name, version read, the save-dialog pattern and filter, the texts
// written around the window's record, the modified flag, and "Speichern",
// "Speichern unter..." and the question before closing.
//
// The document knows no window: the save dialog is asked through the file-name
// chooser registered by the GUI, questions through platform::CurrentUi().
#include <deque>
#include <vector>

#include <QByteArray>
#include <QString>

namespace platform {
class OutStream;
}

namespace dialogs {

// The file dialog the documents use to ask for a name (the GUI registers the real
// one; without one no name is ever chosen).
class FileNameChooser {
 public:
  virtual ~FileNameChooser() = default;
  // Asks for a file to save to, starting from name; true with the chosen path in name.
  virtual bool ChooseSaveName(const QString& filterDescription, const QString& pattern, QString& name) = 0;
};

FileNameChooser* CurrentFileNameChooser();
void SetFileNameChooser(FileNameChooser* chooser);  // nullptr: no chooser

// Answers from a script (an empty entry means "Abbrechen") and records each request.
class ScriptedFileNameChooser : public FileNameChooser {
 public:
  struct Request {
    QString filterDescription;
    QString pattern;
    QString startName;
  };
  void Answer(const QString& name) { answers_.push_back(name); }
  const std::vector<Request>& Requests() const { return requests_; }
  bool ChooseSaveName(const QString& filterDescription, const QString& pattern, QString& name) override;

 private:
  std::deque<QString> answers_;
  std::vector<Request> requests_;
};

class FileDocument {
 public:
  FileDocument(const QString& title, const QString& pattern, const QString& filterText,
               const QByteArray& kindText, const QByteArray& versionText, const QByteArray& endText);
  virtual ~FileDocument() = default;
  FileDocument(const FileDocument&) = delete;
  FileDocument& operator=(const FileDocument&) = delete;

  // "&Speichern": to the file name with a ".BAK" backup, or "Speichern unter..." when
  // the document has none yet.
  bool Save();
  // "Speichern &unter...": asks for a name, then saves there with a ".BAK" backup.
  bool SaveAs();
  // Whether the window may close; asks about unsaved edits.
  virtual bool CanClose();

  // Writes header, record and trailer to name. With a backup extension the old file
  // becomes its backup, but only once the new file is complete, so a failed save
  // never costs the user the old one.
  virtual bool SaveTo(const QString& name, const QString& backupExtension);
  // Copies what a document read from a file brings along.
  virtual void TakeOver(const FileDocument& loaded, const QString& name, const QByteArray& version);
  virtual void AfterSave() {}
  virtual void WriteHeader(platform::OutStream& out) const;
  virtual void WriteTrailer(platform::OutStream& out) const;
  // The window's own object record (type number and fields).
  virtual void WriteRecord(platform::OutStream& out) const = 0;
  // False refuses the save (the document said why).
  virtual bool CanWrite() const { return true; }
  virtual void MarkModified() { modified = true; }

  QString fileName;
  bool hasFile = false;
  QByteArray fileVersion;
  QString pattern;
  QString filter;  // the description shown in the file dialog
  QByteArray kindText;
  QByteArray versionText;
  QByteArray endText;
  QString title;    // the window title
  QString caption;  // the program's title, caption of every message
  bool modified = true;
};

}  // namespace dialogs
