/*
 * Prompts for a single line of text: Ask builds the dialog on the stack, fills it, and writes to
 * the caller's text only after OK.
 */
#include "shared/dialogs/input_line.h"

#include "shared/dialogs/dialog_buttons.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dialogs {

InputLine::InputLine(QWidget* parent, int length, const QString& title) : QDialog(parent) {
  setObjectName(QStringLiteral("INPUTLINE"));
  setWindowTitle(title);
  edit_ = new QLineEdit(this);
  edit_->setObjectName(QStringLiteral("id101"));
  if (length > 0) edit_->setMaxLength(length);
  // The width follows the length between 12 and 60 average characters: a length of 5 gives 12 and
  // 200 gives 60, while the typing limit stays at 5 or 200.
  edit_->setMinimumWidth(fontMetrics().averageCharWidth() * std::clamp(length, 12, 60));
  QDialogButtonBox* box = OkCancelButtons(*this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(edit_);
  layout->addWidget(box);
  edit_->setFocus();
}

QString InputLine::Text() const {
  return edit_->text();
}

void InputLine::SetText(const QString& text) {
  edit_->setText(text);
  // Selected, so that typing replaces the preset text.
  edit_->selectAll();
}

bool InputLine::Ask(QWidget* parent, int length, const QString& title, QString& text) {
  InputLine dialog(parent, length, title);
  dialog.SetText(text);
  if (dialog.exec() != QDialog::Accepted) return false;
  text = dialog.Text();
  return true;
}

}  // namespace dialogs
