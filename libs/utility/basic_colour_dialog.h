/*
 * Declares a dialog whose choice is an index from 0 to 15 into kBasicColours. Callers run it with
 * exec and then read Selected or SelectedColour. Cancel does not take the selection back, so the
 * result of exec has to be checked first.
 */
#pragma once
// The basic-colour dialog "FARBE_DIALOG": 16 colours in a painted 4 x 4 square.
#include <cstdint>

#include <QDialog>

#include "platform/gdi.h"

class QPushButton;

namespace haldo {

class BasicColourDialog : public QDialog {
  Q_OBJECT

 public:
  BasicColourDialog(QWidget* parent, platform::COLORREF colour, const QString& helpFile,
                    uint32_t helpContext);
  int Selected() const { return selected_; }
  void Select(int index);
  platform::COLORREF SelectedColour() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  bool SelectAt(QPoint point);

  int selected_ = 0;
  QString helpFile_;
  uint32_t helpContext_ = 0;
};

}  // namespace haldo
