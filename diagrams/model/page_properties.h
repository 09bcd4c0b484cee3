#pragma once
// The page properties dialog "SEITE_DIALOG" as plain data: the page name, the grid,
// the automatic font size and the five label fonts, their limits, and taking them
// over on OK. The Qt dialog shows and edits this; tests drive it directly.
#include <array>
#include <cstdint>
#include <functional>

#include <QString>

#include "diagrams/model/diagram_client_record.h"

namespace taviro {

class PageDocument;

inline const QString kPageDialogResource = QStringLiteral("SEITE_DIALOG");
inline constexpr int kIdPageName = 100;
inline constexpr int kIdGridSize = 110;
inline constexpr int kIdGridBar = 111;
inline constexpr int kIdAutoFont = 112;
inline constexpr int kIdFontFirst = 120;  // 120 "Weichen / DKW ..." ... 124 "Beschriftungen..."
inline constexpr int kPageNameLength = 32;
inline constexpr int kGridSizeMin = 14;
inline constexpr int kGridSizeMax = 50;

struct PageProperties {
  QString name;
  int gridSize = 20;
  bool automaticFontSize = true;
  std::array<PageFont, kPageFontCount> fonts;
  friend bool operator==(const PageProperties&, const PageProperties&) = default;
};

// What taking the values over did.
struct PagePropertiesChange {
  bool changed = false;
  bool repaintAll = false;
  bool textFontChanged = false;
  bool gridChanged = false;
};

PageProperties PagePropertiesOf(const PageDocument& page);

// The grid a page takes for an entered size: rounded down to an even number.
constexpr int16_t EvenGridSize(int entered) {
  return static_cast<int16_t>(entered - entered % 2);
}

// The id of the first field the values do not fit (an empty or too long name, a
// grid outside 14 to 50), 0 when all fit.
int FirstInvalidPageField(const PageProperties& values);

// Takes the values over: the name, the grid (through setGrid, which rescales the
// elements and the window), the automatic font size and the fonts; a new text font
// goes to every element. Marks the page modified when anything changed.
PagePropertiesChange ApplyPageProperties(PageDocument& page, const PageProperties& values,
                                         const std::function<void(int16_t)>& setGrid);

}  // namespace taviro
