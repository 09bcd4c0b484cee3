#pragma once
// The groups of the element palette, in column order: what samples each shows and
// how they stand in their column. A family of elements joins the palette with one
// entry in PaletteGroups().
#include <functional>
#include <memory>
#include <vector>

#include "elements/element.h"

namespace taviro {

// The palette's groups are numbered in column order; the arrow keys step through them.
inline constexpr int kPaletteGroupCount = 17;

struct PaletteGroupSpec {
  enum class Arrange {
    Steps,    // one-cell samples at fixed steps of 25 pixels from y = 5
    Stacked,  // one below the other, 5 pixels between them
  };
  int number = 0;  // 0..16
  // The samples in their order, made at grid 20 (their place is set by the layout).
  std::function<std::vector<std::unique_ptr<Element>>()> samples;
  Arrange arrange = Arrange::Steps;
  // Pixels between the column and the next one.
  int gapAfter = 5;
  // Samples per column; 0: all in one.
  int perColumn = 0;
  // A group that stands at this y in the column of the group after it, taking no
  // column of its own (-1: it has its own columns).
  int sharedColumnY = -1;
  // Whether the samples react to the right button (the turntables do not).
  bool operable = true;
};

// The groups whose element classes this program has, in column order.
std::vector<PaletteGroupSpec> PaletteGroups();

}  // namespace taviro
