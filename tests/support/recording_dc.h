#pragma once
// A device context for tests: it keeps every primitive with the state it was drawn
// in, so a test checks a drawing point by point.
#include <vector>

#include <QString>

#include "platform/gdi.h"

namespace platform {

// Keeps every primitive with the state it was drawn in.
class RecordingDC : public DeviceContext {
 public:
  enum class Kind { Line, Polyline, Polygon, Rectangle, Ellipse, FillRect, SetPixel, TextOut, BitBlt };
  struct Call {
    Kind kind;
    std::vector<Point>
        points;  // Line: from, to; Polyline/Polygon: the points; Rect kinds: top-left, bottom-right
    Pen pen;
    Brush brush;
    int rop2 = R2_COPYPEN;
    uint32_t rop = 0;    // BitBlt
    Point sourceOrigin;  // BitBlt
    QString text;        // TextOut
    COLORREF color = 0;  // SetPixel colour, TextOut text colour
    unsigned textAlign = 0;
    int bkMode = OPAQUE;
    LogFont font;
  };
  explicit RecordingDC(Rect clip = {0, 0, 4096, 4096}) : clip_(clip) {}
  const std::vector<Call>& Calls() const { return calls_; }
  void Clear() { calls_.clear(); }
  // Text extent with a fixed cell: 0.5 x |height| wide per character, |height| high
  // (8 x 16 when the font has no height); deterministic for tests.
  Size GetTextExtent(const QString& text) override;
  Rect ClipBox() const override { return clip_; }

 protected:
  void DoLine(Point from, Point to) override;
  void DoPolyline(const std::vector<Point>& points) override;
  void DoPolygon(const std::vector<Point>& points) override;
  void DoRectangle(const Rect& rect) override;
  void DoEllipse(const Rect& rect) override;
  void DoFillRect(const Rect& rect, const Brush& brush) override;
  void DoSetPixel(Point p, COLORREF color) override;
  void DoTextOut(Point p, const QString& text) override;
  void DoBitBlt(const Rect& dest, const QImage& source, Point sourceOrigin, uint32_t rop) override;

 private:
  Call Base(Kind kind) const;
  std::vector<Call> calls_;
  Rect clip_;
};

}  // namespace platform
