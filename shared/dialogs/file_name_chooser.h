#pragma once
// The file dialog that the documents ask for a name to save to: the utility
// library's open and save dialog over the program's window.
#include <QPointer>
#include <QWidget>

#include "shared/dialogs/model/file_document.h"

namespace dialogs {

// Asks the utility library's open and save dialog for a file name: `program` names
// its settings section, mode 1 opens, 2 saves, `pattern` is "*.bef", `filter`
// "Befehlsdateien|*.bef". The dialog starts from `name`, or from the pattern when
// there is none or the name is too long for it. True, and the chosen path in
// `name`, when one was chosen.
bool ChooseFileName(const char* program, QWidget* owner, int mode, const QString& pattern,
                    const QString& filter, QString& name);

class FileDialogChooser : public FileNameChooser {
 public:
  explicit FileDialogChooser(QWidget* owner = nullptr) : owner_(owner) {}
  void SetOwner(QWidget* owner) { owner_ = owner; }
  bool ChooseSaveName(const QString& filterDescription, const QString& pattern, QString& name) override;

 private:
  QPointer<QWidget> owner_;
};

// Registers a chooser for the documents while it lives (one per program run).
class ScopedFileDialogChooser {
 public:
  explicit ScopedFileDialogChooser(QWidget* owner) : chooser_(owner) { SetFileNameChooser(&chooser_); }
  ~ScopedFileDialogChooser() {
    if (CurrentFileNameChooser() == &chooser_) SetFileNameChooser(nullptr);
  }
  ScopedFileDialogChooser(const ScopedFileDialogChooser&) = delete;
  ScopedFileDialogChooser& operator=(const ScopedFileDialogChooser&) = delete;
  FileDialogChooser& Chooser() { return chooser_; }

 private:
  FileDialogChooser chooser_;
};

}  // namespace dialogs
