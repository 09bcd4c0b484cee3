// The turnouts' pictures: which ways are drawn thick in which position and state,
// with which line routine and ends, the two halves of the two-drive slip, the
// address labels, and a rendered sheet of every class in every position.
#include <QDir>
#include <QPainter>
#include <string>

#include "elements/line_routines.h"
#include "platform/image_dc.h"
#include "tests/elements/recording_line_routines.h"
#include "tests/support/gui_application.h"
#include "tests/support/recording_dc.h"
#include "turnout_fixture.h"

namespace turnouts {
namespace {

using linerecording::kRecordingRoutines;
using linerecording::LineCall;
using linerecording::Recorded;
using platform::Point;
using platform::RecordingDC;
using taviro::DoubleSlip;
using taviro::DoubleSlipTwoDrives;
using taviro::ThreeWayTurnout;
using taviro::TwoWayTurnout;

constexpr platform::COLORREF kBlack = platform::RGB(0, 0, 0);
constexpr platform::COLORREF kGrey = platform::RGB(127, 127, 127);
// The context's own pen, which the thin ways must keep.
constexpr platform::COLORREF kContextPen = platform::RGB(1, 2, 3);

// The one-pixel lines drawn on the context, as (from, to, pen colour).
struct Thin {
  Point from;
  Point to;
  platform::COLORREF pen;
  friend bool operator==(const Thin&, const Thin&) = default;
};
std::vector<Thin> ThinLines(const RecordingDC& dc) {
  std::vector<Thin> out;
  for (const auto& c : dc.Calls())
    if (c.kind == RecordingDC::Kind::Line) out.push_back({c.points[0], c.points[1], c.pen.color});
  return out;
}

// A label drawn: where, with which alignment, what.
struct Label {
  Point at;
  unsigned align;
  QString text;
  friend bool operator==(const Label&, const Label&) = default;
};
std::ostream& operator<<(std::ostream& os, const Label& l) {
  return os << "(" << l.at.x << "," << l.at.y << ") align " << l.align << " '" << l.text.toStdString() << "'";
}

class TurnoutDrawing : public TurnoutTest {
 protected:
  void SetUp() override {
    Recorded().clear();
    taviro::SetLineRoutines(&kRecordingRoutines);
    dc.SelectPen({platform::PS_SOLID, 1, kContextPen});
  }
  void TearDown() override { taviro::SetLineRoutines(nullptr); }
  // Draws without labels and answers the thick bands.
  std::vector<LineCall> Draw(taviro::Element& e) {
    Recorded().clear();
    dc.Clear();
    e.Draw(dc, false);
    return Recorded();
  }
  RecordingDC dc;
};

TEST_F(TurnoutDrawing, TwoWayTurnoutDrawsTheJoinedLegThickAndTheOtherThin) {
  struct Row {
    uint8_t kind;
    LineCall branch;
    LineCall straight;
    Point points, straightEnd, branchEnd;
  };
  // Cell (40, 60), grid 20; the branch bands are those of the matching diagonal tracks.
  const LineCall horizontal{"LINEHOR3", {40, 60, 70}, kBlack};
  const LineCall vertical{"LINEVER3", {50, 60, 80}, kBlack};
  const Point l{40, 70}, r{60, 70}, u{50, 60}, d{50, 80};
  const Row rows[] = {
      {0, {"LINE3DIAG3", {40, 70, 50, 60}, kBlack}, horizontal, l, r, u},
      {1, {"LINE5DIAG3", {40, 70, 50, 80}, kBlack}, horizontal, l, r, d},
      {2, {"LINE4DIAG3", {50, 60, 60, 70}, kBlack}, horizontal, r, l, u},
      {3, {"LINE2DIAG3", {51, 79, 60, 70}, kBlack}, horizontal, r, l, d},
      {4, {"LINE5DIAG3", {40, 70, 50, 80}, kBlack}, vertical, d, u, l},
      {5, {"LINE2DIAG3", {51, 79, 60, 70}, kBlack}, vertical, d, u, r},
      {6, {"LINE3DIAG3", {40, 70, 50, 60}, kBlack}, vertical, u, d, l},
      {7, {"LINE4DIAG3", {50, 60, 60, 70}, kBlack}, vertical, u, d, r},
  };
  for (const Row& row : rows) {
    TwoWayTurnout t(nullptr, 40, 60, 20, row.kind);
    for (int8_t pos : {0, 1}) {
      t.shownPosition = pos;
      const bool diverging = t.ExitFor(static_cast<int16_t>((t.PointsSide() + 2) % 4), pos) == t.BranchSide();
      EXPECT_EQ(Draw(t), (std::vector<LineCall>{diverging ? row.branch : row.straight}))
          << int(row.kind) << " " << int(pos);
      EXPECT_EQ(ThinLines(dc),
                (std::vector<Thin>{{row.points, diverging ? row.straightEnd : row.branchEnd, kContextPen}}))
          << int(row.kind) << " " << int(pos);
    }
  }
  // The picture follows the shown position, not the set one.
  TwoWayTurnout t(nullptr, 40, 60, 20, 0);
  t.shownPosition = 0;
  t.setPosition = 1;
  EXPECT_EQ(Draw(t)[0].routine, "LINE3DIAG3");
}

TEST_F(TurnoutDrawing, TheJoinedWaysTakeTheColourOfTheState) {
  const std::pair<uint8_t, platform::COLORREF> states[] = {
      {0, kBlack},
      {1, platform::RGB(0, 255, 255)},
      {10, platform::RGB(0, 255, 0)},
      {12, platform::RGB(255, 0, 0)},
      {15, platform::RGB(255, 255, 255)},
      {7, kBlack},
  };
  for (const auto& [state, colour] : states) {
    TwoWayTurnout two(nullptr, 40, 60, 20, 3);
    ThreeWayTurnout three(nullptr, 40, 60, 20, 1);
    DoubleSlip slip(nullptr, 40, 60, 20, 2);
    DoubleSlipTwoDrives drives(nullptr, 40, 60, 20, 1);
    for (taviro::Element* e : std::initializer_list<taviro::Element*>{&two, &three, &slip, &drives}) {
      e->State = state;
      for (const LineCall& call : Draw(*e))
        EXPECT_EQ(call.penColour, colour) << int(state);
      EXPECT_EQ(dc.CurrentPen().color, kContextPen);  // the pen is given back
    }
    // The thin ways keep the context's pen, whatever the state.
    for (const Thin& thin : ThinLines(dc))
      EXPECT_EQ(thin.pen, kGrey);  // the two-drive slip drew last: its halves are grey
    Draw(two);
    for (const Thin& thin : ThinLines(dc))
      EXPECT_EQ(thin.pen, kContextPen);
  }
}

TEST_F(TurnoutDrawing, ThreeWayTurnoutDrawsTheLegOfItsPositionThick) {
  ThreeWayTurnout t(nullptr, 40, 60, 20, 0);  // points left
  const Point l{40, 70}, r{60, 70}, u{50, 60}, d{50, 80};
  struct Row {
    int8_t position;
    LineCall thick;
    std::vector<Thin> thin;
  };
  const Row rows[] = {
      {0, {"LINE3DIAG3", {40, 70, 50, 60}, kBlack}, {{l, d, kContextPen}, {l, r, kContextPen}}},
      {1, {"LINE5DIAG3", {40, 70, 50, 80}, kBlack}, {{l, u, kContextPen}, {l, r, kContextPen}}},
      {2, {"LINEHOR3", {40, 60, 70}, kBlack}, {{l, u, kContextPen}, {l, d, kContextPen}}},
  };
  for (const Row& row : rows) {
    t.shownPosition = row.position;
    EXPECT_EQ(Draw(t), (std::vector<LineCall>{row.thick})) << int(row.position);
    EXPECT_EQ(ThinLines(dc), row.thin) << int(row.position);
  }
}

TEST_F(TurnoutDrawing, DoubleSlipDrawsTheCrossingOrTheDivergingWaysThick) {
  DoubleSlip s(nullptr, 40, 60, 20, 0);  // two cells wide at (40, 60)
  const Point L{40, 70}, R{80, 70}, T{50, 60}, B{70, 80}, C{60, 70};
  s.shownPosition = taviro::kSlipCrossing;
  // The diagonal in two bands that meet at the centre.
  EXPECT_EQ(Draw(s), (std::vector<LineCall>{{"LINEHOR3", {40, 80, 70}, kBlack},
                                            {"LINE4DIAG3", {50, 60, 60, 70}, kBlack},
                                            {"LINE5DIAG3", {60, 70, 70, 80}, kBlack}}));
  EXPECT_EQ(ThinLines(dc), (std::vector<Thin>{{L, B, kContextPen}, {R, T, kContextPen}}));
  s.shownPosition = taviro::kSlipDiverging;
  EXPECT_EQ(Draw(s), (std::vector<LineCall>{{"LINE5DIAG3", {40, 70, 70, 80}, kBlack},
                                            {"LINE4DIAG3", {50, 60, 80, 70}, kBlack}}));
  EXPECT_EQ(ThinLines(dc),
            (std::vector<Thin>{{L, R, kContextPen}, {T, C, kContextPen}, {C, B, kContextPen}}));
}

TEST_F(TurnoutDrawing, TwoDriveSlipDrawsEveryWayInHalvesPickedByTheDrives) {
  DoubleSlipTwoDrives s(nullptr, 40, 60, 20, 0);
  s.shownPosition = 0;
  s.driveBShownPosition = 0;
  // Drive a "LINKS": the left end runs straight, the upper end turns right; drive b
  // "LINKS": the right end runs straight, the lower end turns left.
  EXPECT_EQ(Draw(s), (std::vector<LineCall>{{"LINEHOR3", {40, 60, 70}, kBlack},
                                            {"LINEHOR3", {60, 80, 70}, kBlack},
                                            {"LINE5DIAG3", {55, 75, 70, 80}, kBlack},
                                            {"LINE4DIAG3", {50, 60, 65, 65}, kBlack}}));
  const std::vector<Thin> grey = {{{50, 60}, {60, 70}, kGrey},
                                  {{60, 70}, {70, 80}, kGrey},
                                  {{40, 70}, {55, 75}, kGrey},
                                  {{80, 70}, {65, 65}, kGrey}};
  EXPECT_EQ(ThinLines(dc), grey);

  // Every end has one joined half, whatever the drives, in every kind; the joined
  // half at an end leads where the slip sends a train entering there.
  for (uint8_t kind = 0; kind < 4; ++kind) {
    DoubleSlipTwoDrives k(nullptr, 40, 60, 20, kind);
    for (int8_t a : {0, 1}) {
      for (int8_t b : {0, 1}) {
        k.shownPosition = a;
        k.driveBShownPosition = b;
        EXPECT_EQ(Draw(k).size(), 4u) << int(kind) << int(a) << int(b);
        EXPECT_EQ(ThinLines(dc).size(), 4u);
      }
    }
  }
}

TEST_F(TurnoutDrawing, AddressLabelsSitAtTheirAnchors) {
  auto labels = [this](taviro::Element& e) {
    dc.Clear();
    e.Draw(dc, true);
    std::vector<Label> out;
    for (const auto& c : dc.Calls())
      if (c.kind == RecordingDC::Kind::TextOut) out.push_back({c.points[0], c.textAlign, c.text});
    return out;
  };
  using platform::TA_BOTTOM;
  using platform::TA_RIGHT;
  const unsigned LT = 0, LB = TA_BOTTOM, RT = TA_RIGHT, RB = TA_RIGHT | TA_BOTTOM;
  // Cell (40, 60), grid 20.
  const std::pair<Point, unsigned> twoWay[8] = {{{41, 70}, LT}, {{41, 70}, LB}, {{59, 70}, RT},
                                                {{59, 70}, RB}, {{52, 80}, LB}, {{49, 80}, RB},
                                                {{52, 60}, LT}, {{49, 60}, RT}};
  for (uint8_t kind = 0; kind < 8; ++kind) {
    TwoWayTurnout t(nullptr, 40, 60, 20, kind);
    t.decoderAddress = 5;
    EXPECT_EQ(labels(t), (std::vector<Label>{{twoWay[kind].first, twoWay[kind].second, "5"}})) << int(kind);
  }
  const std::pair<Point, unsigned> threeWay[4][2] = {{{{50, 70}, LB}, {{50, 70}, LT}},
                                                     {{{50, 70}, RT}, {{50, 70}, RB}},
                                                     {{{49, 78}, RT}, {{52, 78}, LT}},
                                                     {{{52, 62}, LB}, {{49, 62}, RB}}};
  for (uint8_t kind = 0; kind < 4; ++kind) {
    ThreeWayTurnout t(nullptr, 40, 60, 20, kind);
    t.decoderAddress = 7;
    t.secondAddress = 8;
    EXPECT_EQ(labels(t), (std::vector<Label>{{threeWay[kind][0].first, threeWay[kind][0].second, "7"},
                                             {threeWay[kind][1].first, threeWay[kind][1].second, "8"}}))
        << int(kind);
  }
  const std::pair<Point, unsigned> slipA[4] = {
      {{49, 70}, RB}, {{49, 70}, RT}, {{46, 60}, RT}, {{55, 60}, LT}};
  const std::pair<Point, unsigned> slipB[4] = {
      {{72, 70}, LT}, {{70, 70}, LB}, {{54, 100}, LB}, {{46, 100}, RB}};
  for (uint8_t kind = 0; kind < 4; ++kind) {
    DoubleSlip s(nullptr, 40, 60, 20, kind);
    s.decoderAddress = 3;
    EXPECT_EQ(labels(s), (std::vector<Label>{{slipA[kind].first, slipA[kind].second, "3"}})) << int(kind);
    DoubleSlipTwoDrives d(nullptr, 40, 60, 20, kind);
    d.decoderAddress = 3;
    d.driveBAddress = 4;
    EXPECT_EQ(labels(d), (std::vector<Label>{{slipA[kind].first, slipA[kind].second, "3"},
                                             {slipB[kind].first, slipB[kind].second, "4"}}))
        << int(kind);
    // A label switched off or an address of 0 writes nothing.
    d.driveBAddress = 0;
    EXPECT_EQ(labels(d).size(), 1u);
    d.LabelShown = 0;
    EXPECT_TRUE(labels(d).empty());
  }
  // The bounds take in the second label once it has been measured.
  ThreeWayTurnout t(nullptr, 40, 60, 20, 0);
  t.decoderAddress = 7;
  t.secondAddress = 800;
  labels(t);
  platform::Rect bounds;
  t.GetBounds(bounds);
  EXPECT_GT(bounds.bottom, 80);
  EXPECT_GT(bounds.right, 60);
}

TEST_F(TurnoutDrawing, LabelAnchorsFollowARescale) {
  TwoWayTurnout t(nullptr, 40, 60, 20, 4);
  t.Rescale(40);
  EXPECT_EQ(t.LabelRecord.offsetX, 20);
  EXPECT_EQ(t.LabelRecord.offsetY, 40);
  DoubleSlipTwoDrives d(nullptr, 0, 0, 20, 0);
  d.PlaceAt(47, 63, 30);
  EXPECT_EQ(d.Width, 60);
  EXPECT_EQ(d.DriveBLabelRecord.offsetX, 45);
  ThreeWayTurnout three(nullptr, 0, 0, 20, 2);
  three.Rescale(40);
  EXPECT_EQ(three.SecondLabelRecord.offsetY, 38);
}

// --- a picture of every class in every position, on the drawing library ---

// Text needs a GUI application (offscreen in the tests).
class TurnoutSheet : public TurnoutTest {
 protected:
  static void SetUpTestSuite() { guitest::EnsureGuiApplication(); }
};

using guitest::RgbAt;

TEST_F(TurnoutSheet, EveryClassInEveryPositionRendersItsWays) {
  if (!taviro::HaveDrawingLibrary()) GTEST_SKIP() << "the drawing library is not linked";
  constexpr int s = 30;  // grid
  // Slots of 3 x 3 cells, eight to a row: two-way kinds 0..7 in both positions (rows
  // 0, 1; route green in "RECHTS"), three-way kinds in all three positions (rows 2, 3),
  // double slips in both (row 4; occupied red in "ABZWEIG"), two-drive slips in all
  // four pairs of drive positions (rows 5, 6).
  platform::ImageDC dc(8 * 3 * s, 7 * 3 * s);
  int slot = 0;
  auto place = [&slot](taviro::Element& e, int firstRow) {
    const int col = slot % 8;
    const int row = firstRow + slot / 8;
    ++slot;
    e.MoveTo(static_cast<int16_t>(col * 3 * s + s / 2), static_cast<int16_t>(row * 3 * s + s));
  };
  for (uint8_t kind = 0; kind < 8; ++kind) {
    for (int8_t pos : {0, 1}) {
      TwoWayTurnout t(nullptr, 0, 0, s, kind);
      place(t, 0);
      t.decoderAddress = 10 + kind;
      t.shownPosition = pos;
      t.State = pos == 0 ? taviro::kStateNormal : taviro::kStateLocked;
      t.Draw(dc, true);
    }
  }
  slot = 0;
  for (uint8_t kind = 0; kind < 4; ++kind) {
    for (int8_t pos = 0; pos < 3; ++pos) {
      ThreeWayTurnout t(nullptr, 0, 0, s, kind);
      place(t, 2);
      t.decoderAddress = 20;
      t.secondAddress = 21;
      t.shownPosition = pos;
      t.Draw(dc, true);
    }
  }
  slot = 0;
  for (uint8_t kind = 0; kind < 4; ++kind) {
    for (int8_t pos = 0; pos < 2; ++pos) {
      DoubleSlip t(nullptr, 0, 0, s, kind);
      place(t, 4);
      t.decoderAddress = 30;
      t.shownPosition = pos;
      t.State = pos == 0 ? taviro::kStateOccupied : taviro::kStateNormal;
      t.Draw(dc, true);
    }
  }
  slot = 0;
  for (uint8_t kind = 0; kind < 4; ++kind) {
    for (int combo = 0; combo < 4; ++combo) {
      DoubleSlipTwoDrives t(nullptr, 0, 0, s, kind);
      place(t, 5);
      t.decoderAddress = 40;
      t.driveBAddress = 41;
      t.shownPosition = static_cast<int8_t>(combo & 1);
      t.driveBShownPosition = static_cast<int8_t>(combo >> 1);
      t.Draw(dc, true);
    }
  }
  const QImage& image = dc.Image();
  const QString path = QDir(TAVIRO_BIN_DIR).filePath("../turnout_sheet.png");
  EXPECT_TRUE(image.save(path));

  // The first two-way turnout (kind 0, "LINKS", black): the branch is three pixels
  // wide, the straight leg one pixel only.
  platform::ImageDC one(3 * s, 3 * s);
  TwoWayTurnout t(nullptr, s, s, s, 0);
  t.shownPosition = taviro::kTurnoutLeft;
  t.Draw(one, false);
  const QImage& pic = one.Image();
  const int midY = s + s / 2;
  EXPECT_EQ(RgbAt(pic, s + 3 * s / 4, midY), 0x000000u);      // the thin straight leg
  EXPECT_EQ(RgbAt(pic, s + 3 * s / 4, midY - 1), 0xFFFFFFu);  // one pixel only
  EXPECT_EQ(RgbAt(pic, s + s / 4, midY - s / 4), 0x000000u);  // on the branch
  // Set straight and in a route: the straight leg is a green band.
  t.shownPosition = taviro::kTurnoutRight;
  t.State = taviro::kStateLocked;
  platform::ImageDC two(3 * s, 3 * s);
  t.Draw(two, false);
  for (int dy : {-1, 0, 1})
    EXPECT_EQ(RgbAt(two.Image(), s + 3 * s / 4, midY + dy), 0x00FF00u) << dy;
}

}  // namespace
}  // namespace turnouts
