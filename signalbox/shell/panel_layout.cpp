/*
 * Derives the control panel's positions from the client size, anchoring the strip at the right
 * edge and its lower parts at the bottom.
 */
#include "signalbox/shell/panel_layout.h"

namespace taviro {

PanelLayout PanelLayout::ForClient(int clientWidth, int clientHeight) {
  PanelLayout layout;
  const int left = clientWidth - kWidth;
  const int bottom = clientHeight;
  layout.panel = {left, 0, clientWidth, bottom};
  layout.mdiClient = {0, 0, left, bottom};
  layout.stopButton = {left + 1, 0};
  layout.goButton = {left + 1, kButtonSize};
  layout.statusBitmap = {left + 1, bottom - 159};
  // At height 600 the limit is 441, so ButtonFits accepts tops up to 408.
  layout.buttonLimit = bottom - 159;
  layout.queueText = {clientWidth - 2, bottom - 86};
  layout.pollText = {clientWidth - 10, bottom - 134};
  layout.lamps = {left + 1, bottom - 65};
  return layout;
}

}  // namespace taviro
