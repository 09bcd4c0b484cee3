#pragma once
// Where the frame puts its throttle windows: the cascade position of a new
// throttle, and the tile and cascade layouts of the open ones. Pure geometry in
// MDI client pixels, so the rules can be checked without windows.
#include <vector>

namespace morant {

struct LayoutPoint {
  int x = 0;
  int y = 0;
  bool operator==(const LayoutPoint&) const = default;
};

// Where the next new throttle goes; all 0 at start and after all throttles closed.
class CascadePosition {
 public:
  static constexpr int kStep = 42;        // downwards per throttle, rightwards per column
  static constexpr int kColumnDrop = 16;  // each new column starts this much lower
  static constexpr int kBottomMargin = 30;

  // The place of a new throttle of the given height; advances the position.
  LayoutPoint Place(int throttleHeight, int clientHeight);
  void Reset() { *this = CascadePosition(); }

  int x = 0;
  int y = 0;
  int column = 0;
};

struct LayoutWindow {
  int width = 0;
  int height = 0;
};

// The tile layout: columns from the left, each stacked from the top; a window
// that would end below clientHeight - 30 begins the next column, right of the
// widest window of the column before. Returns false when some window would reach
// more than a third of its width beyond the right edge.
bool TileLayout(const std::vector<LayoutWindow>& windows, int clientWidth, int clientHeight,
                std::vector<LayoutPoint>& places);

// The cascade layout: stacked by their full heights from (0,0); a window that
// would end below clientHeight - 30 begins a new column 42 pixels right and 16
// pixels per column down.
std::vector<LayoutPoint> CascadeLayout(const std::vector<LayoutWindow>& windows, int clientHeight);

// Tiling with the minimising rule: while the layout does not fit, the window
// activated longest ago is dropped. order[i] is the activation rank of window i
// (smaller = longer ago). Returns the indices to minimise; places gets a place
// for every window (unused for the dropped ones).
std::vector<int> TileWithMinimising(const std::vector<LayoutWindow>& windows, const std::vector<int>& order,
                                    int clientWidth, int clientHeight, std::vector<LayoutPoint>& places);

}  // namespace morant
