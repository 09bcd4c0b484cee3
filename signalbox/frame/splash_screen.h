#pragma once
// The start picture "START": bitmap 1000 of the program, shown while the program
// starts. A right click during the first seconds shows the little figure 999 on
// it; a left click or a key ends the wait early.
#include "shared/dialogs/picture_dialog.h"

namespace taviro {

class SplashScreen : public dialogs::PictureDialog {
  Q_OBJECT
 public:
  explicit SplashScreen(const QString& module, QWidget* parent = nullptr);
  // Shows the picture and waits up to milliseconds, keeping the event loop running.
  void ShowFor(int milliseconds);
  bool FigureShown() const { return figureShown_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 signals:
  void Dismissed();

 private:
  QString module_;
  bool figureShown_ = false;
};

}  // namespace taviro
