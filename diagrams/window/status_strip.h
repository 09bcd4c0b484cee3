#pragma once
// The strip along the bottom of a page window: the file name, " - nicht gesichert"
// while there are unsaved edits, and the grid size at the right.
#include <QWidget>

namespace taviro {
class PageDocument;
}

namespace taviro::window {

// 19 pixels, 17 on a screen only 350 pixels high (which also draws it flat).
int StatusStripHeight(int screenHeight);

class StatusStrip : public QWidget {
  Q_OBJECT
 public:
  StatusStrip(const PageDocument& page, QWidget* parent = nullptr);

  // What the strip shows at the left and at the right.
  QString Text() const;
  QString GridText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const PageDocument& page_;
  bool flat_ = false;
};

}  // namespace taviro::window
