/*
 * Checks and normalises the arguments of a device context's calls, keeps its mapping and current
 * position, and passes the work on to the backend's Do functions. Those receive logical
 * coordinates; PainterDC turns them into pixels with LogicalToDevice. Set the map mode before the
 * extents, because MM_TEXT ignores extent changes.
 */
#include "platform/gdi.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QRegion>

#include "platform/codepages.h"

namespace platform {

namespace {

// a * b / c rounded to nearest, without overflow for 16-bit inputs and large extents.
int MulDiv(int a, int b, int c) {
  if (c == 0) return 0;
  const long long n = static_cast<long long>(a) * b;
  const long long half = std::llabs(static_cast<long long>(c)) / 2;
  // Half the divisor is added to magnitudes and the sign restored afterwards, so halves round away
  // from zero: -5 * 1 / 2 gives (5 + 1) / 2 = 3, then -3.
  long long q = (n >= 0) == (c > 0) ? (std::llabs(n) + half) / std::llabs(static_cast<long long>(c))
                                    : -((std::llabs(n) + half) / std::llabs(static_cast<long long>(c)));
  return static_cast<int>(q);
}

}  // namespace

int DeviceContext::SetMapMode(int mode) {
  const int old = mapMode_;
  // An unsupported mode returns 0 and leaves the mapping as it was.
  if (mode != MM_TEXT && mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC) return 0;
  mapMode_ = mode;
  if (mode == MM_TEXT) {
    // The origins survive the return to MM_TEXT; only the extents are reset.
    windowExt_ = viewportExt_ = requestedViewportExt_ = {1, 1};
  } else if (mode == MM_ISOTROPIC) {
    AdjustIsotropic();
  }
  return old;
}

Size DeviceContext::SetWindowExt(int cx, int cy) {
  const Size old = windowExt_;
  // Zero extents are refused because both extents serve as divisors in the conversions.
  if (mapMode_ == MM_TEXT || cx == 0 || cy == 0) return old;
  windowExt_ = {cx, cy};
  if (mapMode_ == MM_ISOTROPIC) AdjustIsotropic();
  return old;
}

Size DeviceContext::SetViewportExt(int cx, int cy) {
  const Size old = viewportExt_;
  if (mapMode_ == MM_TEXT || cx == 0 || cy == 0) return old;
  // The requested extent is kept apart, so that a later SetWindowExt adjusts from it and not from
  // an already reduced one.
  requestedViewportExt_ = {cx, cy};
  viewportExt_ = requestedViewportExt_;
  if (mapMode_ == MM_ISOTROPIC) AdjustIsotropic();
  return old;
}

// Both axes take the smaller of the two scales; the signs (flipped axes) stay.
void DeviceContext::AdjustIsotropic() {
  const Size w = windowExt_;
  const Size v = requestedViewportExt_;
  if (w.cx == 0 || w.cy == 0) return;
  const double sx = std::abs(static_cast<double>(v.cx) / w.cx);
  const double sy = std::abs(static_cast<double>(v.cy) / w.cy);
  viewportExt_ = v;
  // Window 100 x 100 and viewport 200 x -50 give scales 2 and 0.5; cx shrinks to 50 and the
  // viewport becomes 50 x -50.
  if (sx < sy) {
    const int cy = MulDiv(std::abs(w.cy), std::abs(v.cx), std::abs(w.cx));
    viewportExt_.cy = v.cy < 0 ? -cy : cy;
  } else if (sy < sx) {
    const int cx = MulDiv(std::abs(w.cx), std::abs(v.cy), std::abs(w.cy));
    viewportExt_.cx = v.cx < 0 ? -cx : cx;
  }
}

Point DeviceContext::LogicalToDevice(Point p) const {
  return {MulDiv(p.x - windowOrg_.x, viewportExt_.cx, windowExt_.cx) + viewportOrg_.x,
          MulDiv(p.y - windowOrg_.y, viewportExt_.cy, windowExt_.cy) + viewportOrg_.y};
}

Point DeviceContext::DeviceToLogical(Point p) const {
  // Rounding makes this an inexact inverse: with window extent 3 and viewport extent 1, logical 1
  // becomes device 0 and returns as 0.
  return {MulDiv(p.x - viewportOrg_.x, windowExt_.cx, viewportExt_.cx) + windowOrg_.x,
          MulDiv(p.y - viewportOrg_.y, windowExt_.cy, viewportExt_.cy) + windowOrg_.y};
}

bool DeviceContext::LineTo(int x, int y) {
  const Point from = position_;
  position_ = {x, y};
  DoLine(from, position_);
  return true;
}

bool DeviceContext::Polyline(const std::vector<Point>& points) {
  if (points.size() < 2) return false;
  DoPolyline(points);
  return true;
}

bool DeviceContext::Polygon(const std::vector<Point>& points) {
  if (points.size() < 2) return false;
  DoPolygon(points);
  return true;
}

bool DeviceContext::Rectangle(int left, int top, int right, int bottom) {
  // Corners may come in either order; FillRect, in contrast, drops a reversed rectangle as empty.
  DoRectangle({std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)});
  return true;
}

bool DeviceContext::Ellipse(int left, int top, int right, int bottom) {
  DoEllipse({std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)});
  return true;
}

void DeviceContext::FillRect(const Rect& rect, const Brush& brush) {
  if (rect.IsEmpty()) return;
  DoFillRect(rect, brush);
}

void DeviceContext::SetPixel(int x, int y, COLORREF color) {
  DoSetPixel({x, y}, color);
}

bool DeviceContext::TextOut(int x, int y, const QString& text) {
  // In this mode x and y are ignored.
  if (textAlign_ & TA_UPDATECP) {
    const Point at = position_;
    DoTextOut(at, text);
    // The position moves past the text in the direction of the alignment.
    const int advance = GetTextExtent(text).cx;
    // TA_CENTER contains the TA_RIGHT bit, so the whole field is compared. From x = 100, text 30
    // wide moves the position to 130 left-aligned or 70 right-aligned; centred text leaves it
    // alone.
    const unsigned horizontal = textAlign_ & TA_CENTER;
    if (horizontal == TA_LEFT)
      position_.x += advance;
    else if (horizontal == TA_RIGHT)
      position_.x -= advance;
    return true;
  }
  DoTextOut({x, y}, text);
  return true;
}

bool DeviceContext::BitBlt(int x, int y, int w, int h, const QImage& source, int sx, int sy, uint32_t rop) {
  if (w <= 0 || h <= 0) return false;
  // These three operations change the destination without reading a source, so a null image is
  // accepted for them.
  const bool usesSource = rop != DSTINVERT && rop != BLACKNESS && rop != WHITENESS;
  if (usesSource && source.isNull()) return false;
  DoBitBlt({x, y, x + w, y + h}, source, {sx, sy}, rop);
  return true;
}

}  // namespace platform
