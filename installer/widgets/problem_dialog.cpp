/*
 * Asks for another directory under a given message, starting from the directory passed in. The
 * buttons only set the dialog's result, so the caller runs exec() and reads Directory() after an
 * accept.
 */
#include "installer/widgets/problem_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace installer {

ProblemDialog::ProblemDialog(const QString& text, const QString& directory, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("id300"));
  setWindowTitle(QStringLiteral("Installationsproblem"));
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(text, this);
  label->setObjectName(QStringLiteral("id201"));
  label->setWordWrap(true);
  label->setMinimumWidth(420);
  layout->addWidget(label);
  directory_ = new QLineEdit(directory, this);
  directory_->setObjectName(QStringLiteral("id110"));
  layout->addWidget(directory_);
  auto* row = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
  ok->setObjectName(QStringLiteral("id1"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Installation &abbrechen"), this);
  cancel->setObjectName(QStringLiteral("id2"));
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  row->addStretch();
  layout->addLayout(row);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // With the old path selected, typing replaces it at once, while Enter, through the default
  // button, tries the same directory again.
  directory_->setFocus();
  directory_->selectAll();
}

// Not checked here: the text may be empty or name a directory that does not exist.
QString ProblemDialog::Directory() const {
  return directory_->text().trimmed();
}

}  // namespace installer
