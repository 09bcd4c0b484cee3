// The track bands, the element frame and the green mark.
#include <vector>

#include "libs/drawing/veldrix.h"

using platform::DeviceContext;
using platform::Point;

namespace {

// One single line of a diagonal band: a move to its start and a line to its end.
bool Segment(DeviceContext* dc, int x1, int y1, int x2, int y2) {
  dc->MoveTo(x1, y1);
  return dc->LineTo(x2, y2);
}

}  // namespace

extern "C" {

bool LINEHOR3(DeviceContext* dc, int16_t x1, int16_t x2, int16_t y) {
  if (dc == nullptr) return false;
  // Round the band: out along the top, back along the bottom, then the middle.
  return dc->Polyline({{x1, y - 1}, {x2, y - 1}, {x2, y + 1}, {x1, y + 1}, {x1, y}, {x2, y}});
}

bool LINEVER3(DeviceContext* dc, int16_t x, int16_t y1, int16_t y2) {
  if (dc == nullptr) return false;
  return dc->Polyline({{x - 1, y1}, {x - 1, y2}, {x + 1, y2}, {x + 1, y1}, {x, y1}, {x, y2}});
}

// The four variants shift a different end along a different axis, so that each
// diagonal direction meets its horizontal and vertical neighbours without a gap.
bool LINE2DIAG3(DeviceContext* dc, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (dc == nullptr) return false;
  bool result = false;
  for (int i = -2; i <= 1; ++i)
    result = Segment(dc, x1 + i, y1, x2, y2 + i);
  return result;
}

bool LINE3DIAG3(DeviceContext* dc, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (dc == nullptr) return false;
  bool result = false;
  for (int i = -2; i <= 1; ++i)
    result = Segment(dc, x1, y1 + i, x2 + i + 1, y2 - 1);
  return result;
}

bool LINE4DIAG3(DeviceContext* dc, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (dc == nullptr) return false;
  bool result = Segment(dc, x1 - 1, y1 + 1, x2, y2 + 2);
  for (int i = -1; i <= 1; ++i)
    result = Segment(dc, x1 + i, y1, x2, y2 - i);
  return result;
}

bool LINE5DIAG3(DeviceContext* dc, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (dc == nullptr) return false;
  bool result = Segment(dc, x1, y1 + 2, x2 - 1, y2 + 1);
  for (int i = -1; i <= 1; ++i)
    result = Segment(dc, x1, y1 - i, x2 + i, y2);
  return result;
}

bool DRAWELEMENTFRAME(DeviceContext* dc, int16_t left, int16_t right, int16_t top, int16_t bottom) {
  if (dc == nullptr) return false;
  return dc->Polyline({{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}});
}

int16_t MARKGREENPOINT(DeviceContext* dc, int16_t x, int16_t y, int16_t radius) {
  if (dc == nullptr) return 0;
  constexpr platform::COLORREF kMark = platform::RGB(127, 0, 127);
  const platform::Pen oldPen = dc->SelectPen({platform::PS_SOLID, 1, kMark});
  const platform::Brush oldBrush = dc->SelectBrush({platform::BS_SOLID, kMark, 0});
  const int oldMode = dc->SetROP2(platform::R2_XORPEN);
  dc->Ellipse(x - radius, y - radius, x + radius, y + radius);
  dc->SelectPen(oldPen);
  dc->SelectBrush(oldBrush);
  dc->SetROP2(oldMode);
  return static_cast<int16_t>(oldMode);
}

int16_t WEP(int16_t /*exitCode*/) {
  return 1;
}

}  // extern "C"
