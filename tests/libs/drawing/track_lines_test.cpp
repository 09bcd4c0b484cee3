// The bands, the frame and the green mark, point by point and on an image.
#include <gtest/gtest.h>

#include "libs/drawing/veldrix.h"
#include "platform/image_dc.h"
#include "tests/support/recording_dc.h"

namespace {

using platform::Point;
using platform::RecordingDC;

constexpr platform::COLORREF kWhite = platform::RGB(255, 255, 255);
constexpr platform::COLORREF kBlack = platform::RGB(0, 0, 0);

// Repacks the pixel because QRgb holds red in the high colour byte and COLORREF in the low one;
// comparing the raw numbers would swap red and blue. Alpha is dropped.
platform::COLORREF PixelAt(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return platform::RGB(static_cast<uint8_t>(qRed(p)), static_cast<uint8_t>(qGreen(p)),
                       static_cast<uint8_t>(qBlue(p)));
}

// The drawing routines must leave the caller's pen, brush and raster mode alone.
void ExpectStateKept(const RecordingDC& dc, const platform::Pen& pen) {
  // The first three checks look at the state after the routine, the loop at the state during each
  // call, so switching pens and switching back is noticed too. The brush and raster mode are
  // compared with the defaults, so this suits only tests that leave those two untouched.
  EXPECT_EQ(dc.CurrentPen(), pen);
  EXPECT_EQ(dc.CurrentBrush(), platform::Brush{});
  EXPECT_EQ(dc.GetROP2(), platform::R2_COPYPEN);
  for (const auto& call : dc.Calls()) {
    EXPECT_EQ(call.pen, pen);
    EXPECT_EQ(call.rop2, platform::R2_COPYPEN);
  }
}

TEST(ElementFrame, IsOneClosedPolylineOfFivePoints) {
  RecordingDC dc;
  const platform::Pen pen{platform::PS_DOT, 1, platform::RGB(0, 0, 255)};
  dc.SelectPen(pen);
  // The arguments are both x values and then both y values, unlike the diagonals below, which take
  // point by point. The fifth point repeats the first, because a polyline does not close itself.
  EXPECT_TRUE(DRAWELEMENTFRAME(&dc, 10, 20, 5, 15));
  ASSERT_EQ(dc.Calls().size(), 1u);
  EXPECT_EQ(dc.Calls()[0].kind, RecordingDC::Kind::Polyline);
  EXPECT_EQ(dc.Calls()[0].points, (std::vector<Point>{{10, 5}, {20, 5}, {20, 15}, {10, 15}, {10, 5}}));
  ExpectStateKept(dc, pen);
}

TEST(Bands, HorizontalAndVerticalAreSixPointPolylines) {
  RecordingDC dc;
  const platform::Pen pen{platform::PS_SOLID, 1, platform::RGB(255, 0, 0)};
  dc.SelectPen(pen);
  EXPECT_TRUE(LINEHOR3(&dc, 4, 16, 10));
  EXPECT_TRUE(LINEVER3(&dc, 7, 2, 30));
  ASSERT_EQ(dc.Calls().size(), 2u);
  // One stroke runs along row y - 1, back along y + 1 and then through the middle: for y = 10
  // these are rows 9, 11 and 10.
  EXPECT_EQ(dc.Calls()[0].points,
            (std::vector<Point>{{4, 9}, {16, 9}, {16, 11}, {4, 11}, {4, 10}, {16, 10}}));
  EXPECT_EQ(dc.Calls()[1].points, (std::vector<Point>{{6, 2}, {6, 30}, {8, 30}, {8, 2}, {7, 2}, {7, 30}}));
  ExpectStateKept(dc, pen);
}

TEST(Bands, HorizontalBandCoversThreeFullRowsWhicheverEndComesFirst) {
  platform::ImageDC forward(30, 20), backward(30, 20);
  LINEHOR3(&forward, 5, 20, 10);
  LINEHOR3(&backward, 20, 5, 10);
  const QImage& a = forward.Image();
  EXPECT_EQ(a, backward.Image());
  // The scan goes one row and two columns beyond the band, so a line that is too thick or too long
  // fails as well. The end of the middle row at x = 20 also lies on the edge joining rows 9 and
  // 11, so it is black even if a polyline omits its last point.
  for (int y = 8; y <= 12; ++y)
    for (int x = 3; x <= 22; ++x) {
      const bool inBand = y >= 9 && y <= 11 && x >= 5 && x <= 20;
      EXPECT_EQ(PixelAt(a, x, y), inBand ? kBlack : kWhite) << x << "," << y;
    }

  platform::ImageDC vertical(20, 30);
  // The ends are given bottom first here. The band is columns 9 to 11, rows 4 to 25.
  LINEVER3(&vertical, 10, 25, 4);
  const QImage& v = vertical.Image();
  EXPECT_EQ(PixelAt(v, 9, 4), kBlack);
  EXPECT_EQ(PixelAt(v, 11, 25), kBlack);
  EXPECT_EQ(PixelAt(v, 10, 14), kBlack);
  EXPECT_EQ(PixelAt(v, 12, 14), kWhite);
  EXPECT_EQ(PixelAt(v, 10, 26), kWhite);
}

// One routine with the lines it must draw, in drawing order.
struct DiagonalCase {
  const char* name;
  bool (*routine)(platform::DeviceContext*, int16_t, int16_t, int16_t, int16_t);
  std::vector<std::pair<Point, Point>> lines;  // for (x1, y1) = (20, 20), (x2, y2) = (30, 30)
};

class Diagonals : public ::testing::TestWithParam<DiagonalCase> {};

TEST_P(Diagonals, DrawFourSingleLinesFromMoveAndLine) {
  const DiagonalCase& c = GetParam();
  RecordingDC dc;
  const platform::Pen pen{platform::PS_SOLID, 1, platform::RGB(0, 128, 0)};
  dc.SelectPen(pen);
  EXPECT_TRUE(c.routine(&dc, 20, 20, 30, 30));
  // Stops here on a wrong count, since the loop indexes the calls by the expected lines.
  ASSERT_EQ(dc.Calls().size(), c.lines.size());
  for (size_t i = 0; i < c.lines.size(); ++i) {
    EXPECT_EQ(dc.Calls()[i].kind, RecordingDC::Kind::Line) << i;
    EXPECT_EQ(dc.Calls()[i].points, (std::vector<Point>{c.lines[i].first, c.lines[i].second})) << i;
  }
  ExpectStateKept(dc, pen);
}

// Each routine has its own offsets. LINE2DIAG3 moves the start's x and the end's y by -2 to +1,
// from (18,20)-(30,28) to (21,20)-(30,31). The lambda names each instance after its routine; such
// names must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Routines, Diagonals,
    ::testing::Values(
        DiagonalCase{
            "LINE2DIAG3",
            LINE2DIAG3,
            {{{18, 20}, {30, 28}}, {{19, 20}, {30, 29}}, {{20, 20}, {30, 30}}, {{21, 20}, {30, 31}}}},
        DiagonalCase{
            "LINE3DIAG3",
            LINE3DIAG3,
            {{{20, 18}, {29, 29}}, {{20, 19}, {30, 29}}, {{20, 20}, {31, 29}}, {{20, 21}, {32, 29}}}},
        DiagonalCase{
            "LINE4DIAG3",
            LINE4DIAG3,
            {{{19, 21}, {30, 32}}, {{19, 20}, {30, 31}}, {{20, 20}, {30, 30}}, {{21, 20}, {30, 29}}}},
        DiagonalCase{
            "LINE5DIAG3",
            LINE5DIAG3,
            {{{20, 22}, {29, 31}}, {{20, 21}, {29, 30}}, {{20, 20}, {30, 30}}, {{20, 19}, {31, 30}}}}),
    [](const ::testing::TestParamInfo<DiagonalCase>& info) { return std::string(info.param.name); });

