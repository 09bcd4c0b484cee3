#pragma once
// A number edit with its spin buttons beside it, as the element dialogs have them:
// the edit "id<n>" takes digits only, the spin "id<n+1>" steps the value by one
// within the field's range.
#include <QObject>

class QLineEdit;
class QScrollBar;
class QWidget;

namespace taviro::widgets {

class NumberSpin : public QObject {
  Q_OBJECT

 public:
  NumberSpin(QWidget* parent, int editId, int minimum, int maximum);
  QLineEdit* Edit() const { return edit_; }
  QScrollBar* Spin() const { return spin_; }
  // The number typed, clamped to the range; the minimum for an empty edit.
  int Value() const;
  void SetValue(int value);
  // True when the text is a number inside the range.
  bool Acceptable() const;

 private:
  QLineEdit* edit_;
  QScrollBar* spin_;
  int minimum_;
  int maximum_;
};

}  // namespace taviro::widgets
