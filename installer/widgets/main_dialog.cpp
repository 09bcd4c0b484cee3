/*
 * Offers the script's title, target directory and program group settings for editing, then checks
 * the result and runs the installation from inside the dialog. The constructor copies the script's
 * values into the fields once; later edits leave the script alone and reach the installation only
 * as the InstallChoices that Choices() builds. StartInstallation() hands these to Validate() and
 * then to Run(), which reports through a ProgressDialog. The Installation is held by reference, so
 * it must outlive the dialog.
 */
#include "installer/widgets/main_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "installer/strings.h"
#include "installer/widgets/progress_dialog.h"
#include "installer/widgets/train_bar.h"
#include "platform/ui.h"

namespace installer {

MainDialog::MainDialog(Installation& installation, QWidget* parent)
    : QDialog(parent), installation_(installation) {
  const InstallScript& script = installation.Script();
  setObjectName(QStringLiteral("DDEWindow"));
  setWindowTitle(script.title);
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  auto* targetLabel = new QLabel(QStringLiteral("&Zielverzeichnis"), this);
  target_ = new QLineEdit(script.targetDirectory, this);
  target_->setObjectName(QStringLiteral("id110"));
  target_->setMinimumWidth(360);
  targetLabel->setBuddy(target_);
  grid->addWidget(targetLabel, 0, 0);
  grid->addWidget(target_, 0, 1);
  group_ = new QCheckBox(QStringLiteral("Symbole im Programm-Manager einrichten"), this);
  group_->setObjectName(QStringLiteral("id111"));
  grid->addWidget(group_, 1, 1);
  auto* groupLabel = new QLabel(QStringLiteral("&Name der Programmgruppe"), this);
  groupName_ = new QLineEdit(script.groupName, this);
  groupName_->setObjectName(QStringLiteral("id112"));
  groupLabel->setBuddy(groupName_);
  grid->addWidget(groupLabel, 2, 0);
  grid->addWidget(groupName_, 2, 1);
  layout->addLayout(grid);

  auto* row = new QHBoxLayout;
  auto* start = new QPushButton(QStringLiteral("&Start Installation"), this);
  start->setObjectName(QStringLiteral("id101"));
  start->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("&Abbrechen"), this);
  cancel->setObjectName(QStringLiteral("id102"));
  auto* help = new QPushButton(QStringLiteral("&Hilfe"), this);
  help->setObjectName(QStringLiteral("id103"));
  row->addStretch();
  row->addWidget(start);
  row->addWidget(cancel);
  row->addWidget(help);
  row->addStretch();
  layout->addLayout(row);

  // Set before toggled is connected, so opening the dialog does not run GroupToggled() and pull
  // the focus into the name field. The enabled state is therefore set by hand on the next line.
  group_->setChecked(script.createGroup);
  groupName_->setEnabled(script.createGroup);
  connect(group_, &QCheckBox::toggled, this, &MainDialog::GroupToggled);
  connect(start, &QPushButton::clicked, this, &MainDialog::StartInstallation);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this,
          [] { platform::CurrentUi().ShowHelp(LoadString(kHelpFile), 0); });
}

void MainDialog::GroupToggled(bool on) {
  groupName_->setEnabled(on);
  if (on) {
    groupName_->setFocus();
    groupName_->selectAll();
  }
}

// Trimming turns a field of nothing but blanks into an empty string.
InstallChoices MainDialog::Choices() const {
  return {target_->text().trimmed(), group_->isChecked(), groupName_->text().trimmed()};
}

void MainDialog::StartInstallation() {
  const InstallChoices choices = Choices();
  // The result is a string id. These two ids put the focus in the field to correct and keep the
  // dialog open; with other values the run begins.
  switch (installation_.Validate(choices)) {
    case kBadTarget:
      target_->setFocus();
      target_->selectAll();
      return;
    case kNoGroupName:
      groupName_->setFocus();
      return;
    default:
      break;
  }
  // A new progress dialog for each attempt, since its cancel flag is never reset.
  ProgressDialog progress(BarBitmap(installation_.Script().barBitmap), this);
  progress.SetPauseMs(pauseMs_);
  progress.show();
  if (onProgress) onProgress(progress);
  const Outcome outcome = installation_.Run(choices, progress);
  progress.hide();
  // A cancelled run also ends in accept(), so the dialog's result code does not tell it from a
  // successful one.
  if (outcome != Outcome::Failed) accept();
}

}  // namespace installer
