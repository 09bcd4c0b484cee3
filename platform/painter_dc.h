#pragma once
// A device context that draws through a QPainter.
#include <QFont>

#include "platform/gdi.h"

class QPainter;

namespace platform {

// Draws through a QPainter that the caller owns (begun on a widget, image or printer).
class PainterDC : public DeviceContext {
 public:
  explicit PainterDC(QPainter& painter);
  Size GetTextExtent(const QString& text) override;
  Rect ClipBox() const override;
  // How thin solid copy-pen lines are drawn: Fast writes them straight into the
  // pixels of an image where it can (filled runs elsewhere), Spans always as filled
  // runs through the painter, ByPoints pixel by pixel. All three give the same
  // pixels; the slower ones stay to check the faster against.
  enum class ThinLines { Fast, Spans, ByPoints };
  void SetThinLineDrawing(ThinLines mode);

 protected:
  void FontChanged() override;
  void DoLine(Point from, Point to) override;
  void DoPolyline(const std::vector<Point>& points) override;
  void DoPolygon(const std::vector<Point>& points) override;
  void DoRectangle(const Rect& rect) override;
  void DoEllipse(const Rect& rect) override;
  void DoFillRect(const Rect& rect, const Brush& brush) override;
  void DoSetPixel(Point p, COLORREF color) override;
  void DoTextOut(Point p, const QString& text) override;
  void DoBitBlt(const Rect& dest, const QImage& source, Point sourceOrigin, uint32_t rop) override;
  // Makes the painter ready to draw (an image context begins it again after Image()).
  virtual void EnsureActive() {}

 private:
  template <class Paint>
  void Raster(const Rect& deviceBounds, const Paint& paint);
  bool DrawThinIntoImage(const std::vector<Point>& devicePoints, COLORREF color);
  QFont DeviceFont() const;
  QPainter& painter_;
  ThinLines thinLines_ = ThinLines::Fast;
};

}  // namespace platform
