/*
 * Takes the keyboard focus for the MDI area, signals a typed space and ignores other keys.
 */
#include "signalbox/frame/frame_client.h"

#include <QKeyEvent>

namespace taviro {

FrameClient::FrameClient(QWidget* parent) : QMdiArea(parent) {
  setObjectName("FrameClient");
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFocusPolicy(Qt::StrongFocus);
}

void FrameClient::keyPressEvent(QKeyEvent* event) {
  // Tests the typed text, so a space counts whatever key code produced it.
  if (event->text() == QStringLiteral(" ")) {
    emit SpaceTyped();
    event->accept();
    return;
  }
  event->ignore();  // other characters mean nothing here
}

}  // namespace taviro