TEST(GreenPoint, XorMarkAppearsInLightGreenAndTheSecondCallRemovesIt) {
  platform::ImageDC dc(30, 30);
  // A separate copy, so that the marks drawn later cannot change it.
  const QImage before = dc.Image().copy();
  EXPECT_EQ(MARKGREENPOINT(&dc, 15, 15, 5), platform::R2_COPYPEN);
  const QImage& marked = dc.Image();
  // XOR of white with (127, 0, 127): 255 ^ 127 = 128 and 255 ^ 0 = 255, which gives (128, 255,
  // 128).
  EXPECT_EQ(PixelAt(marked, 15, 15), platform::RGB(128, 255, 128));
  EXPECT_EQ(PixelAt(marked, 10, 15), platform::RGB(128, 255, 128));
  EXPECT_EQ(PixelAt(marked, 15, 21), kWhite);
  EXPECT_EQ(PixelAt(marked, 9, 15), kWhite);
  // XOR with the same value twice restores the pixel, provided centre and radius are the same as
  // before.
  MARKGREENPOINT(&dc, 15, 15, 5);
  EXPECT_EQ(dc.Image(), before);
}

TEST(GreenPoint, RecordsTheEllipseAndRestoresTheCallersState) {
  RecordingDC dc;
  const platform::Pen pen{platform::PS_SOLID, 3, platform::RGB(1, 2, 3)};
  const platform::Brush brush{platform::BS_NULL, 0, 0};
  dc.SelectPen(pen);
  dc.SelectBrush(brush);
  // Pen, brush and mode all differ from the defaults and from what the mark uses, so a routine
  // that merely reset them to defaults would fail.
  dc.SetROP2(platform::R2_NOTXORPEN);
  EXPECT_EQ(MARKGREENPOINT(&dc, 40, 30, 4), platform::R2_NOTXORPEN);
  ASSERT_EQ(dc.Calls().size(), 1u);
  const auto& call = dc.Calls()[0];
  EXPECT_EQ(call.kind, RecordingDC::Kind::Ellipse);
  // The bounding box is the centre plus and minus the radius: 40 - 4 = 36 to 44, and 30 - 4 = 26
  // to 34.
  EXPECT_EQ(call.points, (std::vector<Point>{{36, 26}, {44, 34}}));
  EXPECT_EQ(call.pen, (platform::Pen{platform::PS_SOLID, 1, platform::RGB(127, 0, 127)}));
  EXPECT_EQ(call.brush.style, platform::BS_SOLID);
  EXPECT_EQ(call.brush.color, platform::RGB(127, 0, 127));
  EXPECT_EQ(call.rop2, platform::R2_XORPEN);
  EXPECT_EQ(dc.CurrentPen(), pen);
  EXPECT_EQ(dc.CurrentBrush(), brush);
  EXPECT_EQ(dc.GetROP2(), platform::R2_NOTXORPEN);
}

TEST(Routines, WithoutADeviceContextDrawNothing) {
  EXPECT_FALSE(LINEHOR3(nullptr, 0, 1, 2));
  EXPECT_FALSE(LINE3DIAG3(nullptr, 0, 1, 2, 3));
  EXPECT_FALSE(DRAWELEMENTFRAME(nullptr, 0, 1, 2, 3));
  // Zero cannot be mistaken for a previous mode, as the raster modes start at 1.
  EXPECT_EQ(MARKGREENPOINT(nullptr, 0, 0, 3), 0);
}

}  // namespace
