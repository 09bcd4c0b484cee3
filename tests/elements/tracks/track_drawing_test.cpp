// Drawing of marks, frames, numbers and track lines, checked call by call through
// a recording table of the line routines and point by point on a recording context.
#include <gtest/gtest.h>

#include <string>

#include "elements/line_routines.h"
#include "elements/tracks/track.h"
#include "platform/image_dc.h"
#include "tests/elements/recording_line_routines.h"
#include "tests/support/recording_dc.h"

namespace taviro {
namespace {

using linerecording::kRecordingRoutines;
using linerecording::LineCall;
using linerecording::Recorded;
using platform::Point;
using platform::RecordingDC;

// Checks drawing at three depths. Tests on this fixture swap the table of line routines for one
// that notes name, arguments and pen colour; others read the calls noted by a recording context;
// the last ones look at pixels of a real image. The table is shared by the whole program, so
// TearDown puts the standard one back, without which later tests would draw nothing. Tests that
// need the real band or point are skipped when the drawing library is not built in.
class RecordedLines : public ::testing::Test {
 protected:
  // The list of recorded calls outlives a test, so it is emptied before the new table goes in.
  void SetUp() override {
    Recorded().clear();
    SetLineRoutines(&kRecordingRoutines);
  }
  void TearDown() override { SetLineRoutines(nullptr); }
};

// Horizontal lines are given as x, x, y, vertical ones as x, y, y and diagonals as two points.
// Kind 2 runs from (11, 19) to (20, 10) in its cell, which at (40, 60) gives 51, 79, 60, 70. The
// short shapes 10 to 13 use the routine of the full curve they are cut from.
TEST_F(RecordedLines, EveryShapeUsesItsRoutineWithItsLine) {
  // Cell (40, 60), grid 20.
  const std::pair<uint8_t, LineCall> cases[] = {
      {0, {"LINEHOR3", {40, 60, 70}, 0}},        {1, {"LINEVER3", {50, 60, 80}, 0}},
      {2, {"LINE2DIAG3", {51, 79, 60, 70}, 0}},  {3, {"LINE3DIAG3", {40, 70, 50, 60}, 0}},
      {4, {"LINE4DIAG3", {50, 60, 60, 70}, 0}},  {5, {"LINE5DIAG3", {40, 70, 50, 80}, 0}},
      {6, {"LINEHOR3", {40, 50, 70}, 0}},        {7, {"LINEHOR3", {50, 60, 70}, 0}},
      {8, {"LINEVER3", {50, 60, 70}, 0}},        {9, {"LINEVER3", {50, 70, 80}, 0}},
      {10, {"LINE2DIAG3", {51, 79, 56, 74}, 0}}, {11, {"LINE3DIAG3", {45, 65, 50, 60}, 0}},
      {12, {"LINE4DIAG3", {50, 60, 55, 65}, 0}}, {13, {"LINE5DIAG3", {45, 75, 50, 80}, 0}},
  };
  for (const auto& [kind, expected] : cases) {
    Recorded().clear();
    Track t(nullptr, 40, 60, 20, kind);
    RecordingDC dc;
    t.Draw(dc, false);
    // One call even for buffer stops, whose bumper is drawn as plain lines on the context and not
    // through the table.
    ASSERT_EQ(Recorded().size(), 1u) << int(kind);
    EXPECT_EQ(Recorded()[0], expected) << int(kind);
  }
}

// Normal and flashing tracks keep the caller's pen colour; the other states bring their own. A
// highlighted track is cyan, but blue when it also carries the route start mark.
TEST_F(RecordedLines, PenFollowsStateAndIsGivenBack) {
  struct Case {
    uint8_t state;
    int16_t mark;
    platform::COLORREF colour;
  };
  const platform::COLORREF own = platform::RGB(1, 2, 3);
  const Case cases[] = {
      {kStateNormal, kMarkNone, own},
      {kStateHighlighted, kMarkNone, platform::RGB(0, 255, 255)},
      {kStateHighlighted, kMarkRouteStart, platform::RGB(0, 0, 255)},
      {kStateLocked, kMarkNone, platform::RGB(0, 255, 0)},
      {kStateOccupied, kMarkNone, platform::RGB(255, 0, 0)},
      {kStateFlash, kMarkNone, own},
  };
  for (const auto& c : cases) {
    Recorded().clear();
    Track t(nullptr, 0, 0, 20, 0);
    t.State = c.state;
    t.Mark = c.mark;
    RecordingDC dc;
    dc.SelectPen({platform::PS_SOLID, 1, own});
    t.Draw(dc, false);
    ASSERT_FALSE(Recorded().empty());
    // The mark can be recorded as well, so the last call is taken as the track line.
    EXPECT_EQ(Recorded().back().penColour, c.colour) << int(c.state) << "/" << c.mark;
    // The caller's pen must be selected again after drawing, or the next element would inherit the
    // state colour.
    EXPECT_EQ(dc.CurrentPen().color, own);
  }
}

TEST_F(RecordedLines, RouteStartPointAndFrame) {
  Element e(nullptr, 40, 60, 20);
  // The inset narrows the usable width to 16 and moves the centre right by 2, to 52.
  e.InsetX = 4;
  e.Mark = kMarkRouteStart;
  RecordingDC dc;
  e.Draw(dc, false);
  e.DrawFrame(dc);
  ASSERT_EQ(Recorded().size(), 2u);
  // Centre (40 + 24/2, 60 + 20/2); radius min(16, 20)/2 - 2.
  EXPECT_EQ(Recorded()[0], (LineCall{"MARKGREENPOINT", {52, 70, 6}, 0}));
  // The frame's left side is one pixel outside the inset, 40 + 4 - 1 = 43; its right side is the
  // last column of the cell, 40 + 20 - 1 = 59.
  EXPECT_EQ(Recorded()[1], (LineCall{"DRAWELEMENTFRAME", {43, 60, 59, 80}, 0}));
}

TEST(ElementMarks, SelectionFramesOnTheOutline) {
  // Corners are inclusive, 40 + 20 - 1 = 59, and the first point is repeated to close the line.
  const std::vector<Point> outline{{40, 60}, {59, 60}, {59, 79}, {40, 79}, {40, 60}};
  const std::pair<int16_t, platform::Pen> cases[] = {
      {kMarkSelected, {platform::PS_DOT, 1, platform::RGB(0, 0, 255)}},
      {kMarkDeselecting, {platform::PS_SOLID, 1, platform::RGB(255, 255, 255)}},
  };
  // Taking a selection back paints solid white over the same outline, so both cases must yield
  // identical points.
  for (const auto& [mark, pen] : cases) {
    Element e(nullptr, 40, 60, 20);
    e.Mark = mark;
    RecordingDC dc;
    e.Draw(dc, false);
    ASSERT_EQ(dc.Calls().size(), 1u);
    EXPECT_EQ(dc.Calls()[0].kind, RecordingDC::Kind::Polyline);
    EXPECT_EQ(dc.Calls()[0].points, outline);
    EXPECT_EQ(dc.Calls()[0].pen, pen);
    EXPECT_EQ(dc.CurrentPen(), platform::Pen{});
  }
  Element unmarked(nullptr, 40, 60, 20);
  RecordingDC dc;
  unmarked.Draw(dc, false);
  EXPECT_TRUE(dc.Calls().empty());
}

TEST(ElementMarks, DragFrameIsAnXorRectangleThatErasesItself) {
  Element e(nullptr, 40, 60, 20);
  RecordingDC rec;
  e.ToggleDragFrame(rec);
  ASSERT_EQ(rec.Calls().size(), 1u);
  const auto& call = rec.Calls()[0];
  EXPECT_EQ(call.kind, RecordingDC::Kind::Rectangle);
  // The rectangle reaches 3 pixels beyond the cell's origin, 40 - 3 = 37, and ends at 40 + 20 + 2
  // = 62.
  EXPECT_EQ(call.points, (std::vector<Point>{{37, 57}, {62, 82}}));
  EXPECT_EQ(call.pen, (platform::Pen{platform::PS_SOLID, 3, platform::RGB(127, 127, 0)}));
  EXPECT_EQ(call.rop2, platform::R2_XORPEN);
  // The raster mode has to go back to R2_COPYPEN, or everything drawn later would be mixed with
  // the picture by XOR.
  EXPECT_EQ(rec.GetROP2(), platform::R2_COPYPEN);

  platform::ImageDC image(120, 120);
  // A deep copy, so that later drawing cannot change the picture it is compared with.
  const QImage before = image.Image().copy();
  e.ToggleDragFrame(image);
  EXPECT_NE(image.Image(), before);
  // XOR with the same colour twice gives the old pixels back. The two calls must therefore use the
  // same place and size.
  e.ToggleDragFrame(image);
  EXPECT_EQ(image.Image(), before);
}

TEST(TrackLabels, DecoderAndContactNumbersBesideTheLine) {
  Track t(nullptr, 40, 60, 20, 0);
  t.Decoder = 3;
  t.Contact = 12;
  RecordingDC dc;
  // An alignment that neither number uses, so the check at the end can tell a restored value from
  // a leftover one.
  dc.SetTextAlign(platform::TA_CENTER);
  t.Draw(dc, true);
  // The pointers refer to entries of the context's own list, so they are used before anything else
  // is drawn on it.
  std::vector<const RecordingDC::Call*> texts;
  for (const auto& c : dc.Calls()) {
    if (c.kind == RecordingDC::Kind::TextOut) texts.push_back(&c);
  }
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->text, "3");
  // The line's middle is (50, 70). The decoder number ends one pixel left of it and the contact
  // number starts one pixel right, both 2 pixels above.
  EXPECT_EQ(texts[0]->points[0], (Point{49, 68}));
  EXPECT_EQ(texts[0]->textAlign, platform::TA_RIGHT | platform::TA_BOTTOM);
  EXPECT_EQ(texts[1]->text, "12");
  EXPECT_EQ(texts[1]->points[0], (Point{51, 68}));
  EXPECT_EQ(texts[1]->textAlign, platform::TA_LEFT | platform::TA_BOTTOM);
  EXPECT_EQ(dc.GetTextAlign(), platform::TA_CENTER);
  // Measured while drawn: the bounds now take in both numbers above the line.
  const platform::Size one = dc.GetTextExtent("3");
  EXPECT_EQ(t.LabelRecord.width, one.cx);
  platform::Rect bounds;
  t.GetBounds(bounds);
  // Text aligned at the bottom grows upwards from y = 68, so its height is subtracted.
  EXPECT_EQ(bounds.top, 68 - one.cy);
  // The decoder number is aligned right and grows leftwards from 49. Whether it passes the cell's
  // edge at 40 depends on the font, hence the minimum.
  EXPECT_EQ(bounds.left, std::min(40, 49 - one.cx));
}

TEST(TrackLabels, NoNumbersWithoutBothOrWhenHidden) {
  struct Case {
    uint8_t decoder, contact, shown;
  };
  // Each case takes away one of the three conditions: decoder, contact, shown.
  for (const Case& c : {Case{0, 5, 4}, Case{3, 0, 4}, Case{3, 5, 0}}) {
    Track t(nullptr, 0, 0, 20, 1);
    t.Decoder = c.decoder;
    t.Contact = c.contact;
    t.LabelShown = c.shown;
    RecordingDC dc;
    t.Draw(dc, true);
    for (const auto& call : dc.Calls())
      EXPECT_NE(call.kind, RecordingDC::Kind::TextOut);
    // A width of 0 shows that hidden numbers are not even measured, so they cannot widen the
    // bounds.
    EXPECT_EQ(t.LabelRecord.width, 0);
    EXPECT_EQ(t.ContactLabelRecord.width, 0);
  }
}

// Picks the single lines and leaves out polylines and the rest. The order of drawing is kept,
// which the caller needs to find the bumper at the end.
std::vector<std::vector<Point>> OneLines(const RecordingDC& dc) {
  std::vector<std::vector<Point>> lines;
  for (const auto& c : dc.Calls()) {
    if (c.kind == RecordingDC::Kind::Line) lines.push_back(c.points);
  }
  return lines;
}

TEST(TrackDrawing, BufferStopsDrawTheirBumper) {
  using Lines = std::vector<std::vector<Point>>;
  // For kind 10 the stub ends at (16, 14). The first line crosses that point from (14, 12), and
  // the second is shifted by (-1, +1) towards the edge of the cell.
  const std::pair<uint8_t, Lines> cases[] = {
      {6, {{{10, 5}, {10, 16}}}},
      {7, {{{10, 5}, {10, 16}}}},
      {8, {{{5, 10}, {16, 10}}}},
      {9, {{{5, 10}, {16, 10}}}},
      // Across the stub's inner end and one pixel back along it.
      {10, {{{14, 12}, {19, 17}}, {{13, 13}, {18, 18}}}},
      {11, {{{7, 7}, {2, 2}}, {{8, 6}, {3, 1}}}},
  };
  for (const auto& [kind, expected] : cases) {
    Track t(nullptr, 0, 0, 20, kind);
    RecordingDC dc;
    t.Draw(dc, false);
    Lines lines = OneLines(dc);
    // The diagonal band itself is drawn as single lines too; the bumper comes last.
    ASSERT_GE(lines.size(), expected.size()) << int(kind);
    lines.erase(lines.begin(), lines.end() - static_cast<long>(expected.size()));
    EXPECT_EQ(lines, expected) << int(kind);
  }
}

TEST(TrackDrawing, HorizontalTrackIsTheLibrarysBandPointByPoint) {
  if (!HaveDrawingLibrary()) GTEST_SKIP() << "built without the drawing library";
  Track t(nullptr, 40, 60, 20, 0);
  t.State = kStateOccupied;
  RecordingDC dc;
  t.Draw(dc, false);
  ASSERT_EQ(dc.Calls().size(), 1u);
  EXPECT_EQ(dc.Calls()[0].kind, RecordingDC::Kind::Polyline);
  // One stroke without lifting the pen covers three rows: along 69, down to 71 and back, up to 70
  // and across again. The line's own row, 60 + 10 = 70, is the middle one.
  EXPECT_EQ(dc.Calls()[0].points,
            (std::vector<Point>{{40, 69}, {60, 69}, {60, 71}, {40, 71}, {40, 70}, {60, 70}}));
  EXPECT_EQ(dc.Calls()[0].pen.color, platform::RGB(255, 0, 0));
}

}  // namespace
}  // namespace taviro

