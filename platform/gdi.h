#pragma once
// DeviceContext: the drawing state and primitives the suite's pictures are made of,
// with the semantics of a Windows device context (current pen, brush and font,
// text colour and alignment, background mode, raster modes including XOR, bitmap
// copies with raster operations, window and viewport mapping).
//
// PainterDC (platform/painter_dc.h) draws through a QPainter (a widget, a QImage, a
// printer), ImageDC (platform/image_dc.h) into an image of its own; the tests'
// RecordingDC keeps every primitive with the state it was drawn in. All
// coordinates are logical units; colours are COLORREF values with red in the low byte.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QString>

#include "platform/log_font.h"

class QPainter;
class QFont;

namespace platform {

using COLORREF = uint32_t;
constexpr COLORREF RGB(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr uint8_t GetRValue(COLORREF c) {
  return c & 0xFF;
}
constexpr uint8_t GetGValue(COLORREF c) {
  return (c >> 8) & 0xFF;
}
constexpr uint8_t GetBValue(COLORREF c) {
  return (c >> 16) & 0xFF;
}

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};
struct Size {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const Size&, const Size&) = default;
};
// right and bottom are exclusive, as in Windows.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  bool Intersects(const Rect& o) const {
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Pen styles.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_DASHDOT = 3;
inline constexpr int PS_DASHDOTDOT = 4;
inline constexpr int PS_NULL = 5;
// Brush styles.
inline constexpr int BS_SOLID = 0;
inline constexpr int BS_NULL = 1;  // hollow
inline constexpr int BS_HATCHED = 2;
// Hatch styles of hatched brushes.
inline constexpr int HS_HORIZONTAL = 0;
inline constexpr int HS_VERTICAL = 1;
inline constexpr int HS_FDIAGONAL = 2;
inline constexpr int HS_BDIAGONAL = 3;
inline constexpr int HS_CROSS = 4;
inline constexpr int HS_DIAGCROSS = 5;
// Raster modes of lines and fills (SetROP2).
inline constexpr int R2_BLACK = 1;
inline constexpr int R2_NOTMERGEPEN = 2;
inline constexpr int R2_MASKNOTPEN = 3;
inline constexpr int R2_NOTCOPYPEN = 4;
inline constexpr int R2_MASKPENNOT = 5;
inline constexpr int R2_NOT = 6;
inline constexpr int R2_XORPEN = 7;
inline constexpr int R2_NOTMASKPEN = 8;
inline constexpr int R2_MASKPEN = 9;
inline constexpr int R2_NOTXORPEN = 10;
inline constexpr int R2_NOP = 11;
inline constexpr int R2_MERGENOTPEN = 12;
inline constexpr int R2_COPYPEN = 13;
inline constexpr int R2_MERGEPENNOT = 14;
inline constexpr int R2_MERGEPEN = 15;
inline constexpr int R2_WHITE = 16;
// Raster operations of bitmap copies.
inline constexpr uint32_t SRCCOPY = 0x00CC0020;
inline constexpr uint32_t NOTSRCCOPY = 0x00330008;
inline constexpr uint32_t SRCINVERT = 0x00660046;
inline constexpr uint32_t SRCAND = 0x008800C6;
inline constexpr uint32_t SRCPAINT = 0x00EE0086;
inline constexpr uint32_t DSTINVERT = 0x00550009;
inline constexpr uint32_t SRCERASE = 0x00440328;     // source and not destination
inline constexpr uint32_t NOTSRCERASE = 0x001100A6;  // not (source or destination)
inline constexpr uint32_t MERGEPAINT = 0x00BB0226;   // not source or destination
inline constexpr uint32_t BLACKNESS = 0x00000042;
inline constexpr uint32_t WHITENESS = 0x00FF0062;
// Background modes.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
// Text alignment flags.
inline constexpr unsigned TA_NOUPDATECP = 0;
inline constexpr unsigned TA_UPDATECP = 1;  // TextOut starts at and advances the current position
inline constexpr unsigned TA_LEFT = 0;
inline constexpr unsigned TA_RIGHT = 2;
inline constexpr unsigned TA_CENTER = 6;
inline constexpr unsigned TA_TOP = 0;
inline constexpr unsigned TA_BOTTOM = 8;
inline constexpr unsigned TA_BASELINE = 24;
// Mapping modes.
inline constexpr int MM_TEXT = 1;
inline constexpr int MM_ISOTROPIC = 7;
inline constexpr int MM_ANISOTROPIC = 8;
// Font weights.

struct Pen {
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
  friend bool operator==(const Pen&, const Pen&) = default;
};
struct Brush {
  int style = BS_SOLID;
  COLORREF color = RGB(255, 255, 255);
  int hatch = 0;
  friend bool operator==(const Brush&, const Brush&) = default;
};

class DeviceContext {
 public:
  virtual ~DeviceContext() = default;

