#pragma once
// The 16 basic colours of the basic-colour dialog and the geometry of its square,
// kept apart from the window so they can be checked without one.
#include <array>
#include <cstdint>

#include "platform/gdi.h"

namespace haldo {

extern const std::array<platform::COLORREF, 16> kBasicColours;
// The custom colours the colour dialog offers: greys 0, 16, 32, ... 240.
extern const std::array<platform::COLORREF, 16> kCustomGreys;

// The entry whose 32-bit value is nearest to colour; the first of equals.
int NearestBasicColour(platform::COLORREF colour);

// The square painted in a client area of the given height.
struct BasicColourLayout {
  explicit BasicColourLayout(int clientHeight);
  int side;    // s: the framed square
  int margin;  // m: from the left and top edge
  int cell;    // d: side of one cell
  platform::Rect Square() const { return {margin, margin, margin + side, margin + side}; }
  // Cell i (row by row); right and bottom exclusive.
  platform::Rect Cell(int index) const;
  // The selection mark: 2 pixels before the cell's top-left, 1 beyond its bottom-right.
  platform::Rect Mark(int index) const;
  // The cell under a point inside the square (columns and rows past the fourth
  // count as the fourth); -1 outside the square.
  int CellAt(platform::Point p) const;
};

}  // namespace haldo
