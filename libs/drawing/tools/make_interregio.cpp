// Draws the train picture of the drawing library at build time: six coaches in
// the grey, turquoise and blue of the regional express and an electric loco in
// red at the front, seen from the side on a white ground, in the 16 colours of
// the classic palette. Usage: make_interregio OUTPUT.png
#include <cstdio>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QVector>

namespace {

constexpr int kWidth = 2015;
constexpr int kHeight = 58;

const QVector<QRgb> kPalette = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};
const QColor kBlack(0, 0, 0), kDarkRed(128, 0, 0), kNavy(0, 0, 128), kTeal(0, 128, 128),
    kLightGrey(192, 192, 192), kGrey(128, 128, 128), kRed(255, 0, 0), kYellow(255, 255, 0), kBlue(0, 0, 255),
    kCyan(0, 255, 255), kWhite(255, 255, 255);

void Box(QPainter& p, int x, int y, int w, int h, const QColor& c) {
  p.fillRect(x, y, w, h, c);
}

void Wheel(QPainter& p, int cx) {
  p.setPen(kBlack);
  p.setBrush(kGrey);
  p.drawEllipse(cx - 5, 46, 10, 10);
  Box(p, cx - 1, 50, 3, 3, kBlack);  // the hub
}

void Bogie(QPainter& p, int cx) {
  Box(p, cx - 16, 44, 32, 5, kGrey);
  Box(p, cx - 14, 49, 28, 2, kBlack);
  Wheel(p, cx - 9);
  Wheel(p, cx + 9);
}

// A coach of width w from x: roof, body, window band with windows, doors at both ends.
void Coach(QPainter& p, int x, int w) {
  Box(p, x + 4, 7, w - 8, 3, kGrey);  // roof
  Box(p, x + 2, 9, w - 4, 2, kGrey);
  Box(p, x, 11, w, 32, kLightGrey);  // body
  Box(p, x, 15, w, 13, kTeal);       // window band
  Box(p, x, 31, w, 2, kBlue);        // stripe
  Box(p, x, 43, w, 2, kBlack);       // underframe
  // Doors near both ends, with their windows.
  for (int door : {x + 10, x + w - 24}) {
    p.setPen(kGrey);
    p.setBrush(Qt::NoBrush);
    p.drawRect(door, 13, 14, 29);
    Box(p, door + 3, 17, 9, 9, kNavy);
  }
  // Passenger windows between the doors.
  for (int wx = x + 36; wx + 20 <= x + w - 34; wx += 26) {
    Box(p, wx, 17, 20, 9, kNavy);
    Box(p, wx + 2, 18, 7, 2, kCyan);  // a glint
  }
  Bogie(p, x + 40);
  Bogie(p, x + w - 40);
  Box(p, x - 4, 35, 4, 3, kBlack);  // couplings
  Box(p, x + w, 35, 4, 3, kBlack);
}

// The loco from x with width w; its cab front is at the right.
void Loco(QPainter& p, int x, int w) {
  const int front = x + w - 1;
  // Pantograph on the roof.
  p.setPen(kBlack);
  p.drawLine(x + 60, 7, x + 80, 1);
  p.drawLine(x + 100, 7, x + 80, 1);
  p.drawLine(x + 70, 0, x + 90, 0);
  Box(p, x + 55, 7, 50, 2, kBlack);
  Box(p, x + 8, 8, w - 30, 3, kGrey);  // roof
  // Body with the sloping cab front.
  QPolygon body;
  body << QPoint(x, 11) << QPoint(front - 18, 11) << QPoint(front - 4, 18) << QPoint(front, 30)
       << QPoint(front, 43) << QPoint(x, 43);
  p.setPen(kRed);
  p.setBrush(kRed);
  p.drawPolygon(body);
  Box(p, x, 31, front - x - 1, 3, kWhite);  // the white stripe
  Box(p, x, 38, front - x, 5, kDarkRed);    // skirt
  // Cab windows at both ends, machine-room grilles between.
  QPolygon windscreen;
  windscreen << QPoint(front - 20, 14) << QPoint(front - 10, 14) << QPoint(front - 4, 24)
             << QPoint(front - 20, 24);
  p.setPen(kBlack);
  p.setBrush(kBlack);
  p.drawPolygon(windscreen);
  Box(p, front - 40, 15, 12, 10, kBlack);
  Box(p, x + 8, 15, 14, 10, kBlack);
  for (int gx = x + 34; gx < front - 56; gx += 22) {
    Box(p, gx, 16, 16, 9, kGrey);
    for (int ly = 17; ly < 25; ly += 2)
      Box(p, gx + 1, ly, 14, 1, kBlack);
  }
  Box(p, front - 3, 36, 3, 3, kYellow);  // headlight
  Box(p, x, 43, w, 2, kBlack);
  Bogie(p, x + 42);
  Bogie(p, x + w - 44);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "make_interregio OUTPUT.png\n");
    return 2;
  }
  QImage picture(kWidth, kHeight, QImage::Format_RGB32);
  picture.fill(kWhite);
  {
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, false);
    Box(p, 0, 57, kWidth, 1, kGrey);  // the rail
    constexpr int kCoach = 290;
    constexpr int kGap = 8;
    int x = 1;
    for (int i = 0; i < 6; ++i, x += kCoach + kGap)
      Coach(p, x, kCoach);
    Loco(p, x, kWidth - x);
  }
  const QImage indexed = picture.convertToFormat(QImage::Format_Indexed8, kPalette, Qt::ThresholdDither);
  if (!indexed.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "make_interregio: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
