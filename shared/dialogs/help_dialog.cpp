/*
 * Gives dialogs a help button and checked fields: OK in the row from StandardButtons reaches the
 * overridden accept, where a field can refuse before anything is stored.
 */
#include "shared/dialogs/help_dialog.h"

#include <QDialogButtonBox>
#include <QPushButton>

#include "platform/ui.h"
#include "shared/dialogs/dialog_buttons.h"

namespace dialogs {

HelpDialog::HelpDialog(QWidget* parent, const QString& resource, const QString& helpFile,
                       uint32_t helpContext)
    : QDialog(parent), helpFile_(helpFile), helpContext_(helpContext) {
  setObjectName(resource);
  help_ = new QPushButton(QStringLiteral("&Hilfe"), this);
  help_->setObjectName(QStringLiteral("id998"));
  help_->setAutoDefault(false);
  connect(help_, &QPushButton::clicked, this, &HelpDialog::OnHelp);
}

void HelpDialog::OnHelp() {
  // Context 0 stands for no help topic, and the click then does nothing.
  if (helpContext_ > 0) platform::CurrentUi().ShowHelp(helpFile_, helpContext_);
}

void HelpDialog::accept() {
  if (!fields_.Valid()) return;
  // Runs after every field has passed, so a refusal leaves all bound variables as they were.
  fields_.Store();
  QDialog::accept();
}

QDialogButtonBox* HelpDialog::StandardButtons() {
  if (box_) return box_;
  box_ = OkCancelButtons(*this);
  // The help button keeps its own slot; HelpRole would also close the dialog otherwise.
  box_->addButton(help_, QDialogButtonBox::HelpRole);
  return box_;
}

}  // namespace dialogs
