#pragma once
// Where the control panel at the right edge of a main window puts its parts.
// Recomputed on every size change of the frame's client area.
#include "platform/gdi.h"

namespace taviro {

struct PanelLayout {
  platform::Rect panel;      // the strip, in client coordinates
  platform::Rect mdiClient;  // what is left for the diagram windows
  platform::Point stopButton;
  platform::Point goButton;
  platform::Point statusBitmap;  // bitmap 120
  int buttonLimit = 0;           // a button is shown only while its lower edge lies above this line
  platform::Point queueText;     // right-aligned
  platform::Point pollText;      // right-aligned
  platform::Point lamps;

  static constexpr int kWidth = 33;
  static constexpr int kButtonSize = 32;

  static PanelLayout ForClient(int clientWidth, int clientHeight);
  // Whether a 32-pixel button with its top at y fits above the limit.
  bool ButtonFits(int top) const { return top + kButtonSize < buttonLimit; }
};

}  // namespace taviro
