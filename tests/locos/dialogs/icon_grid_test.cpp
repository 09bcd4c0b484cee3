// The icon choice's grid: the library's presentation order, the layout of the
// cells, clicks and keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "locos/dialogs/icon_grid.h"

namespace morant {
namespace {

std::vector<int> Numbers(int count) {
  std::vector<int> n(static_cast<size_t>(count));
  std::iota(n.begin(), n.end(), 1);
  return n;
}

TEST(IconGrid, TheLibraryGivesAllIconsOnceInItsOrder) {
  const std::vector<int> order = IconsInPresentationOrder();
  ASSERT_EQ(order.size(), 165u);
  EXPECT_EQ(order[2], 104);  // position 3
  EXPECT_EQ(order[3], 141);
  EXPECT_EQ(order[4], 5);
  EXPECT_EQ(order[18], 8);
  std::vector<int> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, Numbers(165));
}

TEST(IconGrid, RowsColumnsAndTheScrollRange) {
  struct Case {
    int count, width, height, columns, visible, total, scrollMax;
  };
  const Case cases[] = {
      {166, 2 * 40 + 8, 5 * 40 + 8, 2, 5, 83, 79},  // 166 icons in 2 columns: 83 rows
      {165, 8 * 40 + 8, 5 * 40 + 8, 8, 5, 21, 17},
      {165, 8 * 40 + 7, 5 * 40 + 7, 7, 4, 24, 21},  // a pixel short loses a column and a row
      {10, 8 * 40 + 8, 5 * 40 + 8, 8, 5, 2, 1},     // fewer rows than fit: nothing to scroll
  };
  for (const Case& c : cases) {
    IconGrid grid(Numbers(c.count), c.width, c.height);
    EXPECT_EQ(grid.Columns(), c.columns);
    EXPECT_EQ(grid.VisibleRows(), c.visible);
    EXPECT_EQ(grid.TotalRows(), c.total);
    EXPECT_EQ(grid.ScrollMax(), c.scrollMax);
  }
}

TEST(IconGrid, CellsClicksAndTheSelectionShownAtOpening) {
  std::vector<int> numbers = Numbers(165);
  std::reverse(numbers.begin(), numbers.end());
  IconGrid grid(numbers, 8 * 40 + 8, 5 * 40 + 8);
  EXPECT_EQ(grid.CellRect(0), (platform::Rect{4, 4, 44, 44}));
  EXPECT_EQ(grid.CellRect(9), (platform::Rect{44, 44, 84, 84}));
  EXPECT_EQ(grid.IndexAt({4, 4}), 0);
  EXPECT_EQ(grid.IndexAt({41, 41}), 0);
  EXPECT_EQ(grid.IndexAt({42, 20}), -1);  // between the click areas
  EXPECT_EQ(grid.IndexAt({3, 20}), -1);
  EXPECT_EQ(grid.IndexAt({50, 50}), 9);

  grid.SelectNumber(1);  // the last position
  EXPECT_EQ(grid.Selection(), 164);
  EXPECT_EQ(grid.SelectedNumber(), 1);
  EXPECT_EQ(grid.FirstRow(), 17);  // row 21 is the last visible one
  EXPECT_EQ(grid.CellRect(0), (platform::Rect{}));
  EXPECT_EQ(grid.IndexAt({4, 4}), 128);                              // row 17, first column
  EXPECT_EQ(grid.IndexAt({4 + 4 * 40 + 10, 4 + 4 * 40 + 10}), 164);  // the last row, fifth column
  EXPECT_EQ(grid.IndexAt({4 + 5 * 40 + 10, 4 + 4 * 40 + 10}), -1);   // behind the last icon
  grid.SelectNumber(999);                                            // no such icon: the first position
  EXPECT_EQ(grid.Selection(), 0);
  EXPECT_EQ(grid.FirstRow(), 1);
}

TEST(IconGrid, KeysMoveTheSelectionAndTheViewFollows) {
  IconGrid grid(Numbers(165), 8 * 40 + 8, 5 * 40 + 8);
  EXPECT_FALSE(grid.Key(IconKey::Left));
  EXPECT_FALSE(grid.Key(IconKey::Up));
  EXPECT_TRUE(grid.Key(IconKey::Right));
  EXPECT_EQ(grid.Selection(), 1);
  EXPECT_TRUE(grid.Key(IconKey::Down));
  EXPECT_EQ(grid.Selection(), 9);
  for (int i = 0; i < 4; ++i)
    grid.Key(IconKey::Down);
  EXPECT_EQ(grid.Selection(), 41);  // row 6
  EXPECT_EQ(grid.FirstRow(), 2);
  EXPECT_TRUE(grid.Key(IconKey::PageDown));
  EXPECT_EQ(grid.Selection(), 81);
  EXPECT_EQ(grid.FirstRow(), 7);
  grid.Key(IconKey::PageDown);
  grid.Key(IconKey::PageDown);
  grid.Key(IconKey::PageDown);
  EXPECT_EQ(grid.Selection(), 161);  // the last row, same column
  EXPECT_FALSE(grid.Key(IconKey::PageDown));
  EXPECT_FALSE(grid.Key(IconKey::Down));
  grid.Select(164);
  EXPECT_FALSE(grid.Key(IconKey::Right));
  EXPECT_TRUE(grid.Key(IconKey::PageUp));
  EXPECT_EQ(grid.Selection(), 124);
  for (int i = 0; i < 5; ++i)
    grid.Key(IconKey::PageUp);
  EXPECT_EQ(grid.Selection(), 4);  // the first row, same column
  EXPECT_EQ(grid.FirstRow(), 1);
}

}  // namespace
}  // namespace morant