  // --- state (the base keeps it; the backends read it when they draw) ---
  Pen SelectPen(const Pen& pen) {
    Pen old = pen_;
    pen_ = pen;
    return old;
  }
  Brush SelectBrush(const Brush& brush) {
    Brush old = brush_;
    brush_ = brush;
    return old;
  }
  LogFont SelectFont(const LogFont& font) {
    LogFont old = font_;
    font_ = font;
    FontChanged();
    return old;
  }
  const Pen& CurrentPen() const { return pen_; }
  const Brush& CurrentBrush() const { return brush_; }
  const LogFont& CurrentFont() const { return font_; }
  int SetROP2(int mode) {
    int old = rop2_;
    rop2_ = mode;
    return old;
  }
  int GetROP2() const { return rop2_; }
  COLORREF SetTextColor(COLORREF c) {
    COLORREF old = textColor_;
    textColor_ = c;
    return old;
  }
  COLORREF GetTextColor() const { return textColor_; }
  COLORREF SetBkColor(COLORREF c) {
    COLORREF old = bkColor_;
    bkColor_ = c;
    return old;
  }
  COLORREF GetBkColor() const { return bkColor_; }
  int SetBkMode(int mode) {
    int old = bkMode_;
    bkMode_ = mode;
    return old;
  }
  int GetBkMode() const { return bkMode_; }
  unsigned SetTextAlign(unsigned flags) {
    unsigned old = textAlign_;
    textAlign_ = flags;
    return old;
  }
  unsigned GetTextAlign() const { return textAlign_; }
  Point CurrentPosition() const { return position_; }

  // --- mapping: device = (logical - windowOrg) * viewportExt / windowExt + viewportOrg ---
  int SetMapMode(int mode);
  int GetMapMode() const { return mapMode_; }
  Point SetWindowOrg(int x, int y) {
    Point old = windowOrg_;
    windowOrg_ = {x, y};
    return old;
  }
  Point SetViewportOrg(int x, int y) {
    Point old = viewportOrg_;
    viewportOrg_ = {x, y};
    return old;
  }
  Point GetWindowOrg() const { return windowOrg_; }
  Point GetViewportOrg() const { return viewportOrg_; }
  // Ignored in MM_TEXT; in MM_ISOTROPIC the viewport extent is adjusted so that
  // both axes keep the same scale.
  Size SetWindowExt(int cx, int cy);
  Size SetViewportExt(int cx, int cy);
  Size GetWindowExt() const { return windowExt_; }
  Size GetViewportExt() const { return viewportExt_; }
  Point LogicalToDevice(Point p) const;
  Point DeviceToLogical(Point p) const;

  // --- primitives ---
  void MoveTo(int x, int y) { position_ = {x, y}; }
  // A line from the current position to (x, y); the end pixel is not drawn.
  // The primitives answer whether they drew (a polyline needs two points).
  bool LineTo(int x, int y);
  // One polyline through the points with the current pen; its last point is not
  // drawn and inner points only once, so XOR pens leave no holes at the corners.
  bool Polyline(const std::vector<Point>& points);
  bool Polygon(const std::vector<Point>& points);
  // Outline with the pen, inside with the brush; right/bottom exclusive.
  bool Rectangle(int left, int top, int right, int bottom);
  bool Ellipse(int left, int top, int right, int bottom);
  // Fills with a brush, no outline; the current brush is not changed.
  void FillRect(const Rect& rect, const Brush& brush);
  void SetPixel(int x, int y, COLORREF color);
  // Text at (x, y) in the current font, colour, alignment and background mode.
  bool TextOut(int x, int y, const QString& text);
  // Width and height of text in the current font, in logical units.
  virtual Size GetTextExtent(const QString& text) = 0;
  // Copies w x h pixels of source starting at (sx, sy) to (x, y) with a raster
  // operation (SRCCOPY, NOTSRCCOPY, SRCINVERT, ...).
  bool BitBlt(int x, int y, int w, int h, const QImage& source, int sx, int sy, uint32_t rop);
  // The whole pixel area the context draws on, in logical units (a clip box).
  virtual Rect ClipBox() const = 0;

 protected:
  virtual void FontChanged() {}
  // Backends: points are logical; the state above is current.
  virtual void DoLine(Point from, Point to) = 0;
  virtual void DoPolyline(const std::vector<Point>& points) = 0;
  virtual void DoPolygon(const std::vector<Point>& points) = 0;
  virtual void DoRectangle(const Rect& rect) = 0;
  virtual void DoEllipse(const Rect& rect) = 0;
  virtual void DoFillRect(const Rect& rect, const Brush& brush) = 0;
  virtual void DoSetPixel(Point p, COLORREF color) = 0;
  virtual void DoTextOut(Point p, const QString& text) = 0;
  virtual void DoBitBlt(const Rect& dest, const QImage& source, Point sourceOrigin, uint32_t rop) = 0;

  Pen pen_;
  Brush brush_;
  LogFont font_;
  int rop2_ = R2_COPYPEN;
  COLORREF textColor_ = 0;
  COLORREF bkColor_ = RGB(255, 255, 255);
  int bkMode_ = OPAQUE;
  unsigned textAlign_ = TA_LEFT | TA_TOP;
  Point position_;
  int mapMode_ = MM_TEXT;
  Point windowOrg_;
  Point viewportOrg_;
  Size windowExt_{1, 1};
  Size viewportExt_{1, 1};

 private:
  void AdjustIsotropic();
  Size requestedViewportExt_{1, 1};  // before the isotropic adjustment
};

}  // namespace platform
