// Where new throttles go, and the tile and cascade layouts with their column rules.
#include <gtest/gtest.h>

#include "locos/shell/throttle_layout.h"

namespace {

using morant::CascadeLayout;
using morant::CascadePosition;
using morant::LayoutPoint;
using morant::LayoutWindow;
using morant::TileLayout;
using morant::TileWithMinimising;

TEST(CascadePositionTest, StepsDownAndStartsAColumnNearTheBottom) {
  CascadePosition c;
  // Client 200 high: a new column begins once y would pass 170.
  EXPECT_EQ(c.Place(100, 200), (LayoutPoint{0, 0}));
  EXPECT_EQ(c.Place(100, 200), (LayoutPoint{0, 42}));
  EXPECT_EQ(c.Place(100, 200), (LayoutPoint{0, 84}));
  EXPECT_EQ(c.Place(100, 200), (LayoutPoint{0, 126}));
  // y would become 210 > 170: the throttle goes to column 1 at (42, 16), and the
  // next one below it by its height.
  EXPECT_EQ(c.Place(100, 200), (LayoutPoint{42, 16}));
  EXPECT_EQ(c.column, 1);
  EXPECT_EQ(c.y, 116);
  EXPECT_EQ(c.Place(100, 200), (LayoutPoint{42, 116}));
  c.Reset();
  EXPECT_EQ(c.Place(100, 200), (LayoutPoint{0, 0}));
}

TEST(TileLayoutTest, ColumnsStartRightOfTheWidestWindow) {
  // Client 400 x 300: a column holds windows down to 270.
  const std::vector<LayoutWindow> windows{{100, 120}, {150, 120}, {100, 120}, {80, 140}, {60, 200}};
  std::vector<LayoutPoint> places;
  ASSERT_TRUE(TileLayout(windows, 400, 300, places));
  // The fourth ends at 260 and stays; the fifth would end at 460 and moves right
  // of the second column's widest window (100).
  EXPECT_EQ(places, (std::vector<LayoutPoint>{{0, 0}, {0, 120}, {150, 0}, {150, 120}, {250, 0}}));
}

TEST(TileLayoutTest, AWindowTallerThanTheClientStillGetsAPlace) {
  std::vector<LayoutPoint> places;
  ASSERT_TRUE(TileLayout({{100, 500}, {100, 500}}, 400, 300, places));
  EXPECT_EQ(places, (std::vector<LayoutPoint>{{0, 0}, {100, 0}}));
}

TEST(TileLayoutTest, AThirdOfTheWidthMayHangOverTheEdge) {
  std::vector<LayoutPoint> places;
  // The second column starts at 300; a 150-wide window reaches 50 beyond 400: fits.
  EXPECT_TRUE(TileLayout({{300, 200}, {150, 200}}, 400, 300, places));
  // 60 beyond 400 is more than a third of 150.
  EXPECT_FALSE(TileLayout({{310, 200}, {150, 200}}, 400, 300, places));
}

TEST(TileLayoutTest, TheThrottleActivatedLongestAgoIsMinimisedUntilItFits) {
  // Four windows of 200 x 200 in a 400 x 300 client: one per column, only two fit
  // (the third would reach 200 beyond the edge).
  const std::vector<LayoutWindow> windows{{200, 200}, {200, 200}, {200, 200}, {200, 200}};
  const std::vector<int> order{5, 2, 9, 1};  // window 3, then window 1 were activated longest ago
  std::vector<LayoutPoint> places;
  const std::vector<int> dropped = TileWithMinimising(windows, order, 400, 300, places);
  EXPECT_EQ(dropped, (std::vector<int>{3, 1}));
  EXPECT_EQ(places[0], (LayoutPoint{0, 0}));
  EXPECT_EQ(places[2], (LayoutPoint{200, 0}));
}

TEST(CascadeLayoutTest, StacksByFullHeightsAndShiftsEachColumn) {
  const std::vector<LayoutWindow> windows{{100, 120}, {100, 120}, {100, 120}, {100, 120}, {100, 120}};
  EXPECT_EQ(CascadeLayout(windows, 300),
            (std::vector<LayoutPoint>{{0, 0}, {0, 120}, {42, 16}, {42, 136}, {84, 32}}));
  EXPECT_TRUE(CascadeLayout({}, 300).empty());
}

}  // namespace
