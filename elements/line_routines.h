#pragma once
// The drawing library's routines as the elements call them: the three-pixel track
// lines, the element frame and the green route-start point. By default they are
// the drawing library's own; tests may put a recording table in their place to see
// which routine a shape uses with which ends.
#include <cstdint>

#include "platform/gdi.h"

namespace taviro {

struct LineRoutines {
  int (*LineHor3)(platform::DeviceContext& dc, int16_t x1, int16_t x2, int16_t y);
  int (*LineVer3)(platform::DeviceContext& dc, int16_t x, int16_t y1, int16_t y2);
  int (*Line2Diag3)(platform::DeviceContext& dc, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
  int (*Line3Diag3)(platform::DeviceContext& dc, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
  int (*Line4Diag3)(platform::DeviceContext& dc, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
  int (*Line5Diag3)(platform::DeviceContext& dc, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
  int (*DrawElementFrame)(platform::DeviceContext& dc, int16_t left, int16_t right, int16_t top,
                          int16_t bottom);
  int (*MarkGreenPoint)(platform::DeviceContext& dc, int16_t x, int16_t y, int16_t radius);
};

// The routines in use: the ones set last, else the drawing library's.
const LineRoutines& Lines();
// Replaces the routines (nullptr returns to the drawing library's); the table must outlive its use.
void SetLineRoutines(const LineRoutines* routines);
// True when the drawing library is linked in (without it the default routines draw nothing).
bool HaveDrawingLibrary();

}  // namespace taviro
