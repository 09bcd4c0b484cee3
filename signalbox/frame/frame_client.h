#pragma once
// The MDI client of the signal box: holds the diagram windows. The space bar
// typed here toggles the emergency stop of every program of the suite.
#include <QMdiArea>

namespace taviro {

class FrameClient : public QMdiArea {
  Q_OBJECT
 public:
  explicit FrameClient(QWidget* parent = nullptr);

 signals:
  void SpaceTyped();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace taviro
