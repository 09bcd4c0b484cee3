// The device contexts: pixel rules of lines and raster modes, bitmap copies,
// isotropic mapping, text alignment, the logical font record and the recording.
#include <cstring>

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>

#include "platform/bitmap_resources.h"
#include "platform/gdi.h"
#include "platform/image_dc.h"
#include "tests/support/gui_application.h"
#include "tests/support/recording_dc.h"

namespace platform {
namespace {

// Checks the device contexts by what comes out of them: an ImageDC is drawn on and its image read
// back pixel by pixel, a RecordingDC is asked for its mapping or its list of calls, and a LogFont
// is compared with its raw bytes. PixelAt turns an image pixel into a COLORREF, dropping alpha,
// and CountPixels and InkBounds build on it. Where a few exact pixels are paired with a total
// count, the count catches stray ink that the single checks would miss. No context is shared
// between tests, and the tests that need Qt fonts call guitest::EnsureGuiApplication() first.
COLORREF PixelAt(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return RGB(static_cast<uint8_t>(qRed(p)), static_cast<uint8_t>(qGreen(p)), static_cast<uint8_t>(qBlue(p)));
}

// The match is exact in all three channels, so a blended edge pixel that is off by one is not
// counted.
int CountPixels(const QImage& image, COLORREF colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      n += PixelAt(image, x, y) == colour;
  return n;
}

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

TEST(ImageDC, ThinLinesLeaveOutTheirEndPixel) {
  ImageDC dc(20, 20);
  dc.MoveTo(2, 5);
  EXPECT_TRUE(dc.LineTo(8, 5));
  dc.MoveTo(10, 2);
  dc.LineTo(14, 6);  // a diagonal
  // The horizontal line must ink x 2 to 7 and leave 8 white; the diagonal inks (10, 2) to (13, 5)
  // and leaves (14, 6) white.
  const QImage& image = dc.Image();
  for (int x = 2; x < 8; ++x)
    EXPECT_EQ(PixelAt(image, x, 5), kBlack) << x;
  EXPECT_EQ(PixelAt(image, 8, 5), kWhite);
  EXPECT_EQ(PixelAt(image, 1, 5), kWhite);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(PixelAt(image, 10 + i, 2 + i), kBlack) << i;
  EXPECT_EQ(PixelAt(image, 14, 6), kWhite);
  EXPECT_EQ(CountPixels(image, kBlack), 6 + 4);
  // The position still moves to the end point that was left white, so a following LineTo would ink
  // it as its own start.
  EXPECT_EQ(dc.CurrentPosition(), (Point{14, 6}));
}

TEST(ImageDC, XorPenTwiceRestoresAndGivesTheGreenMark) {
  ImageDC dc(40, 40);
  // Each channel is XORed with the white ground: 255 ^ 127 = 128 and 255 ^ 0 = 255, hence (128,
  // 255, 128). Pen and brush share one colour so that outline and inside come out alike.
  dc.SelectPen({PS_SOLID, 1, RGB(127, 0, 127)});
  dc.SelectBrush({BS_SOLID, RGB(127, 0, 127)});
  // SetROP2 hands back the mode it replaces, which also pins down R2_COPYPEN as the mode of a new
  // context.
  EXPECT_EQ(dc.SetROP2(R2_XORPEN), R2_COPYPEN);
  dc.Ellipse(10, 10, 30, 30);
  // The deep copy keeps the first result apart from the second ellipse drawn below.
  QImage once = dc.Image().copy();
  // The disc is light green throughout: outline and inside are combined once each.
  EXPECT_EQ(PixelAt(once, 20, 20), RGB(128, 255, 128));
  EXPECT_EQ(PixelAt(once, 10, 20), RGB(128, 255, 128));  // on the outline
  EXPECT_EQ(PixelAt(once, 5, 5), kWhite);
  // The two counts must fill the whole image: an antialiased edge would leave blends that belong
  // to neither.
  EXPECT_EQ(CountPixels(once, kWhite) + CountPixels(once, RGB(128, 255, 128)), 40 * 40);
  dc.Ellipse(10, 10, 30, 30);
  // XOR undoes itself, 128 ^ 127 = 255, but only if the second ellipse touches exactly the same
  // pixels as the first.
  EXPECT_EQ(CountPixels(dc.Image(), kWhite), 40 * 40);
}

TEST(ImageDC, XorPolylineCornersAreDrawnOnce) {
  // A closed XOR outline must not lose its corner pixels by drawing them twice.
  ImageDC dc(20, 20);
  dc.SetROP2(R2_XORPEN);
  // White XOR white is black, and a pixel hit a second time turns white again, so a double drawing
  // shows up as a gap.
  dc.SelectPen({PS_SOLID, 1, kWhite});
  dc.Polyline({{2, 2}, {10, 2}, {10, 10}, {2, 10}, {2, 2}});
  const QImage& image = dc.Image();
  EXPECT_EQ(PixelAt(image, 2, 2), kBlack);
  EXPECT_EQ(PixelAt(image, 10, 2), kBlack);
  EXPECT_EQ(PixelAt(image, 10, 10), kBlack);
  EXPECT_EQ(PixelAt(image, 2, 10), kBlack);
  // Four sides of 8 pixels: each leaves out its end corner, which the next side draws as its
  // start, and the last side ends on the first point.
  EXPECT_EQ(CountPixels(image, kBlack), 32);
}

// One row of the raster table: the ground is filled with screen, a line is drawn in pen, and
// result is the colour expected where they meet.
struct RasterCase {
  int mode;
  COLORREF pen;
  COLORREF screen;
  COLORREF result;
};

class RasterModes : public ::testing::TestWithParam<RasterCase> {};

TEST_P(RasterModes, CombinePenAndScreen) {
  const RasterCase& c = GetParam();
  ImageDC dc(8, 4, c.screen);
  dc.SetROP2(c.mode);
  dc.SelectPen({PS_SOLID, 1, c.pen});
  dc.MoveTo(1, 1);
  // The line covers x 1 to 5 in row 1, so (3, 1) lies well inside it and (3, 2) just below.
  dc.LineTo(6, 1);
  EXPECT_EQ(PixelAt(dc.Image(), 3, 1), c.result);
  EXPECT_EQ(PixelAt(dc.Image(), 3, 2), c.screen);  // untouched beside the line
}

// The modes work bit by bit on each channel. R2_MASKPEN ANDs, 0xF0 & 0x3C = 0x30; R2_MERGEPEN ORs,
// 0xF0 | 0x0C = 0xFC; R2_NOT ignores the pen and inverts the screen, 255 - 16 = 239. R2_NOTXORPEN
// on white gives the pen's own colour back: 127 ^ 255 = 128, inverted 127.
INSTANTIATE_TEST_SUITE_P(
    Modes, RasterModes,
    ::testing::Values(
        RasterCase{R2_COPYPEN, RGB(10, 20, 30), kWhite, RGB(10, 20, 30)},
        RasterCase{R2_XORPEN, RGB(127, 0, 127), kWhite, RGB(128, 255, 128)},
        RasterCase{R2_NOTXORPEN, RGB(127, 0, 127), kWhite, RGB(127, 0, 127)},
        RasterCase{R2_NOT, RGB(10, 20, 30), RGB(0, 255, 16), RGB(255, 0, 239)},
        RasterCase{R2_NOTCOPYPEN, RGB(0, 255, 16), kWhite, RGB(255, 0, 239)},
        RasterCase{R2_MASKPEN, RGB(0xF0, 0x0F, 0xFF), RGB(0x3C, 0xFF, 0x00), RGB(0x30, 0x0F, 0x00)},
        RasterCase{R2_MERGEPEN, RGB(0xF0, 0x0F, 0x00), RGB(0x0C, 0x00, 0x11), RGB(0xFC, 0x0F, 0x11)},
        RasterCase{R2_BLACK, RGB(200, 200, 200), kWhite, kBlack},
        RasterCase{R2_WHITE, RGB(20, 20, 20), kBlack, kWhite},
        RasterCase{R2_NOP, kBlack, RGB(1, 2, 3), RGB(1, 2, 3)}));

TEST(ImageDC, BitmapCopiesWithRasterOperations) {
  QImage source(4, 2, QImage::Format_RGB32);
  source.fill(QColor(10, 200, 30));
  // The one white pixel marks the bitmap's origin, so a shifted or mirrored copy would be noticed.
  source.setPixel(0, 0, qRgb(255, 255, 255));
  ImageDC dc(10, 10, RGB(0, 0, 255));

  EXPECT_TRUE(dc.BitBlt(1, 1, 4, 2, source, 0, 0, SRCCOPY));
  EXPECT_EQ(PixelAt(dc.Image(), 1, 1), kWhite);
  EXPECT_EQ(PixelAt(dc.Image(), 2, 1), RGB(10, 200, 30));
  EXPECT_EQ(PixelAt(dc.Image(), 5, 1), RGB(0, 0, 255));  // beyond the width

  dc.BitBlt(1, 5, 4, 2, source, 0, 0, NOTSRCCOPY);
  EXPECT_EQ(PixelAt(dc.Image(), 1, 5), kBlack);
  // Target (2, 6) takes source pixel (1, 1), inverted per channel: 255 - 10 = 245, 255 - 200 = 55,
  // 255 - 30 = 225.
  EXPECT_EQ(PixelAt(dc.Image(), 2, 6), RGB(245, 55, 225));

  // Source x offset: the copy starts in the middle of the bitmap.
  dc.BitBlt(6, 8, 2, 1, source, 2, 0, SRCCOPY);
  EXPECT_EQ(PixelAt(dc.Image(), 6, 8), RGB(10, 200, 30));

  // This depends on the first copy still standing at (1, 1): SRCINVERT XORs source with target,
  // and equal values give 0. The copies in between touch only rows 5, 6 and 8.
  dc.BitBlt(1, 1, 4, 2, source, 0, 0, SRCINVERT);  // the same bitmap again: black
  EXPECT_EQ(PixelAt(dc.Image(), 1, 1), kBlack);
  EXPECT_EQ(PixelAt(dc.Image(), 3, 2), kBlack);

  // DSTINVERT works on the target alone, so a null image is accepted; the blue ground (0, 0, 255)
  // becomes (255, 255, 0).
  dc.BitBlt(0, 0, 10, 10, QImage(), 0, 0, DSTINVERT);
  EXPECT_EQ(PixelAt(dc.Image(), 9, 9), RGB(255, 255, 0));
  // SRCCOPY does need a source, so the same null image makes the call report failure.
  EXPECT_FALSE(dc.BitBlt(0, 0, 3, 3, QImage(), 0, 0, SRCCOPY));
}

TEST(ImageDC, CopyAreaBeyondTheSourceIsLeftAlone) {
  QImage source(3, 3, QImage::Format_RGB32);
  source.fill(Qt::black);
  ImageDC dc(10, 10);
  // From offset (1, 1) only 2 by 2 pixels of the 3 by 3 source remain, so 4 pixels turn black
  // although 8 by 8 were asked for.
  dc.BitBlt(0, 0, 8, 8, source, 1, 1, SRCCOPY);
  EXPECT_EQ(PixelAt(dc.Image(), 1, 1), kBlack);
  EXPECT_EQ(PixelAt(dc.Image(), 2, 2), kWhite);
  EXPECT_EQ(CountPixels(dc.Image(), kBlack), 4);
}

TEST(ImageDC, RectangleCoversLeftToRightMinusOne) {
  ImageDC dc(20, 20);
  dc.SelectPen({PS_SOLID, 1, kBlack});
  dc.SelectBrush({BS_SOLID, RGB(255, 0, 0)});
  // The right and bottom edges are exclusive: the rectangle covers x 2 to 6 and y 3 to 8, border
  // included.
  dc.Rectangle(2, 3, 7, 9);
  const QImage& image = dc.Image();
  EXPECT_EQ(PixelAt(image, 2, 3), kBlack);
  EXPECT_EQ(PixelAt(image, 6, 8), kBlack);
  EXPECT_EQ(PixelAt(image, 7, 8), kWhite);
  EXPECT_EQ(PixelAt(image, 6, 9), kWhite);
  EXPECT_EQ(PixelAt(image, 4, 5), RGB(255, 0, 0));
  // The one-pixel border leaves x 3 to 5 and y 4 to 7 for the brush, 3 by 4 pixels.
  EXPECT_EQ(CountPixels(image, RGB(255, 0, 0)), 3 * 4);
  // FillRect shares the exclusive edges but draws no border, so the brush colour fills all of x 10
  // to 12 and y 10 to 11.
  dc.FillRect({10, 10, 13, 12}, {BS_SOLID, RGB(0, 0, 255)});
  EXPECT_EQ(CountPixels(dc.Image(), RGB(0, 0, 255)), 3 * 2);
}

TEST(ImageDC, WidePensAndTheClipBox) {
  ImageDC dc(40, 30);
  EXPECT_EQ(dc.ClipBox(), (Rect{0, 0, 40, 30}));
  dc.SelectPen({PS_SOLID, 3, RGB(0, 0, 255)});
  dc.MoveTo(10, 10);
  dc.LineTo(30, 10);
  const QImage& image = dc.Image();
  // A pen of width 3 is centred on the line: row 10 and one row on either side.
  for (int y : {9, 10, 11})
    EXPECT_EQ(PixelAt(image, 20, y), RGB(0, 0, 255)) << y;
  EXPECT_EQ(PixelAt(image, 20, 8), kWhite);
  EXPECT_EQ(PixelAt(image, 20, 12), kWhite);
  // The clip box is in logical units, also after the picture was taken.
  dc.SetMapMode(MM_ISOTROPIC);
  dc.SetWindowExt(80, 60);
  dc.SetViewportExt(40, 30);
  // Two logical units now fall on each pixel, so the 40 by 30 image measures 80 by 60.
  EXPECT_EQ(dc.ClipBox(), (Rect{0, 0, 80, 60}));
}

TEST(Mapping, IsotropicKeepsTheAspectRatio) {
  RecordingDC dc;
  dc.SetMapMode(MM_ISOTROPIC);
  dc.SetWindowExt(1000, 500);
  // The scales asked for are 800 / 1000 = 0.8 in x and 800 / 500 = 1.6 in y. The smaller one wins,
  // which cuts the y extent to 500 * 0.8 = 400.
  dc.SetViewportExt(800, 800);
  // x is the narrower scale (0.8); y takes it too.
  EXPECT_EQ(dc.GetViewportExt(), (Size{800, 400}));
  EXPECT_EQ(dc.LogicalToDevice({1000, 500}), (Point{800, 400}));
  dc.SetViewportOrg(50, 20);
  dc.SetWindowOrg(100, 0);
  EXPECT_EQ(dc.LogicalToDevice({100, 0}), (Point{50, 20}));
  // Subtract the window origin, scale, add the viewport origin: (350 - 100) * 0.8 + 50 = 250 and
  // 250 * 0.8 + 20 = 220. The next check runs the same numbers backwards.
  EXPECT_EQ(dc.LogicalToDevice({350, 250}), (Point{250, 220}));
  EXPECT_EQ(dc.DeviceToLogical({250, 220}), (Point{350, 250}));
  // A page taller than wide on a wide viewport: y limits, x follows; signs stay.
  dc.SetWindowExt(100, 200);
  // The scales are 10 in x and 2 in y, so x shrinks to 100 * 2 = 200 and keeps its minus sign.
  dc.SetViewportExt(-1000, 400);
  EXPECT_EQ(dc.GetViewportExt(), (Size{-200, 400}));
  // In MM_TEXT the extents cannot be changed.
  dc.SetMapMode(MM_TEXT);
  // Going back to MM_TEXT resets both extents to 1 by 1, and the setter is then ignored rather
  // than stored.
  dc.SetWindowExt(5, 5);
  EXPECT_EQ(dc.GetWindowExt(), (Size{1, 1}));
  EXPECT_EQ(dc.GetViewportExt(), (Size{1, 1}));
}

TEST(Mapping, IsotropicDrawingScalesOnTheImage) {
  ImageDC dc(100, 100);
  dc.SetMapMode(MM_ISOTROPIC);
  // Ten units across would allow 10 pixels each, but twenty units down allow only 5, and the
  // smaller scale holds for both axes.
  dc.SetWindowExt(10, 20);
  dc.SetViewportExt(100, 100);  // 5 device pixels per logical unit
  // Scaled by 5, the rectangle covers x 5 to 14 and y 5 to 9; its right edge at 15 stays exclusive
  // after scaling.
  dc.FillRect({1, 1, 3, 2}, {BS_SOLID, kBlack});
  EXPECT_EQ(CountPixels(dc.Image(), kBlack), 10 * 5);
  EXPECT_EQ(PixelAt(dc.Image(), 5, 5), kBlack);
  EXPECT_EQ(PixelAt(dc.Image(), 14, 9), kBlack);
  EXPECT_EQ(PixelAt(dc.Image(), 15, 9), kWhite);
}

TEST(Mapping, OneUnitPensScaleWithTheMappingAndWidthZeroStaysOnePixel) {
  ImageDC dc(100, 100);
  dc.SetMapMode(MM_ISOTROPIC);
  dc.SetWindowExt(20, 20);
  dc.SetViewportExt(100, 100);  // 5 device pixels per logical unit
  // A band of three one-unit lines, the way a track is drawn, prints solid.
  dc.SelectPen({PS_SOLID, 1, kBlack});
  // The long lines at y 4, 5 and 6 are centred on device rows 20, 25 and 30. Only a pen scaled to
  // 5 pixels closes the gaps between them.
  dc.Polyline({{2, 4}, {16, 4}, {16, 6}, {2, 6}, {2, 5}, {16, 5}});
  for (int y = 20; y <= 30; ++y)
    EXPECT_EQ(PixelAt(dc.Image(), 45, y), kBlack) << "device row " << y;
  // Width 0 is one device pixel whatever the mapping.
  dc.SelectPen({PS_SOLID, 0, kBlack});
  dc.Polyline({{2, 15}, {16, 15}});
  int inked = 0;
  // Counting starts at row 50 to leave out the band above; the thin line falls near row 75.
  for (int y = 50; y < 100; ++y)
    inked += PixelAt(dc.Image(), 45, y) == kBlack ? 1 : 0;
  EXPECT_EQ(inked, 1);
}

// Bounding box of the pixels that are not white.
QRect InkBounds(const QImage& image) {
  // The rectangle starts out null, and uniting with a null rectangle yields the other one, so an
  // image without ink returns a null rectangle.
  QRect r;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (PixelAt(image, x, y) != kWhite) r = r.united(QRect(x, y, 1, 1));
  return r;
}

TEST(Text, AlignmentPlacesTheCellAroundTheReferencePoint) {
  guitest::EnsureGuiApplication();
  LogFont font;
  // A negative height measures the characters without the internal leading, which is why the cell
  // is expected to be taller than 20 below.
  font.height = -20;
  font.SetFace(QStringLiteral("Arial"));
  ImageDC dc(200, 100);
  dc.SelectFont(font);
  dc.SetBkMode(OPAQUE);
  dc.SetBkColor(RGB(0, 0, 255));
  const Size extent = dc.GetTextExtent(QStringLiteral("Weiche"));
  ASSERT_GT(extent.cx, 20);
  ASSERT_GT(extent.cy, 20);
  dc.SetTextAlign(TA_CENTER | TA_BOTTOM);
  dc.TextOut(100, 60, QStringLiteral("Weiche"));
  // The opaque cell shows where the text went: centred on x, ending at y.
  const QRect cell = InkBounds(dc.Image());
  EXPECT_EQ(cell.width(), extent.cx);
  EXPECT_EQ(cell.height(), extent.cy);
  // A cell of even width has no middle pixel, so the centre may be off by one.
  EXPECT_LE(std::abs(cell.center().x() - 100), 1);
  // With TA_BOTTOM the reference y is the exclusive lower edge: y 60 makes 59 the last filled row.
  EXPECT_EQ(cell.bottom(), 59);

  ImageDC left(200, 100);
  left.SelectFont(font);
  // No background mode is set here: the check of the cell's corner counts on a new context being
  // opaque.
  left.SetBkColor(RGB(0, 0, 255));
  left.SetTextAlign(TA_LEFT | TA_TOP);
  left.TextOut(10, 15, QStringLiteral("Weiche"));
  const QRect topLeft = InkBounds(left.Image());
  EXPECT_EQ(topLeft.topLeft(), QPoint(10, 15));

  // Transparent: only the glyphs, in the text colour.
  ImageDC glyphs(200, 100);
  glyphs.SelectFont(font);
  glyphs.SetBkMode(TRANSPARENT);
  glyphs.SetTextColor(RGB(255, 0, 0));
  glyphs.TextOut(10, 10, QStringLiteral("Weiche"));
  // Only pure text colour counts and blended glyph edges do not, so this asks for a modest minimum
  // instead of an exact number.
  EXPECT_GT(CountPixels(glyphs.Image(), RGB(255, 0, 0)), 30);
  EXPECT_EQ(CountPixels(glyphs.Image(), RGB(0, 0, 255)), 0);
}

TEST(LogFont, RecordRoundTripsByteForByte) {
  uint8_t bytes[LogFont::kRecordSize];
  // The factor 7 is odd, so the values do not repeat within 256 bytes and a field read from the
  // wrong offset shows up.
  for (int i = 0; i < LogFont::kRecordSize; ++i)
    bytes[i] = static_cast<uint8_t>(i * 7 + 1);
  bytes[LogFont::kRecordSize - 1] = 0;  // the face name field ends with its terminator
  const LogFont font = LogFont::FromBytes(bytes);
  // The first two bytes are 0x01 and 0x08, stored low byte first, hence 0x0801.
  EXPECT_EQ(font.height, static_cast<int16_t>(0x0801));
  EXPECT_EQ(font.weight, static_cast<int16_t>(bytes[8] | (bytes[9] << 8)));
  EXPECT_EQ(font.italic, bytes[10]);
  EXPECT_EQ(font.pitchAndFamily, bytes[17]);
  uint8_t again[LogFont::kRecordSize];
  font.ToBytes(again);
  EXPECT_EQ(std::memcmp(bytes, again, sizeof bytes), 0);

  // A record as the programs write it: height -13, bold, italic, "Arial".
  LogFont arial;
  arial.height = -13;
  arial.weight = FW_BOLD;
  arial.italic = 1;
  arial.pitchAndFamily = 34;
  arial.SetFace(QStringLiteral("Arial"));
  arial.ToBytes(again);
  // As a 16-bit two's complement number -13 is 0xFFF3, low byte first. FW_BOLD is 700, or 0x02BC,
  // and follows the same order at offset 8.
  EXPECT_EQ(again[0], 0xF3);
  EXPECT_EQ(again[1], 0xFF);
  EXPECT_EQ(again[8], 0xBC);
  EXPECT_EQ(again[9], 0x02);
  // Six bytes are compared so that the terminator after the five letters is checked too.
  EXPECT_EQ(std::memcmp(again + 18, "Arial\0", 6), 0);
  EXPECT_EQ(LogFont::FromBytes(again), arial);
}

TEST(LogFont, DamagedFaceNameStaysInsideItsField) {
  uint8_t bytes[LogFont::kRecordSize];
  // No byte in this record is a terminator, so reading the name has to stop at the field's end: 31
  // characters, with the last byte kept for the terminator.
  std::memset(bytes, 'A', sizeof bytes);
  const LogFont font = LogFont::FromBytes(bytes);
  EXPECT_EQ(font.Face().size(), 31);
  LogFont longName;
  longName.SetFace(QString(40, QLatin1Char('x')));
  EXPECT_EQ(longName.Face().size(), 31);
  longName.SetFace(QStringLiteral("Schrift\u00e4"));  // ANSI in the record
  // The seven letters before it put the umlaut at index 7, where it takes the single byte 0xE4;
  // UTF-8 would need two.
  EXPECT_EQ(static_cast<uint8_t>(longName.faceName[7]), 0xE4);
  EXPECT_EQ(longName.Face(), QStringLiteral("Schrift\u00e4"));
}

TEST(LogFont, QtFontFollowsTheRecord) {
  guitest::EnsureGuiApplication();
  LogFont record;
  record.height = -13;
  record.weight = FW_BOLD;
  record.italic = 1;
  record.underline = 1;
  record.SetFace(QStringLiteral("Arial"));
  const QFont font = FontFromLogFont(record);
  EXPECT_EQ(font.pixelSize(), 13);
  EXPECT_EQ(font.weight(), QFont::Bold);
  EXPECT_TRUE(font.italic());
  EXPECT_TRUE(font.underline());
  // QFontInfo names the font really used, so this passes only where Arial resolves to an installed
  // Liberation Sans.
  EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Liberation Sans"));

  // A positive height is the cell: ascent plus descent come out at that height.
  record.height = 30;
  record.italic = 0;
  const QFontMetrics cell(FontFromLogFont(record));
  // Ascent and descent are whole pixels, so their sum may miss the wanted height by one.
  EXPECT_LE(std::abs(cell.ascent() + cell.descent() - 30), 1);
}

TEST(RecordingDC, KeepsEveryPrimitiveWithItsState) {
  RecordingDC dc;
  const Pen red{PS_DASH, 2, RGB(255, 0, 0)};
  dc.SelectPen(red);
  dc.SetROP2(R2_XORPEN);
  dc.MoveTo(1, 2);
  dc.LineTo(3, 4);
  // The mode changes after the line was drawn: the recorded line must keep the state of its own
  // moment, not the latest one.
  dc.SetROP2(R2_COPYPEN);
  EXPECT_FALSE(dc.Polyline({{5, 5}}));  // one point is no line
  dc.Polyline({{0, 0}, {10, 0}, {10, 10}});
  dc.SetTextAlign(TA_RIGHT | TA_BASELINE);
  dc.SetTextColor(RGB(0, 0, 128));
  dc.TextOut(50, 60, QStringLiteral("Signal"));
  dc.BitBlt(1, 1, 5, 6, QImage(8, 8, QImage::Format_RGB32), 2, 3, NOTSRCCOPY);

  const auto& calls = dc.Calls();
  // MoveTo and the refused one-point polyline leave no entry. The size is asserted because the
  // checks below index up to 3.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].kind, RecordingDC::Kind::Line);
  EXPECT_EQ(calls[0].points, (std::vector<Point>{{1, 2}, {3, 4}}));
  EXPECT_EQ(calls[0].pen, red);
  EXPECT_EQ(calls[0].rop2, R2_XORPEN);
  EXPECT_EQ(calls[1].kind, RecordingDC::Kind::Polyline);
  EXPECT_EQ(calls[1].points, (std::vector<Point>{{0, 0}, {10, 0}, {10, 10}}));
  EXPECT_EQ(calls[1].rop2, R2_COPYPEN);
  EXPECT_EQ(calls[2].text, QStringLiteral("Signal"));
  EXPECT_EQ(calls[2].textAlign, TA_RIGHT | TA_BASELINE);
  EXPECT_EQ(calls[2].color, RGB(0, 0, 128));
  EXPECT_EQ(calls[3].kind, RecordingDC::Kind::BitBlt);
  // A copy is recorded as two corners, the second from position plus size: 1 + 5 = 6 and 1 + 6 =
  // 7.
  EXPECT_EQ(calls[3].points, (std::vector<Point>{{1, 1}, {6, 7}}));
  EXPECT_EQ(calls[3].sourceOrigin, (Point{2, 3}));
  EXPECT_EQ(calls[3].rop, NOTSRCCOPY);

  LogFont font;
  font.height = -12;
  dc.SelectFont(font);
  // The recording context is expected to report 6 units per character at this height, 4 * 6 = 24,
  // and the font height as the cell's height.
  EXPECT_EQ(dc.GetTextExtent(QStringLiteral("abcd")), (Size{24, 12}));
}

TEST(Resources, MissingBitmapIsNull) {
  // Both ways of naming a bitmap, by number and by name, answer a missing one with a null image,
  // which callers can test for.
  EXPECT_TRUE(LoadBitmapResource(QStringLiteral("nomodule"), 7).isNull());
  EXPECT_TRUE(LoadBitmapResource(QStringLiteral("nomodule"), QStringLiteral("NAME")).isNull());
}

}  // namespace
}  // namespace platform
