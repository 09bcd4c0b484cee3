#pragma once
// The start picture "START": bitmap 1000 while the program loads. A left click
// ends it early; while the right button is held the small figure waves (bitmap
// 999 pressed, 998 released, at (75,308)).
#include <QElapsedTimer>

#include "shared/dialogs/picture_dialog.h"

namespace morant {

class StartPicture : public dialogs::PictureDialog {
  Q_OBJECT
 public:
  static constexpr int kPressedFigure = 999;
  static constexpr int kReleasedFigure = 998;

  explicit StartPicture(QWidget* parent);
  // Shows the picture and returns once it is on the screen.
  void Appear();
  // Waits until shownMs have passed since it appeared, or it was clicked away.
  void WaitUntil(int shownMs);
  bool Skipped() const { return skipped_; }
  int Figure() const { return figure_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QElapsedTimer shown_;
  bool skipped_ = false;
  int figure_ = 0;  // 0: none drawn yet
};

}  // namespace morant
