#pragma once
// The icon choice without its window: the icons of the icon library in their
// presentation order, laid out in cells of 40 x 40 pixels from (4,4) inside the
// picture control, with the selection, the first visible row of the scroll bar and
// what clicks and keys do to them.
#include <vector>

#include "platform/gdi.h"

namespace morant {

// The icon numbers of the library's list positions 1, 2, ... up to the first
// position that has no icon.
std::vector<int> IconsInPresentationOrder();

enum class IconKey { Left, Right, Up, Down, PageUp, PageDown };

class IconGrid {
 public:
  static constexpr int kCell = 40;
  static constexpr int kMargin = 4;
  static constexpr int kClickSize = 38;

  // numbers: the icon number of each position (index 0 = position 1); width and
  // height: the picture control's client size.
  IconGrid(std::vector<int> numbers, int width, int height);

  int Count() const { return static_cast<int>(numbers_.size()); }
  int Columns() const { return columns_; }
  int VisibleRows() const { return visibleRows_; }
  int TotalRows() const;
  // The scroll bar's range is 1 to ScrollMax(); its value is the first visible row.
  int ScrollMax() const;
  int FirstRow() const { return firstRow_; }
  void SetFirstRow(int row);

  // The selected position (index 0 = position 1) and its icon number.
  int Selection() const { return selection_; }
  int SelectedNumber() const;
  // Selects the position whose icon has this number (the first one when none has it)
  // and scrolls it into view.
  void SelectNumber(int number);
  void Select(int index);

  // The number of the icon at an index.
  int NumberAt(int index) const { return numbers_[static_cast<size_t>(index)]; }
  // The cell of an index in control coordinates; empty when it is not visible.
  platform::Rect CellRect(int index) const;
  // The index whose click area (38 x 38 pixels of the cell) holds the point; -1 for none.
  int IndexAt(platform::Point p) const;
  // Moves the selection; the view follows. False when the selection stayed.
  bool Key(IconKey key);

 private:
  void ShowSelection();

  std::vector<int> numbers_;
  int columns_ = 1;
  int visibleRows_ = 1;
  int firstRow_ = 1;
  int selection_ = 0;
};

}  // namespace morant
