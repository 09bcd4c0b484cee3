#pragma once
// VELDRIX, the drawing library of the signal box (libveldrix.so): the three-pixel
// track bands, the element frame, the green route-start mark and the train that
// runs along the bottom of a window. Every export keeps its upper-case name and is
// extern "C". The routines keep no state of their own; they draw with the pen the
// caller selected and leave pen, brush and raster mode as they found them.
#include <cstdint>

#include "libs/drawing/animation_window.h"
#include "libs/drawing/veldrix_api.h"
#include "platform/gdi.h"

extern "C" {

// 1: the train runs once from left to right across the bottom of the client area.
VELDRIX_API void INTERCITY(veldrix::AnimationWindow* window);
// 2-7: bands three pixels wide; each answers the result of its last drawing call.
VELDRIX_API bool LINEHOR3(platform::DeviceContext* dc, int16_t x1, int16_t x2, int16_t y);
VELDRIX_API bool LINEVER3(platform::DeviceContext* dc, int16_t x, int16_t y1, int16_t y2);
VELDRIX_API bool LINE2DIAG3(platform::DeviceContext* dc, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
VELDRIX_API bool LINE3DIAG3(platform::DeviceContext* dc, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
VELDRIX_API bool LINE4DIAG3(platform::DeviceContext* dc, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
VELDRIX_API bool LINE5DIAG3(platform::DeviceContext* dc, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// 8: the closed outline of an element.
VELDRIX_API bool DRAWELEMENTFRAME(platform::DeviceContext* dc, int16_t left, int16_t right, int16_t top,
                                  int16_t bottom);
// 9: the XOR disc in red 127, green 0, blue 127 (light green on white); drawing it
// again removes it. Answers the raster mode it restored.
VELDRIX_API int16_t MARKGREENPOINT(platform::DeviceContext* dc, int16_t x, int16_t y, int16_t radius);
// 10: library exit; nothing to release.
VELDRIX_API int16_t WEP(int16_t exitCode);

}  // extern "C"

namespace veldrix {

// The train picture: 2015 x 58 pixels in 16 colours, front at the right.
inline constexpr int kTrainWidth = 2015;
inline constexpr int kTrainHeight = 58;
// The pause between two frames of the train, in milliseconds: the copies alone
// would run far too fast to be seen on today's machines.
inline constexpr uint32_t kFrameMilliseconds = 2;

}  // namespace veldrix
