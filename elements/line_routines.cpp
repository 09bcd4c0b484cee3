/*
 * Supplies the table of drawing functions that callers reach through Lines(). Small wrappers with
 * matching signatures stand either for the drawing library or, in a build without it, for stubs
 * that draw nothing. A table set with SetLineRoutines takes precedence until nullptr is set.
 */
#include "elements/line_routines.h"

#if defined(TAVIRO_HAVE_VELDRIX)
#include "libs/drawing/veldrix.h"
#endif

namespace taviro {
namespace {

#if defined(TAVIRO_HAVE_VELDRIX)
// The wrappers turn the context reference into the pointer the library takes, which lets them fit
// the table's function types.
int HorLine(platform::DeviceContext& dc, int16_t x1, int16_t x2, int16_t y) {
  return LINEHOR3(&dc, x1, x2, y);
}
int VerLine(platform::DeviceContext& dc, int16_t x, int16_t y1, int16_t y2) {
  return LINEVER3(&dc, x, y1, y2);
}
int Diag2(platform::DeviceContext& dc, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  return LINE2DIAG3(&dc, x1, y1, x2, y2);
}
int Diag3(platform::DeviceContext& dc, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  return LINE3DIAG3(&dc, x1, y1, x2, y2);
}
int Diag4(platform::DeviceContext& dc, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  return LINE4DIAG3(&dc, x1, y1, x2, y2);
}
int Diag5(platform::DeviceContext& dc, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  return LINE5DIAG3(&dc, x1, y1, x2, y2);
}
int Frame(platform::DeviceContext& dc, int16_t left, int16_t right, int16_t top, int16_t bottom) {
  return DRAWELEMENTFRAME(&dc, left, right, top, bottom);
}
int GreenPoint(platform::DeviceContext& dc, int16_t x, int16_t y, int16_t radius) {
  return MARKGREENPOINT(&dc, x, y, radius);
}
constexpr bool kHaveLibrary = true;
#else
// Until the drawing library is part of the build the pictures stay empty.
int HorLine(platform::DeviceContext&, int16_t, int16_t, int16_t) {
  return 0;
}
int VerLine(platform::DeviceContext&, int16_t, int16_t, int16_t) {
  return 0;
}
int Diag2(platform::DeviceContext&, int16_t, int16_t, int16_t, int16_t) {
  return 0;
}
int Diag3(platform::DeviceContext&, int16_t, int16_t, int16_t, int16_t) {
  return 0;
}
int Diag4(platform::DeviceContext&, int16_t, int16_t, int16_t, int16_t) {
  return 0;
}
int Diag5(platform::DeviceContext&, int16_t, int16_t, int16_t, int16_t) {
  return 0;
}
int Frame(platform::DeviceContext&, int16_t, int16_t, int16_t, int16_t) {
  return 0;
}
// Draws nothing, but unlike the other stubs it returns the context's current raster operation mode
// instead of 0.
int GreenPoint(platform::DeviceContext& dc, int16_t, int16_t, int16_t) {
  return dc.GetROP2();
}
constexpr bool kHaveLibrary = false;
#endif

// The order must follow the fields of LineRoutines. Several entries share a signature, so two
// swapped diagonals would still compile and draw the wrong line.
const LineRoutines kLibraryRoutines{HorLine, VerLine, Diag2, Diag3, Diag4, Diag5, Frame, GreenPoint};
const LineRoutines* current = nullptr;

}  // namespace

// The choice is made at each call, so a reference kept by a caller does not follow a later
// SetLineRoutines.
const LineRoutines& Lines() {
  return current ? *current : kLibraryRoutines;
}
void SetLineRoutines(const LineRoutines* routines) {
  current = routines;
}
// Fixed when the program is built; a table installed with SetLineRoutines does not change the
// answer.
bool HaveDrawingLibrary() {
  return kHaveLibrary;
}

}  // namespace taviro
