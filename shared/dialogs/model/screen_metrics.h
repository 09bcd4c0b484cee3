#pragma once
// The screen metrics read once at program start, and the background colour the
// element pictures share: light grey, or white on a screen 350 pixels high.
#include "platform/gdi.h"

namespace dialogs {

struct ScreenMetrics {
  int width = 640;
  int height = 480;
  platform::COLORREF background = platform::RGB(192, 192, 192);
};

ScreenMetrics MetricsFor(int width, int height);
// Reads the primary screen (the defaults without one) and keeps the result.
void ReadScreenMetrics();
const ScreenMetrics& Screen();

}  // namespace dialogs
