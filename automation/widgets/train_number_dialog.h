#pragma once
// The dialog "ZUGLISTE" ("Zugnummern") on the list dialog: the train numbers sorted,
// a new entry, editing, deleting, loading another file, saving. It works on a copy:
// OK takes the copy and its file name over, Cancel leaves the program's list alone.
#include "automation/widgets/file_choice.h"
#include "shared/dialogs/list_dialog.h"

class QLabel;

namespace taviro {

class TrainNumberList;

class TrainNumberDialog : public dialogs::ListDialog {
  Q_OBJECT

 public:
  TrainNumberDialog(QWidget* parent, TrainNumberList& list, const QString& helpFile,
                    FileChoice choose = ChooseWithFileDialog);

  const QString& FileName() const { return fileName_; }
  QLabel* NameText() const { return name_; }
  QLabel* StatusText() const { return status_; }

 public slots:
  void NewEntry();
  void LoadFile();
  void accept() override;
  void reject() override;

 protected:
  void ListChanged() override;
  void OnSave() override;
  void OnSaveAs() override;

 private:
  void SaveTo(const QString& name);
  void ShowSaved();

  TrainNumberList& list_;
  FileChoice choose_;
  QString fileName_;
  bool modifiedBefore_;
  QLabel* name_ = nullptr;
  QLabel* status_ = nullptr;
};

}  // namespace taviro
