// Every icon is a side view facing right: rail, wheels, frame and body. The number
// picks the kind of vehicle by range, and within a range the body colour and one
// of three shapes, so that no two icons are alike.
#include "libs/locoicons/icon_painter.h"

#include <QPainter>
#include <QPolygon>

#include "libs/locoicons/piktora.h"

namespace piktora {
namespace {

// The values serve as indexes into StandardPalette(), so both must keep the same order: kLightGrey
// is 7, and entry 7 there is 192, 192, 192.
enum Colour {
  kBlack,
  kDarkRed,
  kDarkGreen,
  kOlive,
  kDarkBlue,
  kDarkMagenta,
  kDarkCyan,
  kLightGrey,
  kDarkGrey,
  kRed,
  kGreen,
  kYellow,
  kBlue,
  kMagenta,
  kCyan,
  kWhite
};

// Body colours of the variants; wheels, frames and windows use the others.
constexpr std::array<Colour, 11> kBodyColours = {
    kDarkRed, kDarkGreen, kOlive, kDarkBlue, kDarkMagenta, kDarkCyan, kDarkGrey, kRed, kBlue, kBlack, kGreen};

enum class Kind { SteamTender, SteamTank, Wagon, Diesel, Electric, Railcar };

// Both ends belong to the range.
struct Range {
  int first;
  int last;
  Kind kind;
};

// The ranges hold at most 11 colours x 3 shapes; 57, the icon of a new function
// car, falls among the wagons.
constexpr std::array<Range, 6> kRanges = {{{1, 30, Kind::SteamTender},
                                           {31, 50, Kind::SteamTank},
                                           {51, 80, Kind::Wagon},
                                           {81, 108, Kind::Diesel},
                                           {109, 140, Kind::Electric},
                                           {141, 165, Kind::Railcar}}};

// One icon in the making: the drawing methods paint into an image that starts fully transparent.
// image_ is declared before painter_, so the painter is destroyed first, while the image it draws
// on still exists.
class Canvas {
 public:
  Canvas() : image_(kIconSize, kIconSize, QImage::Format_ARGB32), painter_() {
    image_.fill(Qt::transparent);
    painter_.begin(&image_);
    // Smoothed edges would bring in blended shades outside the 16 palette colours.
    painter_.setRenderHint(QPainter::Antialiasing, false);
  }
  // Must be the last call on a canvas: it closes the painter before the image is handed out, and
  // the drawing methods need an open painter.
  QImage Finish() {
    painter_.end();
    return image_;
  }
  void Rect(int x, int y, int w, int h, Colour c) {
    painter_.fillRect(x, y, w, h, QColor(StandardPalette()[c]));
  }
  // Both end points are painted, unlike the far edge of Rect: a line from row 11 to row 21 covers
  // 11 rows. Pen width 0 is Qt's cosmetic pen, one pixel wide.
  void Line(int x1, int y1, int x2, int y2, Colour c) {
    painter_.setPen(QPen(QColor(StandardPalette()[c]), 0));
    painter_.drawLine(x1, y1, x2, y2);
  }
  // Pen and brush take the same colour, so the outline belongs to the filled area.
  void Polygon(const QPolygon& points, Colour c) {
    painter_.setPen(QPen(QColor(StandardPalette()[c]), 0));
    painter_.setBrush(QColor(StandardPalette()[c]));
    painter_.drawPolygon(points);
  }
  // A wheel of radius r around (cx, cy) with a light hub.
  void Wheel(int cx, int cy, int r) {
    painter_.setPen(QPen(QColor(StandardPalette()[kBlack]), 0));
    painter_.setBrush(QColor(StandardPalette()[kBlack]));
    painter_.drawEllipse(QPoint(cx, cy), r, r);
    Rect(cx, cy, 1, 1, kLightGrey);
  }
  void Rail() { Rect(0, 30, 32, 1, kDarkGrey); }

