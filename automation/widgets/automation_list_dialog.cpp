/*
 * Shows the active command files and lets the user load or deactivate one, acting on the shared
 * AutomationFiles object straight away. A row number also serves as the index into that object, so
 * the widget is filled from Names() and both sides must change together. The deactivate button is
 * enabled only while the list has rows.
 */
#include "automation/widgets/automation_list_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "automation/model/automation_files.h"
#include "platform/ui.h"

namespace taviro {
namespace {

constexpr uint32_t kHelpContext = 4010;

}  // namespace

AutomationListDialog::AutomationListDialog(QWidget* parent, AutomationFiles& files, const QString& helpFile,
                                           FileChoice choose)
    : HelpDialog(parent, QStringLiteral("AUTOLISTE"), helpFile, kHelpContext),
      files_(files),
      choose_(std::move(choose)) {
  setWindowTitle(QStringLiteral("Automatikbefehle"));
  auto* caption = new QLabel(QStringLiteral("Aktive Befehlsdateien"), this);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("id110"));
  list_->setMinimumWidth(360);
  caption->setBuddy(list_);

  auto* column = new QVBoxLayout;
  const struct {
    int id;
    const char* text;
  } buttons[] = {{111, "&Neu"}, {112, "&Laden..."}, {113, "&Deaktivieren"}, {114, "&Bearbeiten"}};
  for (const auto& spec : buttons) {
    auto* button = new QPushButton(QString::fromUtf8(spec.text), this);
    button->setObjectName(QStringLiteral("id%1").arg(spec.id));
    // Keeps Enter from pressing one of these buttons merely because it has the focus.
    button->setAutoDefault(false);
    column->addWidget(button);
  }
  // "&Neu" and "&Bearbeiten" have no function: disabled and out of sight.
  for (int id : {111, 114}) {
    Button(id)->setEnabled(false);
    Button(id)->hide();
  }
  column->addStretch(1);
  connect(Button(112), &QPushButton::clicked, this, &AutomationListDialog::Load);
  connect(Button(113), &QPushButton::clicked, this, &AutomationListDialog::Deactivate);

  QDialogButtonBox* box = StandardButtons();
  // Every change is in effect at once: there is nothing to cancel.
  if (auto* cancel = box->findChild<QPushButton*>(QStringLiteral("id2"))) {
    // removeButton only detaches the button, so it must be deleted separately.
    box->removeButton(cancel);
    cancel->deleteLater();
  }
  auto* left = new QVBoxLayout;
  left->addWidget(caption);
  left->addWidget(list_, 1);
  auto* body = new QHBoxLayout;
  body->addLayout(left, 1);
  body->addLayout(column);
  auto* main = new QVBoxLayout(this);
  main->addLayout(body, 1);
  main->addWidget(box);

  list_->addItems(files_.Names());
  if (list_->count() > 0) list_->setCurrentRow(0);
  Button(113)->setEnabled(list_->count() > 0);
}

// Searches by object name and gives null for an unknown id; the constructor therefore creates and
// names all four buttons before it looks one up.
QPushButton* AutomationListDialog::Button(int id) const {
  return findChild<QPushButton*>(QStringLiteral("id%1").arg(id));
}

void AutomationListDialog::Load() {
  QString name;
  // A missing chooser counts as a cancelled choice.
  if (!choose_ || !choose_(this, 1, QStringLiteral("*.bef"), QStringLiteral("Befehlsdateien|*.bef"), name))
    return;
  if (files_.IsActive(name)) {
    platform::CurrentUi().MessageBox(
        QStringLiteral("Datei ") + name +
            QStringLiteral(" ist schon geladen, kann kein zweites mal geladen werden!"),
        QStringLiteral("Gleisbildstellwerk"), platform::MB_OK | platform::MB_ICONINFORMATION);
    return;
  }
  // A result of zero or less adds no row, so the widget does not show a file that was not
  // activated.
  if (files_.Activate(name, false) <= 0) return;
  list_->addItem(name);
  list_->setCurrentRow(list_->count() - 1);
  Button(113)->setEnabled(true);
}

void AutomationListDialog::Deactivate() {
  // Remembered because taking the item out can change the current row, while files_ still needs
  // the original index.
  const int row = list_->currentRow();
  if (row < 0 || row >= files_.Count()) return;
  // takeItem hands the item over to the caller, who has to delete it.
  delete list_->takeItem(row);
  // Selects the entry that moved up, or else the last: of three rows, removing row 2 selects
  // min(2, 1) = 1.
  if (list_->count() > 0) list_->setCurrentRow(std::min(row, list_->count() - 1));
  Button(113)->setEnabled(list_->count() > 0);
  files_.Deactivate(row);
}

}  // namespace taviro
