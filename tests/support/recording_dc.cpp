/*
 * Each Do... method receives one drawing primitive, takes a snapshot of the current drawing state
 * from Base, adds its own geometry and appends the result to the list of calls. Nothing is
 * rendered, so a test compares coordinates and state instead of pixels. Text is measured by a
 * formula, which keeps results independent of the installed fonts.
 */
#include "tests/support/recording_dc.h"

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

// Copies the state by value, so selecting another pen or font later leaves recorded calls as they
// were. Fields that belong to one kind only keep their defaults until the caller sets them.
RecordingDC::Call RecordingDC::Base(Kind kind) const {
  Call c;
  c.kind = kind;
  c.pen = pen_;
  c.brush = brush_;
  c.rop2 = rop2_;
  c.textAlign = textAlign_;
  c.bkMode = bkMode_;
  c.font = font_;
  c.color = textColor_;
  return c;
}

// The height may be negative, hence the absolute value: at -20 three characters measure 30 x 20.
// The halving drops the remainder, so height 15 gives a width of 7.
Size RecordingDC::GetTextExtent(const QString& text) {
  const int h = font_.height == 0 ? 16 : std::abs(font_.height);
  const int w = font_.height == 0 ? 8 : h / 2;
  return {w * static_cast<int>(text.size()), h};
}

void RecordingDC::DoLine(Point from, Point to) {
  Call c = Base(Kind::Line);
  c.points = {from, to};
  calls_.push_back(std::move(c));
}

void RecordingDC::DoPolyline(const std::vector<Point>& points) {
  Call c = Base(Kind::Polyline);
  c.points = points;
  calls_.push_back(std::move(c));
}

void RecordingDC::DoPolygon(const std::vector<Point>& points) {
  Call c = Base(Kind::Polygon);
  c.points = points;
  calls_.push_back(std::move(c));
}

void RecordingDC::DoRectangle(const Rect& rect) {
  Call c = Base(Kind::Rectangle);
  c.points = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  calls_.push_back(std::move(c));
}

void RecordingDC::DoEllipse(const Rect& rect) {
  Call c = Base(Kind::Ellipse);
  c.points = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  calls_.push_back(std::move(c));
}

void RecordingDC::DoFillRect(const Rect& rect, const Brush& brush) {
  Call c = Base(Kind::FillRect);
  c.points = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  // The brush passed in replaces the selected one that Base has copied.
  c.brush = brush;
  calls_.push_back(std::move(c));
}

void RecordingDC::DoSetPixel(Point p, COLORREF color) {
  Call c = Base(Kind::SetPixel);
  c.points = {p};
  // Replaces the text colour from Base, as the field serves both kinds.
  c.color = color;
  calls_.push_back(std::move(c));
}

void RecordingDC::DoTextOut(Point p, const QString& text) {
  Call c = Base(Kind::TextOut);
  c.points = {p};
  c.text = text;
  calls_.push_back(std::move(c));
}

// The source picture is not kept; a test can check only the place, the origin and the raster
// operation.
void RecordingDC::DoBitBlt(const Rect& dest, const QImage& /*source*/, Point sourceOrigin, uint32_t rop) {
  Call c = Base(Kind::BitBlt);
  c.points = {{dest.left, dest.top}, {dest.right, dest.bottom}};
  c.sourceOrigin = sourceOrigin;
  c.rop = rop;
  calls_.push_back(std::move(c));
}

}  // namespace platform
