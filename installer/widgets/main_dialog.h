#pragma once
// Dialog 100, the installer's main window: the target directory (110), whether to
// make the program group (111) and its name (112), and "&Start Installation" (101),
// "&Abbrechen" (102), "&Hilfe" (103).
#include <functional>

#include <QDialog>

#include "installer/installation.h"

class QCheckBox;
class QLineEdit;

namespace installer {

class ProgressDialog;

class MainDialog : public QDialog {
  Q_OBJECT

 public:
  explicit MainDialog(Installation& installation, QWidget* parent = nullptr);

  InstallChoices Choices() const;
  // Runs the installation as "&Start Installation" does; after success or a cancel
  // the dialog closes, after a failure it stays for another attempt.
  void StartInstallation();
  // The pause after each step of the progress dialog (tests shorten it).
  void SetPauseMs(int ms) { pauseMs_ = ms; }
  // Called with the progress dialog as soon as it is shown (tests, screenshots).
  std::function<void(ProgressDialog&)> onProgress;

 private:
  void GroupToggled(bool on);

  Installation& installation_;
  QLineEdit* target_ = nullptr;
  QCheckBox* group_ = nullptr;
  QLineEdit* groupName_ = nullptr;
  int pauseMs_ = 1000;
};

}  // namespace installer
