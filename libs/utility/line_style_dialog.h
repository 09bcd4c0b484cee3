#pragma once
// The line-style dialog "LINIENART": a width between 1 and a maximum, and one of
// the five pen styles.
#include <cstdint>

#include <QDialog>

class QLineEdit;
class QRadioButton;
class QScrollBar;

namespace haldo {

class LineStyleDialog : public QDialog {
  Q_OBJECT

 public:
  LineStyleDialog(QWidget* parent, int style, int width, int maxWidth, const QString& helpFile,
                  uint32_t helpContext);
  int Style() const { return style_; }
  int Width() const { return width_; }

  void accept() override;

 private:
  void Step(int delta);
  void FocusWidth();

  QLineEdit* edit_ = nullptr;
  QScrollBar* bar_ = nullptr;
  QRadioButton* radios_[5] = {};
  int style_;
  int width_;
  int maxWidth_;
  QString helpFile_;
  uint32_t helpContext_;
};

}  // namespace haldo
