/*
 * Does the arithmetic of a scrolling icon grid without drawing anything: which cell an icon
 * occupies, which icon a point hits and where a key moves the selection. Indices into the number
 * list start at 0, while rows for scrolling start at 1. Selection changes pass through
 * ShowSelection(), which scrolls just far enough to keep the selected row in view.
 */
#include "locos/dialogs/icon_grid.h"

#include <algorithm>

#include "libs/locoicons/piktora.h"

namespace morant {

std::vector<int> IconsInPresentationOrder() {
  std::vector<int> numbers;
  // The library ends its list with the first position that has no icon.
  for (int position = 1; position < 1000; ++position) {
    int16_t number = 0;
    if (LOADPIKTORA(true, static_cast<int16_t>(position), &number) == nullptr) break;
    numbers.push_back(number);
  }
  return numbers;
}

// At least one column and one row even in a tiny area, since columns_ is a divisor throughout.
IconGrid::IconGrid(std::vector<int> numbers, int width, int height) : numbers_(std::move(numbers)) {
  columns_ = std::max(1, (width - 2 * kMargin) / kCell);
  visibleRows_ = std::max(1, (height - 2 * kMargin) / kCell);
}

// Rounds up: 10 icons in 4 columns need 3 rows.
int IconGrid::TotalRows() const {
  return (Count() + columns_ - 1) / columns_;
}

// The highest first row that still fills the view: 10 rows with 4 visible give 7, showing rows 7
// to 10. If everything fits it is 1.
int IconGrid::ScrollMax() const {
  return std::max(1, TotalRows() - visibleRows_ + 1);
}

void IconGrid::SetFirstRow(int row) {
  firstRow_ = std::clamp(row, 1, ScrollMax());
}

// An empty grid reports icon number 1, as selection_ would index nothing.
int IconGrid::SelectedNumber() const {
  return numbers_.empty() ? 1 : numbers_[static_cast<size_t>(selection_)];
}

// A number that is not in the list selects the first icon.
void IconGrid::SelectNumber(int number) {
  const auto it = std::find(numbers_.begin(), numbers_.end(), number);
  Select(it == numbers_.end() ? 0 : static_cast<int>(it - numbers_.begin()));
}

void IconGrid::Select(int index) {
  if (numbers_.empty()) return;
  selection_ = std::clamp(index, 0, Count() - 1);
  ShowSelection();
}

void IconGrid::ShowSelection() {
  const int row = selection_ / columns_ + 1;
  if (row < firstRow_) SetFirstRow(row);
  if (row >= firstRow_ + visibleRows_) SetFirstRow(row - visibleRows_ + 1);
}

// An icon scrolled out of view, or an index outside the list, gives an empty rectangle.
platform::Rect IconGrid::CellRect(int index) const {
  const int row = index / columns_ + 1 - firstRow_;
  if (index < 0 || index >= Count() || row < 0 || row >= visibleRows_) return {};
  const int x = kMargin + (index % columns_) * kCell;
  const int y = kMargin + row * kCell;
  return {x, y, x + kCell, y + kCell};
}

int IconGrid::IndexAt(platform::Point p) const {
  if (p.x < kMargin || p.y < kMargin) return -1;
  const int column = (p.x - kMargin) / kCell;
  const int row = (p.y - kMargin) / kCell;
  if (column >= columns_ || row >= visibleRows_) return -1;
  // The strip between kClickSize and kCell belongs to no icon, so a click there hits nothing.
  if ((p.x - kMargin) % kCell >= kClickSize || (p.y - kMargin) % kCell >= kClickSize) return -1;
  const int index = (firstRow_ - 1 + row) * columns_ + column;
  return index < Count() ? index : -1;
}

// Returns true only if the selection moved, so false means that nothing changed.
bool IconGrid::Key(IconKey key) {
  if (numbers_.empty()) return false;
  const int page = std::max(1, visibleRows_) * columns_;
  int target = selection_;
  switch (key) {
    case IconKey::Left:
      target = selection_ - 1;
      break;
    case IconKey::Right:
      target = selection_ + 1;
      break;
    case IconKey::Up:
      target = selection_ - columns_;
      break;
    case IconKey::Down:
      target = selection_ + columns_;
      break;
    case IconKey::PageUp:
      // Stops in the top row of the same column instead of jumping to the first icon.
      target = std::max(selection_ % columns_, selection_ - page);
      break;
    case IconKey::PageDown:
      // With 10 icons in 4 columns and 4 visible rows, index 1 aims at 17 and is brought back to 1
      // + 8 / 4 * 4 = 9.
      target = selection_ + page;
      // Beyond the end: the last position of the same column.
      if (target >= Count()) target = selection_ + (Count() - 1 - selection_) / columns_ * columns_;
      break;
  }
  // A step past either end is dropped, not clamped: with 10 icons in 4 columns, Down from index 7
  // would reach 11 and stays at 7.
  if (target < 0 || target >= Count() || target == selection_) return false;
  selection_ = target;
  ShowSelection();
  return true;
}

}  // namespace morant