namespace taviro {
namespace {

// QRgb and COLORREF keep red and blue at opposite ends, so the colour is taken apart and rebuilt
// rather than compared as a number.
platform::COLORREF PixelAt(platform::ImageDC& dc, int x, int y) {
  const QRgb p = dc.Image().pixel(x, y);
  return platform::RGB(static_cast<uint8_t>(qRed(p)), static_cast<uint8_t>(qGreen(p)),
                       static_cast<uint8_t>(qBlue(p)));
}

TEST(TrackPicture, AnOccupiedTrackIsARedBandThreePixelsHigh) {
  if (!HaveDrawingLibrary()) GTEST_SKIP() << "built without the drawing library";
  platform::ImageDC dc(20, 20);
  Track t(nullptr, 0, 0, 20, 0);
  t.State = kStateOccupied;
  t.Draw(dc, false);
  const platform::COLORREF red = platform::RGB(255, 0, 0);
  const platform::COLORREF white = platform::RGB(255, 255, 255);
  // Both edge columns and one between are sampled, since the band has to fill the cell from side
  // to side. Rows 8 and 12 must stay white around the band on 9 to 11.
  for (int x : {0, 5, 19}) {
    EXPECT_EQ(PixelAt(dc, x, 8), white) << x;
    for (int y : {9, 10, 11})
      EXPECT_EQ(PixelAt(dc, x, y), red) << x << "," << y;
    EXPECT_EQ(PixelAt(dc, x, 12), white) << x;
  }
}

TEST(TrackPicture, TheGreenRouteStartPointComesAndGoes) {
  if (!HaveDrawingLibrary()) GTEST_SKIP() << "built without the drawing library";
  platform::ImageDC dc(20, 20);
  Element e(nullptr, 0, 0, 20);
  e.Mark = kMarkRouteStart;
  e.DrawMark(dc);
  EXPECT_EQ(PixelAt(dc, 10, 10), platform::RGB(128, 255, 128));
  // Drawing the mark again removes it, so each DrawMark that shows the point needs exactly one
  // more to hide it.
  e.DrawMark(dc);
  EXPECT_EQ(PixelAt(dc, 10, 10), platform::RGB(255, 255, 255));
}

}  // namespace
}  // namespace taviro
