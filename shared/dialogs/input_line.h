#pragma once
// The one-line input dialog "INPUTLINE": a caption, edit control 101, OK and Cancel.
#include <QDialog>

class QLineEdit;

namespace dialogs {

class InputLine : public QDialog {
  Q_OBJECT

 public:
  // length: the characters the line takes.
  InputLine(QWidget* parent, int length, const QString& title);
  QString Text() const;
  void SetText(const QString& text);
  QLineEdit* Edit() const { return edit_; }

  // Shows the dialog with text in the line; true and the new text after OK.
  static bool Ask(QWidget* parent, int length, const QString& title, QString& text);

 private:
  QLineEdit* edit_;
};

}  // namespace dialogs
