// The basic colours and the geometry of their square.
#include <gtest/gtest.h>

#include "libs/utility/basic_colours.h"

using platform::RGB;

TEST(BasicColours, NearestByTheirThirtyTwoBitValue) {
  struct Case {
    platform::COLORREF colour;
    int index;
  };
  for (Case c :
       {Case{RGB(129, 0, 0), 3}, Case{RGB(0, 0, 0), 0}, Case{RGB(255, 255, 255), 15},
        Case{RGB(192, 192, 192), 4}, Case{RGB(64, 0, 0), 0},  // halfway between black and dark red: the first
        Case{RGB(65, 0, 0), 3}, Case{RGB(0, 0, 65), 1}, Case{RGB(255, 0, 254), 5},
        Case{RGB(10, 10, 10), 14}}) {  // numerically yellow (0x00FFFF) is nearer than black
    EXPECT_EQ(haldo::NearestBasicColour(c.colour), c.index) << std::hex << c.colour;
  }
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(haldo::NearestBasicColour(haldo::kBasicColours[i]), i);
}

TEST(BasicColours, CustomColoursAreGreys) {
  EXPECT_EQ(haldo::kCustomGreys[0], RGB(0, 0, 0));
  EXPECT_EQ(haldo::kCustomGreys[1], RGB(16, 16, 16));
  EXPECT_EQ(haldo::kCustomGreys[15], RGB(240, 240, 240));
}

TEST(BasicColours, SquareGeometry) {
  const haldo::BasicColourLayout layout(158);
  EXPECT_EQ(layout.side, 148);  // ((158 - 30) div 4) * 4 + 20
  EXPECT_EQ(layout.margin, 5);
  EXPECT_EQ(layout.cell, 32);
  EXPECT_EQ(layout.Cell(0), (platform::Rect{9, 9, 41, 41}));
  EXPECT_EQ(layout.Cell(5), (platform::Rect{45, 45, 77, 77}));
  EXPECT_EQ(layout.Cell(15), (platform::Rect{117, 117, 149, 149}));
  // The last cell ends 4 pixels before the frame.
  EXPECT_EQ(layout.Cell(15).right + 4, layout.Square().right);
  EXPECT_EQ(layout.Mark(5), (platform::Rect{43, 43, 78, 78}));
}

TEST(BasicColours, CellUnderThePointer) {
  const haldo::BasicColourLayout layout(158);
  struct Case {
    platform::Point p;
    int cell;
  };
  for (Case c :
       {Case{{9, 9}, 0}, Case{{5, 5}, 0}, Case{{50, 20}, 1}, Case{{20, 50}, 4}, Case{{45, 45}, 5},
        Case{{43, 43}, 0}, Case{{151, 151}, 15},  // the gap after the last cell counts as the fourth column
        Case{{4, 20}, -1}, Case{{153, 20}, -1}, Case{{20, 200}, -1}}) {
    EXPECT_EQ(layout.CellAt(c.p), c.cell) << c.p.x << "," << c.p.y;
  }
}
