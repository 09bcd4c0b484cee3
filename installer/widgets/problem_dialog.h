#pragma once
// Dialog 300 "Installationsproblem": a file cannot be created; the user names
// another directory (edit 110) and tries again ("&Ok", 1) or gives up
// ("Installation &abbrechen", 2).
#include <QDialog>

class QLineEdit;

namespace installer {

class ProblemDialog : public QDialog {
  Q_OBJECT

 public:
  ProblemDialog(const QString& text, const QString& directory, QWidget* parent = nullptr);
  QString Directory() const;

 private:
  QLineEdit* directory_ = nullptr;
};

}  // namespace installer
