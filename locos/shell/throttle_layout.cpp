/*
 * Computes throttle positions from sizes alone, without touching a window. CascadePosition carries
 * its place from one call to the next, while the two layouts start afresh from a list.
 * TileWithMinimising repeats TileLayout on a shrinking subset until it fits.
 */
#include "locos/shell/throttle_layout.h"

#include <algorithm>

namespace morant {

// With height 300 and client height 500 the limit is 470: calls return y = 0, 42 and so on up to
// 420; the twelfth would push y from 462 to 504, so it returns (42,16) instead and leaves y at
// 316.
LayoutPoint CascadePosition::Place(int throttleHeight, int clientHeight) {
  LayoutPoint at{x, y};
  y += kStep;
  if (y > clientHeight - kBottomMargin) {
    ++column;
    x += kStep;
    y = column * kColumnDrop;
    at = {x, y};
    y += throttleHeight;
  }
  return at;
}

bool TileLayout(const std::vector<LayoutWindow>& windows, int clientWidth, int clientHeight,
                std::vector<LayoutPoint>& places) {
  places.assign(windows.size(), {});
  int columnX = 0;
  int columnWidth = 0;
  int y = 0;
  bool columnEmpty = true;
  for (size_t i = 0; i < windows.size(); ++i) {
    const LayoutWindow& w = windows[i];
    // A window taller than the client still gets a column of its own rather
    // than an endless run of empty ones.
    if (!columnEmpty && y + w.height > clientHeight - CascadePosition::kBottomMargin) {
      columnX += columnWidth;
      columnWidth = 0;
      y = 0;
    }
    // A width of 300 in a client of 1000 passes at columnX 800 (100 over) and fails at 801.
    if (columnX + w.width - clientWidth > w.width / 3) return false;
    places[i] = {columnX, y};
    y += w.height;
    columnWidth = std::max(columnWidth, w.width);
    columnEmpty = false;
  }
  return true;
}

std::vector<LayoutPoint> CascadeLayout(const std::vector<LayoutWindow>& windows, int clientHeight) {
  std::vector<LayoutPoint> places;
  places.reserve(windows.size());
  int column = 0;
  int y = 0;
  bool columnEmpty = true;
  for (const LayoutWindow& w : windows) {
    if (!columnEmpty && y + w.height > clientHeight - CascadePosition::kBottomMargin) {
      // The window being placed goes into the new column, so columnEmpty can stay false.
      ++column;
      y = column * CascadePosition::kColumnDrop;
    }
    places.push_back({column * CascadePosition::kStep, y});
    y += w.height;
    columnEmpty = false;
  }
  return places;
}

std::vector<int> TileWithMinimising(const std::vector<LayoutWindow>& windows, const std::vector<int>& order,
                                    int clientWidth, int clientHeight, std::vector<LayoutPoint>& places) {
  std::vector<int> kept(windows.size());
  for (size_t i = 0; i < kept.size(); ++i)
    kept[i] = static_cast<int>(i);
  std::vector<int> dropped;
  places.assign(windows.size(), {});
  while (!kept.empty()) {
    std::vector<LayoutWindow> subset;
    for (int i : kept)
      subset.push_back(windows[static_cast<size_t>(i)]);
    std::vector<LayoutPoint> subPlaces;
    if (TileLayout(subset, clientWidth, clientHeight, subPlaces)) {
      for (size_t k = 0; k < kept.size(); ++k)
        places[static_cast<size_t>(kept[k])] = subPlaces[k];
      break;
    }
    // kept holds indices into windows in ascending order, so equal ranks drop the lower index
    // first. Each pass drops one, so the loop ends even if no window fits.
    auto oldest = std::min_element(kept.begin(), kept.end(), [&order](int a, int b) {
      return order[static_cast<size_t>(a)] < order[static_cast<size_t>(b)];
    });
    dropped.push_back(*oldest);
    kept.erase(oldest);
  }
  return dropped;
}

}  // namespace morant
