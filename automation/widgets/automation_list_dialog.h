#pragma once
// The dialog "AUTOLISTE" ("Automatikbefehle"): the active command files, loading
// another one and deactivating one. It works on the program's lists directly, so
// every change is in effect at once and OK only closes it.
#include "automation/widgets/file_choice.h"
#include "shared/dialogs/help_dialog.h"

class QListWidget;
class QPushButton;

namespace taviro {

class AutomationFiles;

class AutomationListDialog : public dialogs::HelpDialog {
  Q_OBJECT

 public:
  AutomationListDialog(QWidget* parent, AutomationFiles& files, const QString& helpFile,
                       FileChoice choose = ChooseWithFileDialog);

  QListWidget* List() const { return list_; }
  QPushButton* Button(int id) const;

 public slots:
  void Load();
  void Deactivate();

 private:
  AutomationFiles& files_;
  FileChoice choose_;
  QListWidget* list_ = nullptr;
};

}  // namespace taviro