 private:
  QImage image_;
  QPainter painter_;
};

void SteamTender(Canvas& c, Colour body, int shape) {
  c.Rail();
  c.Rect(1, 21, 30, 2, kBlack);    // frame
  c.Rect(3, 14, 12, 7, body);      // boiler
  c.Rect(1, 14, 2, 7, kDarkGrey);  // smoke box door
  c.Rect(4, 9, 3, 5, kBlack);      // chimney
  c.Rect(9, 12, 3, 2, body);       // dome
  c.Rect(15, 8, 7, 13, body);      // cab
  c.Rect(14, 7, 9, 1, kBlack);     // cab roof
  c.Rect(17, 10, 3, 3, kCyan);     // cab window
  c.Rect(23, 13, 8, 8, body);      // tender
  c.Rect(24, 11, 6, 2, kBlack);    // coal
  // Shapes 0 to 2 give two to four driving wheels, at columns 4, 9, 14 and 19. The fourth reaches
  // column 21 and so stays clear of the tender wheel around column 25.
  const int driving = 2 + shape;
  for (int i = 0; i < driving; ++i)
    c.Wheel(4 + 5 * i, 26, 2);
  c.Wheel(25, 26, 2);
  c.Wheel(29, 26, 1);
}

void SteamTank(Canvas& c, Colour body, int shape) {
  c.Rail();
  c.Rect(1, 21, 30, 2, kBlack);
  c.Rect(3, 13, 17, 8, body);    // boiler
  // The black area goes down first and the body colour over it one pixel further in, which leaves
  // a thin black outline. In the other order the outline would cover the body colour.
  c.Rect(6, 16, 13, 5, kBlack);  // side tank lining
  c.Rect(7, 17, 11, 3, body);
  c.Rect(5, 8, 3, 5, kBlack);  // chimney
  c.Rect(20, 7, 7, 14, body);  // cab
  c.Rect(19, 6, 9, 1, kBlack);
  c.Rect(22, 9, 3, 3, kLightGrey);
  c.Rect(27, 11, 3, 10, body);  // coal bunker
  // The 20 numbers of this range reach only shapes 0 and 1, hence two or three driving wheels.
  const int driving = 2 + shape;
  for (int i = 0; i < driving; ++i)
    c.Wheel(5 + 5 * i, 26, 2);
  c.Wheel(28, 27, 1);
}

// Numbers 51 to 61 give the van, 62 to 72 the crane car and 73 to 80 the coach. Number 57 has
// offset 6, so it is a dark grey van.
void Wagon(Canvas& c, Colour body, int shape) {
  c.Rail();
  switch (shape) {
    case 0:  // covered goods van
      c.Rect(2, 10, 28, 12, body);
      c.Rect(1, 9, 30, 1, kDarkGrey);
      c.Line(13, 11, 13, 21, kBlack);
      c.Line(19, 11, 19, 21, kBlack);
      c.Line(13, 11, 19, 21, kBlack);
      c.Rect(1, 22, 30, 1, kBlack);
      c.Wheel(7, 26, 3);
      c.Wheel(24, 26, 3);
      break;
    case 1:  // crane car
      c.Rect(2, 19, 28, 3, body);
      c.Rect(5, 12, 10, 7, body);
      c.Rect(7, 14, 3, 2, kYellow);
      // Jib and rope share the point (29, 3), and the hook starts in row 12 where the rope ends,
      // so these three calls have to be moved together.
      c.Line(14, 13, 29, 3, kBlack);
      c.Line(29, 3, 29, 12, kBlack);
      c.Rect(28, 12, 3, 2, kBlack);
      c.Rect(1, 22, 30, 1, kBlack);
      c.Wheel(6, 26, 2);
      c.Wheel(11, 26, 2);
      c.Wheel(21, 26, 2);
      c.Wheel(26, 26, 2);
      break;
    default:  // passenger coach
      c.Rect(1, 9, 30, 13, body);
      c.Rect(1, 8, 30, 1, kLightGrey);
      // Five windows start at columns 3, 9, 15, 21 and 27; the last one ends at column 30, flush
      // with the body.
      for (int i = 0; i < 5; ++i)
        c.Rect(3 + 6 * i, 11, 4, 4, kLightGrey);
      c.Rect(1, 22, 30, 1, kBlack);
      c.Wheel(5, 26, 2);
      c.Wheel(10, 26, 2);
      c.Wheel(21, 26, 2);
      c.Wheel(26, 26, 2);
      break;
  }
}

void Diesel(Canvas& c, Colour body, int shape) {
  c.Rail();
  c.Rect(1, 21, 30, 2, kBlack);
  switch (shape) {
    case 0:  // road switcher: long hood and cab
      c.Rect(2, 12, 18, 9, body);
      c.Rect(20, 7, 9, 14, body);
      c.Rect(22, 9, 5, 4, kCyan);
      // The strokes stand at columns 4, 7, 10, 13 and 16, inside the hood that ends at column 19.
      for (int x = 4; x < 19; x += 3)
        c.Line(x, 14, x, 18, kBlack);
      break;
    case 1:  // cab at both ends
      c.Rect(1, 9, 30, 12, body);
      c.Rect(2, 11, 4, 4, kCyan);
      c.Rect(26, 11, 4, 4, kCyan);
      c.Rect(1, 17, 30, 2, kYellow);
      break;
    default:  // shunter
      c.Rect(5, 13, 15, 8, body);
      c.Rect(20, 8, 8, 13, body);
      c.Rect(22, 10, 4, 4, kLightGrey);
      c.Rect(8, 10, 2, 3, kBlack);
      break;
  }
  // The shunter's body is shorter, from column 5 to 27, so it gets three wheels at 9, 16 and 23 in
  // place of the two pairs.
  if (shape == 2) {
    for (int i = 0; i < 3; ++i)
      c.Wheel(9 + 7 * i, 26, 2);
  } else {
    c.Wheel(5, 26, 2);
    c.Wheel(10, 26, 2);
    c.Wheel(21, 26, 2);
    c.Wheel(26, 26, 2);
  }
}

// x is the middle column and roof the top row of the part it stands on. For x 9 and roof 9 the
// arms rise from (6, 8) and (12, 8) to meet at (9, 4), and the contact strip covers columns 6 to
// 12 of row 3.
void Pantograph(Canvas& c, int x, int roof) {
  c.Line(x - 3, roof - 1, x, roof - 5, kBlack);
  c.Line(x, roof - 5, x + 3, roof - 1, kBlack);
  c.Rect(x - 3, roof - 6, 7, 1, kBlack);
}

void Electric(Canvas& c, Colour body, int shape) {
  c.Rail();
  c.Rect(1, 21, 30, 2, kBlack);
  if (shape == 2) {  // articulated: centre cab, low hoods
    c.Rect(1, 14, 9, 7, body);
    c.Rect(22, 14, 9, 7, body);
    c.Rect(10, 9, 12, 12, body);
    c.Rect(12, 11, 3, 3, kCyan);
    c.Rect(17, 11, 3, 3, kCyan);
    Pantograph(c, 16, 9);
    for (int i = 0; i < 6; ++i)
      c.Wheel(3 + 5 * i, 26, 2);
    // The articulated type has its wheels already; going on would paint the long box body over its
    // hoods and cab.
    return;
  }
  c.Rect(1, 10, 30, 11, body);
  c.Rect(1, 9, 30, 1, kLightGrey);
  c.Rect(2, 12, 3, 4, kCyan);
  c.Rect(27, 12, 3, 4, kCyan);
  for (int x = 8; x < 25; x += 4)
    c.Rect(x, 12, 2, 3, kLightGrey);
  Pantograph(c, 9, 9);
  // The second pantograph is all that tells shape 1 from shape 0.
  if (shape == 1) Pantograph(c, 22, 9);
  c.Wheel(5, 26, 2);
  c.Wheel(10, 26, 2);
  c.Wheel(21, 26, 2);
  c.Wheel(26, 26, 2);
}

// The three shapes differ above row 21 only; the frame and wheels after the switch are common to
// all. The frame is one row high here, and the wheels sit one row higher than on the other
// vehicles.
void Railcar(Canvas& c, Colour body, int shape) {
  c.Rail();
  switch (shape) {
    case 0:
      c.Rect(0, 9, 32, 12, body);
      for (int i = 0; i < 6; ++i)
        c.Rect(1 + 5 * i, 11, 3, 4, kLightGrey);
      break;
    case 1:  // with a waist stripe and a roof unit
      c.Rect(0, 9, 32, 12, body);
      c.Rect(0, 16, 32, 2, kWhite);
      c.Rect(10, 6, 12, 3, kDarkGrey);
      for (int i = 0; i < 4; ++i)
        c.Rect(3 + 7 * i, 11, 5, 3, kLightGrey);
      break;
    default:  // streamlined nose
      c.Rect(0, 9, 24, 12, body);
      // The body rectangle ends at column 23, so the nose starting at column 24 joins it without a
      // gap. Its lower edge, row 20, is also the body's last row.
      c.Polygon(QPolygon({QPoint(24, 9), QPoint(31, 17), QPoint(31, 20), QPoint(24, 20)}), body);
      c.Rect(24, 11, 3, 3, kCyan);
      for (int i = 0; i < 4; ++i)
        c.Rect(2 + 5 * i, 11, 3, 3, kLightGrey);
      break;
  }
  c.Rect(0, 21, 32, 1, kBlack);
  c.Wheel(4, 25, 2);
  c.Wheel(9, 25, 2);
  c.Wheel(22, 25, 2);
  c.Wheel(27, 25, 2);
}

}  // namespace

// The table is built on the first call and lives until the program ends, so the reference stays
// valid.
const std::array<QRgb, 16>& StandardPalette() {
  static const std::array<QRgb, 16> palette = {
      qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
      qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
      qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
      qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
  return palette;
}

// The offset within the range is split by 11: the remainder picks the body colour, the quotient
// the shape. Number 95 has offset 14, which gives colour 3, dark blue, and shape 1, the diesel
// with a cab at both ends. A number outside all ranges falls through the loop to the null image.
QImage PaintIcon(int number) {
  for (const Range& range : kRanges) {
    if (number < range.first || number > range.last) continue;
    const int variant = number - range.first;
    const Colour body = kBodyColours[variant % kBodyColours.size()];
    const int shape = variant / static_cast<int>(kBodyColours.size());
    Canvas canvas;
    switch (range.kind) {
      case Kind::SteamTender:
        SteamTender(canvas, body, shape);
        break;
      case Kind::SteamTank:
        SteamTank(canvas, body, shape);
        break;
      case Kind::Wagon:
        Wagon(canvas, body, shape);
        break;
      case Kind::Diesel:
        Diesel(canvas, body, shape);
        break;
      case Kind::Electric:
        Electric(canvas, body, shape);
        break;
      case Kind::Railcar:
        Railcar(canvas, body, shape);
        break;
    }
    return canvas.Finish();
  }
  return QImage();
}

QImage PaintReserveIcon() {
  // A plain outline of a vehicle body with a cross: a placeholder picture.
  Canvas canvas;
  canvas.Rail();
  canvas.Rect(2, 10, 28, 12, kLightGrey);
  // The body covers columns 2 to 29 and rows 10 to 21, and a line includes both its ends, so the
  // cross runs exactly from corner to corner.
  canvas.Line(2, 10, 29, 21, kDarkGrey);
  canvas.Line(2, 21, 29, 10, kDarkGrey);
  canvas.Wheel(8, 26, 3);
  canvas.Wheel(23, 26, 3);
  return canvas.Finish();
}

}  // namespace piktora
