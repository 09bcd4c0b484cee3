/*
 * Supplies the colour tables and the arithmetic of the colour square, with no window involved. A
 * layout derives its sizes from the client height; Cell turns an index into a place, and CellAt
 * turns a place back into an index.
 */
#include "libs/utility/basic_colours.h"

#include <algorithm>
#include <cstdlib>

namespace haldo {

using platform::RGB;

const std::array<platform::COLORREF, 16> kBasicColours = {
    RGB(0, 0, 0),       RGB(0, 0, 128),   RGB(0, 128, 0),   RGB(128, 0, 0),
    RGB(192, 192, 192), RGB(0, 0, 255),   RGB(0, 255, 0),   RGB(255, 0, 0),
    RGB(0, 128, 128),   RGB(128, 0, 128), RGB(128, 128, 0), RGB(128, 128, 128),
    RGB(0, 255, 255),   RGB(255, 0, 255), RGB(255, 255, 0), RGB(255, 255, 255),
};

const std::array<platform::COLORREF, 16> kCustomGreys = [] {
  std::array<platform::COLORREF, 16> greys{};
  for (int i = 0; i < 16; ++i)
    greys[i] = RGB(i * 16, i * 16, i * 16);
  return greys;
}();

int NearestBasicColour(platform::COLORREF colour) {
  // The colours are compared as plain 32-bit numbers, so blue weighs most.
  int best = 0;
  // Widened to 64 bits so that a difference below zero does not wrap around.
  int64_t bestDistance = std::llabs(int64_t(colour) - int64_t(kBasicColours[0]));
  for (int i = 1; i < 16; ++i) {
    const int64_t distance = std::llabs(int64_t(colour) - int64_t(kBasicColours[i]));
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

// The side is four cells plus five gaps of 4. Height 158 gives side 148, margin 5 and cell 32.
// Margin and cell use side, so it must stay declared before them.
BasicColourLayout::BasicColourLayout(int clientHeight)
    : side(((clientHeight - 30) / 4) * 4 + 20), margin((clientHeight - side) / 2), cell((side - 20) / 4) {}

platform::Rect BasicColourLayout::Cell(int index) const {
  const int column = index % 4;
  const int row = index / 4;
  const int left = margin + 4 + column * (cell + 4);
  const int top = margin + 4 + row * (cell + 4);
  return {left, top, left + cell, top + cell};
}

platform::Rect BasicColourLayout::Mark(int index) const {
  const platform::Rect c = Cell(index);
  return {c.left - 2, c.top - 2, c.right + 1, c.bottom + 1};
}

int BasicColourLayout::CellAt(platform::Point p) const {
  if (!Square().Contains(p) || cell <= 0) return -1;
  // A gap counts with the cell before it: with margin 5 and cell 32, x 44 is still column 0 and x
  // 45 is column 1.
  const int column = std::clamp((p.x - margin - 4) / (cell + 4), 0, 3);
  const int row = std::clamp((p.y - margin - 4) / (cell + 4), 0, 3);
  return row * 4 + column;
}

}  // namespace haldo
