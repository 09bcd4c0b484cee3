#include "platform/painter_dc.h"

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

QColor ToQColor(COLORREF c) {
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The pixels of a thin line from a to b without b (Bresenham); appended to out.
// Visits the pixels of a thin line from a to b, the end pixel left out, so that a
// polyline's inner corners belong to the next segment only.
template <class Plot>
void ForEachLinePixel(Point a, Point b, const Plot& plot) {
  int dx = std::abs(b.x - a.x), sx = a.x < b.x ? 1 : -1;
  int dy = -std::abs(b.y - a.y), sy = a.y < b.y ? 1 : -1;
  int err = dx + dy;
  int x = a.x, y = a.y;
  while (x != b.x || y != b.y) {
    plot(x, y);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

void LinePixels(Point a, Point b, QList<QPoint>& out) {
  ForEachLinePixel(a, b, [&out](int x, int y) { out.append(QPoint(x, y)); });
}

// The run a horizontal or vertical segment covers, end pixel left out, as a
// rectangle one pixel thick.
QRect AxisRun(Point a, Point b) {
  if (a.y == b.y) return a.x < b.x ? QRect(a.x, a.y, b.x - a.x, 1) : QRect(b.x + 1, a.y, a.x - b.x, 1);
  return a.y < b.y ? QRect(a.x, a.y, 1, b.y - a.y) : QRect(a.x, b.y + 1, 1, a.y - b.y);
}

// Windows dash lengths of the styled one-pixel pens.
QList<qreal> DashPattern(int style) {
  switch (style) {
    case PS_DASH:
      return {18, 6};
    case PS_DOT:
      return {3, 3};
    case PS_DASHDOT:
      return {9, 6, 3, 6};
    case PS_DASHDOTDOT:
      return {9, 3, 3, 3, 3, 3};
    default:
      return {};
  }
}

QPainter::CompositionMode RasterModeOp(int rop2) {
  switch (rop2) {
    case R2_NOTMERGEPEN:
      return QPainter::RasterOp_NotSourceAndNotDestination;
    case R2_MASKNOTPEN:
      return QPainter::RasterOp_NotSourceAndDestination;
    case R2_NOTCOPYPEN:
      return QPainter::RasterOp_NotSource;
    case R2_MASKPENNOT:
      return QPainter::RasterOp_SourceAndNotDestination;
    case R2_NOT:
      return QPainter::RasterOp_NotDestination;
    case R2_XORPEN:
      return QPainter::RasterOp_SourceXorDestination;
    case R2_NOTMASKPEN:
      return QPainter::RasterOp_NotSourceOrNotDestination;
    case R2_MASKPEN:
      return QPainter::RasterOp_SourceAndDestination;
    case R2_NOTXORPEN:
      return QPainter::RasterOp_NotSourceXorDestination;
    case R2_MERGENOTPEN:
      return QPainter::RasterOp_NotSourceOrDestination;
    case R2_MERGEPENNOT:
      return QPainter::RasterOp_SourceOrNotDestination;
    case R2_MERGEPEN:
      return QPainter::RasterOp_SourceOrDestination;
    default:
      return QPainter::CompositionMode_SourceOver;
  }
}

Qt::BrushStyle HatchStyle(int hatch) {
  switch (hatch) {
    case HS_HORIZONTAL:
      return Qt::HorPattern;
    case HS_VERTICAL:
      return Qt::VerPattern;
    case HS_FDIAGONAL:
      return Qt::FDiagPattern;
    case HS_BDIAGONAL:
      return Qt::BDiagPattern;
    case HS_CROSS:
      return Qt::CrossPattern;
    case HS_DIAGCROSS:
      return Qt::DiagCrossPattern;
    default:
      return Qt::HorPattern;
  }
}

// The pixels a layer covers, as a region in y-x banded form (rows with the same
// spans merged), built without pixmaps so that it works without a GUI.
QRegion CoveredRegion(const QImage& layer) {
  std::vector<QRect> rects;
  std::vector<std::pair<int, int>> previous, current;
  size_t bandStart = 0;
  for (int y = 0; y < layer.height(); ++y) {
    current.clear();
    const auto* row = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
    for (int x = 0; x < layer.width();) {
      if (qAlpha(row[x]) == 0) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < layer.width() && qAlpha(row[x]) != 0)
        ++x;
      current.emplace_back(start, x - start);
    }
    if (!current.empty() && current == previous && y > 0) {
      for (size_t i = bandStart; i < rects.size(); ++i)
        rects[i].setBottom(y);
    } else {
      bandStart = rects.size();
      for (const auto& [start, length] : current)
        rects.emplace_back(start, y, length, 1);
    }
    previous.swap(current);
  }
  QRegion region;
  if (!rects.empty()) region.setRects(rects.data(), static_cast<int>(rects.size()));
  return region;
}

// Device pixel height of a font whose logical height is |h|, scaled by the mapping.
int ScaledHeight(int height, double scale) {
  if (height == 0) return 0;
  const int magnitude = std::max(1, static_cast<int>(std::lround(std::abs(height) * scale)));
  return height < 0 ? -magnitude : magnitude;
}

QFont FontForHeight(LogFont font, int height) {
  font.height = static_cast<int16_t>(std::clamp(height, -32767, 32767));
  return FontFromLogFont(font);
}

}  // namespace

PainterDC::PainterDC(QPainter& painter) : painter_(painter) {}

QFont PainterDC::DeviceFont() const {
  const double scale =
      std::abs(static_cast<double>(viewportExt_.cy) / (windowExt_.cy == 0 ? 1 : windowExt_.cy));
  return FontForHeight(font_, ScaledHeight(font_.height, scale));
}

void PainterDC::FontChanged() {}

// Draws a shape whose device pixels lie inside deviceBounds. The copy pen goes
// straight onto the device; the other raster modes first paint the shape into a
// layer so that every pixel is combined with the screen exactly once.
template <class Paint>
void PainterDC::Raster(const Rect& deviceBounds, const Paint& paint) {
  if (rop2_ == R2_NOP || deviceBounds.IsEmpty()) return;
  EnsureActive();
  painter_.save();
  painter_.setRenderHint(QPainter::Antialiasing, false);
  if (rop2_ == R2_COPYPEN) {
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    paint(painter_);
    painter_.restore();
    return;
  }
  const QRect bounds(deviceBounds.left, deviceBounds.top, deviceBounds.Width(), deviceBounds.Height());
  const QRect visible =
      bounds.intersected(QRect(QPoint(0, 0), QSize(painter_.device()->width(), painter_.device()->height())));
  if (visible.isEmpty()) {
    painter_.restore();
    return;
  }
  QImage layer(visible.size(), QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  {
    QPainter lp(&layer);
    lp.setRenderHint(QPainter::Antialiasing, false);
    lp.translate(-visible.topLeft());
    paint(lp);
  }
  QRegion shape = CoveredRegion(layer);
  shape.translate(visible.topLeft());
  painter_.setClipRegion(shape, painter_.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  if (rop2_ == R2_BLACK || rop2_ == R2_WHITE) {
    painter_.setCompositionMode(QPainter::CompositionMode_Source);
    painter_.fillRect(visible, rop2_ == R2_BLACK ? Qt::black : Qt::white);
  } else {
    painter_.setCompositionMode(RasterModeOp(rop2_));
    painter_.drawImage(visible.topLeft(), layer.convertToFormat(QImage::Format_RGB32));
  }
  painter_.restore();
}

namespace {

// Pen width on the device: width 0 is always one pixel; any other width is in logical
// units and scales with the mapping, so that a band of one-unit lines, the way tracks
// are drawn, stays solid when a page is printed larger than the screen shows it.
int DevicePenWidth(const Pen& pen, const Size& window, const Size& viewport) {
  if (pen.width <= 0) return 1;
  const double scale = std::abs(static_cast<double>(viewport.cx) / (window.cx == 0 ? 1 : window.cx));
  return std::max(1, static_cast<int>(std::lround(pen.width * scale)));
}

QPen MakeQPen(const Pen& pen, int deviceWidth) {
  if (pen.style == PS_NULL) return QPen(Qt::NoPen);
  QPen p(ToQColor(pen.color));
  p.setWidth(deviceWidth);
  p.setCapStyle(deviceWidth > 1 ? Qt::RoundCap : Qt::FlatCap);
  p.setJoinStyle(deviceWidth > 1 ? Qt::RoundJoin : Qt::MiterJoin);
  // Only one-pixel pens have styles; wider ones are solid, as on the old system.
  if (deviceWidth == 1 && pen.style != PS_SOLID) p.setDashPattern(DashPattern(pen.style));
  return p;
}

QBrush MakeQBrush(const Brush& brush) {
  switch (brush.style) {
    case BS_NULL:
      return QBrush(Qt::NoBrush);
    case BS_HATCHED:
      return QBrush(ToQColor(brush.color), HatchStyle(brush.hatch));
    default:
      return QBrush(ToQColor(brush.color));
  }
}

QPolygon ToQPolygon(const std::vector<Point>& points) {
  QPolygon poly;
  for (const Point& pt : points)
    poly << QPoint(pt.x, pt.y);
  return poly;
}

Rect BoundsOf(const std::vector<Point>& points, int margin) {
  Rect r{points.front().x, points.front().y, points.front().x, points.front().y};
  for (const Point& p : points) {
    r.left = std::min(r.left, p.x);
    r.top = std::min(r.top, p.y);
    r.right = std::max(r.right, p.x);
    r.bottom = std::max(r.bottom, p.y);
  }
  return {r.left - margin, r.top - margin, r.right + margin + 1, r.bottom + margin + 1};
}

}  // namespace

void PainterDC::DoLine(Point from, Point to) {
  DoPolyline({from, to});
}

void PainterDC::SetThinLineDrawing(ThinLines mode) {
  thinLines_ = mode;
}

void PainterDC::DoPolyline(const std::vector<Point>& logical) {
  if (pen_.style == PS_NULL || logical.empty()) return;
  std::vector<Point> points;
  points.reserve(logical.size());
  for (const Point& p : logical)
    points.push_back(LogicalToDevice(p));
  const int width = DevicePenWidth(pen_, windowExt_, viewportExt_);
  const bool thin = width == 1 && pen_.style == PS_SOLID;
  // A copy pen sets each pixel to the same colour however often it is drawn, so the
  // thin line may go into the image directly or as runs; the other raster modes
  // need every pixel exactly once and keep the layer.
  if (thin && rop2_ == R2_COPYPEN && thinLines_ == ThinLines::Fast && DrawThinIntoImage(points, pen_.color))
    return;
  const bool spans = thin && rop2_ == R2_COPYPEN && thinLines_ != ThinLines::ByPoints;
  const Pen pen = pen_;
  Raster(BoundsOf(points, width), [&](QPainter& p) {
    if (spans) {
      // Horizontal and vertical segments as filled runs, the others pixel by pixel.
      QList<QRect> runs;
      QList<QPoint> pixels;
      for (size_t i = 1; i < points.size(); ++i) {
        const Point a = points[i - 1], b = points[i];
        if (a.x == b.x || a.y == b.y) {
          const QRect run = AxisRun(a, b);
          if (!run.isEmpty()) runs.append(run);
        } else {
          LinePixels(a, b, pixels);
        }
      }
      if (!runs.isEmpty()) {
        p.setPen(Qt::NoPen);
        p.setBrush(ToQColor(pen.color));
        p.drawRects(runs.constData(), static_cast<int>(runs.size()));
      }
      if (!pixels.isEmpty()) {
        p.setPen(QPen(ToQColor(pen.color), 1));
        p.drawPoints(pixels.constData(), static_cast<int>(pixels.size()));
      }
      return;
    }
    if (thin) {
      // Pixel by pixel, so that the end points follow the old rules exactly.
      QList<QPoint> pixels;
      for (size_t i = 1; i < points.size(); ++i)
        LinePixels(points[i - 1], points[i], pixels);
      p.setPen(QPen(ToQColor(pen.color), 1));
      p.drawPoints(pixels.constData(), static_cast<int>(pixels.size()));
      return;
    }
    p.setPen(MakeQPen(pen, width));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(ToQPolygon(points));
  });
}

// Writes a thin copy-pen polyline straight into the pixels of the image the
// painter draws on. Only where that gives what the painter would: a plain 32-bit
// image, no scaling, no opacity, at most one clip rectangle. Answers false when
// the painter has to draw it.
bool PainterDC::DrawThinIntoImage(const std::vector<Point>& points, COLORREF color) {
  EnsureActive();
  QPaintDevice* device = painter_.device();
  if (!painter_.isActive() || device == nullptr || device->devType() != QInternal::Image) return false;
  if (painter_.paintEngine() == nullptr || painter_.paintEngine()->type() != QPaintEngine::Raster)
    return false;
  auto* image = static_cast<QImage*>(device);
  const QImage::Format format = image->format();
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
      format != QImage::Format_ARGB32_Premultiplied)
    return false;
  // A shared image would be copied on write, away from the painter's pixels.
  if (!image->isDetached() || image->devicePixelRatio() != 1.0 || painter_.opacity() != 1.0) return false;
  const QTransform transform = painter_.combinedTransform();
  if (transform.type() > QTransform::TxTranslate) return false;
  const int offsetX = static_cast<int>(transform.dx());
  const int offsetY = static_cast<int>(transform.dy());
  if (offsetX != transform.dx() || offsetY != transform.dy()) return false;
  QRect clip(0, 0, image->width(), image->height());
  if (painter_.hasClipping()) {
    const QRegion region = painter_.clipRegion().translated(offsetX, offsetY);
    if (region.rectCount() > 1) return false;
    clip &= region.boundingRect();
  }
  if (clip.isEmpty()) return true;

  const QRgb value = qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
  uchar* const bits = image->bits();
  const qsizetype stride = image->bytesPerLine();
  const auto row = [&](int y) { return reinterpret_cast<QRgb*>(bits + stride * y); };
  const int left = clip.left(), right = clip.right(), top = clip.top(), bottom = clip.bottom();
  for (size_t i = 1; i < points.size(); ++i) {
    const Point a{points[i - 1].x + offsetX, points[i - 1].y + offsetY};
    const Point b{points[i].x + offsetX, points[i].y + offsetY};
    if (a.x == b.x || a.y == b.y) {
      const QRect run = AxisRun(a, b) & clip;
      if (run.isEmpty()) continue;
      if (run.height() == 1) {
        std::fill_n(row(run.top()) + run.left(), run.width(), value);
      } else {
        for (int y = run.top(); y <= run.bottom(); ++y)
          row(y)[run.left()] = value;
      }
      continue;
    }
    // Lines wholly beyond one side of the clip leave no pixel.
    if (std::max(a.x, b.x) < left || std::min(a.x, b.x) > right || std::max(a.y, b.y) < top ||
        std::min(a.y, b.y) > bottom)
      continue;
    ForEachLinePixel(a, b, [&](int x, int y) {
      if (x >= left && x <= right && y >= top && y <= bottom) row(y)[x] = value;
    });
  }
  return true;
}

void PainterDC::DoPolygon(const std::vector<Point>& logical) {
  std::vector<Point> points;
  for (const Point& p : logical)
    points.push_back(LogicalToDevice(p));
  const int width = DevicePenWidth(pen_, windowExt_, viewportExt_);
  const Pen pen = pen_;
  const Brush brush = brush_;
  const bool opaqueHatch = brush.style == BS_HATCHED && bkMode_ == OPAQUE;
  const COLORREF bk = bkColor_;
  Raster(BoundsOf(points, width), [&](QPainter& p) {
    const QPolygon poly = ToQPolygon(points);
    if (opaqueHatch) {
      p.setPen(Qt::NoPen);
      p.setBrush(ToQColor(bk));
      p.drawPolygon(poly, Qt::OddEvenFill);
    }
    p.setPen(MakeQPen(pen, width));
    p.setBrush(MakeQBrush(brush));
    p.drawPolygon(poly, Qt::OddEvenFill);
  });
}

namespace {

// A Windows rectangle (right/bottom exclusive) as the QRect whose aliased outline
// covers the same pixels.
QRect OutlineRect(Point a, Point b) {
  const int left = std::min(a.x, b.x), right = std::max(a.x, b.x);
  const int top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
  return QRect(left, top, std::max(0, right - left - 1), std::max(0, bottom - top - 1));
}

// The device pixels an outline drawn with a pen `width` wide may touch.
Rect OutlineBounds(const QRect& r, int width) {
  return {r.left() - width, r.top() - width, r.right() + width + 2, r.bottom() + width + 2};
}

// The pixels a Windows rectangle between two device corners fills (right and bottom
// exclusive), in either order of the corners.
QRect FilledArea(Point a, Point b) {
  return QRect(QPoint(std::min(a.x, b.x), std::min(a.y, b.y)),
               QPoint(std::max(a.x, b.x) - 1, std::max(a.y, b.y) - 1));
}

}  // namespace

void PainterDC::DoRectangle(const Rect& rect) {
  const QRect r =
      OutlineRect(LogicalToDevice({rect.left, rect.top}), LogicalToDevice({rect.right, rect.bottom}));
  const int width = DevicePenWidth(pen_, windowExt_, viewportExt_);
  const Pen pen = pen_;
  const Brush brush = brush_;
  const bool opaqueHatch = brush.style == BS_HATCHED && bkMode_ == OPAQUE;
  const COLORREF bk = bkColor_;
  Raster(OutlineBounds(r, width), [&](QPainter& p) {
    if (opaqueHatch) p.fillRect(r, ToQColor(bk));
    p.setPen(MakeQPen(pen, width));
    p.setBrush(MakeQBrush(brush));
    p.drawRect(r);
  });
}

void PainterDC::DoEllipse(const Rect& rect) {
  const QRect r =
      OutlineRect(LogicalToDevice({rect.left, rect.top}), LogicalToDevice({rect.right, rect.bottom}));
  const int width = DevicePenWidth(pen_, windowExt_, viewportExt_);
  const Pen pen = pen_;
  const Brush brush = brush_;
  Raster(OutlineBounds(r, width), [&](QPainter& p) {
    p.setPen(MakeQPen(pen, width));
    p.setBrush(MakeQBrush(brush));
    p.drawEllipse(r);
  });
}

void PainterDC::DoFillRect(const Rect& rect, const Brush& brush) {
  if (brush.style == BS_NULL) return;
  const QRect r =
      FilledArea(LogicalToDevice({rect.left, rect.top}), LogicalToDevice({rect.right, rect.bottom}));
  if (r.isEmpty()) return;
  EnsureActive();
  painter_.save();
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (brush.style == BS_HATCHED && bkMode_ == OPAQUE) painter_.fillRect(r, ToQColor(bkColor_));
  painter_.fillRect(r, MakeQBrush(brush));
  painter_.restore();
}

void PainterDC::DoSetPixel(Point logical, COLORREF color) {
  const Point p = LogicalToDevice(logical);
  EnsureActive();
  painter_.save();
  painter_.setCompositionMode(QPainter::CompositionMode_Source);
  painter_.fillRect(QRect(p.x, p.y, 1, 1), ToQColor(color));
  painter_.restore();
}

Size PainterDC::GetTextExtent(const QString& text) {
  EnsureActive();
  const QFontMetrics m(FontFromLogFont(font_), painter_.device());
  return {m.horizontalAdvance(text), m.ascent() + m.descent()};
}

void PainterDC::DoTextOut(Point logical, const QString& text) {
  if (text.isEmpty()) return;
  const Point p = LogicalToDevice(logical);
  EnsureActive();
  const QFont font = DeviceFont();
  const QFontMetrics m(font, painter_.device());
  const int width = m.horizontalAdvance(text);
  const int height = m.ascent() + m.descent();
  // Offsets of the text cell's top-left from the reference point.
  int dx = 0;
  switch (textAlign_ & TA_CENTER) {
    case TA_RIGHT:
      dx = -width;
      break;
    case TA_CENTER:
      dx = -width / 2;
      break;
    default:
      break;
  }
  int dy = 0;
  switch (textAlign_ & TA_BASELINE) {
    case TA_BOTTOM:
      dy = -height;
      break;
    case TA_BASELINE:
      dy = -m.ascent();
      break;
    default:
      break;
  }
  painter_.save();
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_.translate(p.x, p.y);
  // Escapement is in tenths of a degree, counter-clockwise on the screen.
  if (font_.escapement != 0) painter_.rotate(-font_.escapement / 10.0);
  const QRect cell(dx, dy, width, height);
  if (bkMode_ == OPAQUE) painter_.fillRect(cell, ToQColor(bkColor_));
  painter_.setFont(font);
  painter_.setPen(ToQColor(textColor_));
  painter_.drawText(QPoint(dx, dy + m.ascent()), text);
  painter_.restore();
}

namespace {

QPainter::CompositionMode BlitOp(uint32_t rop) {
  switch (rop) {
    case NOTSRCCOPY:
      return QPainter::RasterOp_NotSource;
    case SRCINVERT:
      return QPainter::RasterOp_SourceXorDestination;
    case SRCAND:
      return QPainter::RasterOp_SourceAndDestination;
    case SRCPAINT:
      return QPainter::RasterOp_SourceOrDestination;
    case SRCERASE:
      return QPainter::RasterOp_SourceAndNotDestination;
    case NOTSRCERASE:
      return QPainter::RasterOp_NotSourceAndNotDestination;
    case MERGEPAINT:
      return QPainter::RasterOp_NotSourceOrDestination;
    default:
      return QPainter::CompositionMode_Source;
  }
}

}  // namespace

void PainterDC::DoBitBlt(const Rect& dest, const QImage& source, Point sourceOrigin, uint32_t rop) {
  const QRect target =
      FilledArea(LogicalToDevice({dest.left, dest.top}), LogicalToDevice({dest.right, dest.bottom}));
  if (target.isEmpty()) return;
  EnsureActive();
  painter_.save();
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
  if (rop == DSTINVERT || rop == BLACKNESS || rop == WHITENESS) {
    painter_.setCompositionMode(rop == DSTINVERT ? QPainter::RasterOp_NotDestination
                                                 : QPainter::CompositionMode_Source);
    painter_.fillRect(target, rop == WHITENESS ? Qt::white : Qt::black);
    painter_.restore();
    return;
  }
  // Only the part of the asked area that the source has is copied.
  const QRect asked(sourceOrigin.x, sourceOrigin.y, dest.Width(), dest.Height());
  const QRect have = asked.intersected(source.rect());
  if (have.isEmpty()) {
    painter_.restore();
    return;
  }
  const double fx = static_cast<double>(target.width()) / dest.Width();
  const double fy = static_cast<double>(target.height()) / dest.Height();
  const QRect part(target.left() + static_cast<int>(std::lround((have.left() - asked.left()) * fx)),
                   target.top() + static_cast<int>(std::lround((have.top() - asked.top()) * fy)),
                   static_cast<int>(std::lround(have.width() * fx)),
                   static_cast<int>(std::lround(have.height() * fy)));
  // Bitmaps have no alpha: an opaque copy of the pixels is what gets combined.
  const QImage pixels = source.copy(have).convertToFormat(QImage::Format_RGB32);
  painter_.setCompositionMode(BlitOp(rop));
  painter_.drawImage(part, pixels);
  painter_.restore();
}

Rect PainterDC::ClipBox() const {
  // An image context may have ended its painter to hand out the picture.
  const_cast<PainterDC*>(this)->EnsureActive();
  QRect device(0, 0, painter_.device() ? painter_.device()->width() : 0,
               painter_.device() ? painter_.device()->height() : 0);
  if (painter_.isActive() && painter_.hasClipping())
    device = device.intersected(painter_.clipBoundingRect().toAlignedRect());
  const Point a = DeviceToLogical({device.left(), device.top()});
  const Point b = DeviceToLogical({device.left() + device.width(), device.top() + device.height()});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace platform
