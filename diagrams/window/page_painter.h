#pragma once
// Painting a page: every element whose bounds meet the rectangle, in list order,
// each label in its group's font turned to the element's label angle. The window's
// paint, the picture of a page and the benchmark all go through here.
#include <cstdint>
#include <functional>

#include <QImage>

#include "diagrams/model/page_document.h"
#include "platform/gdi.h"

namespace taviro::window {

// The label font height a page uses when its fonts follow the grid.
constexpr int16_t AutomaticFontHeight(int16_t gridSize) {
  return static_cast<int16_t>(gridSize / 2 + 3);
}

// The five label fonts as they are painted: with automatic size, at the grid's height.
std::array<PageFont, kPageFontCount> PaintFonts(const PageDocument& page);

// Paints the elements meeting `area` (diagram pixels) on dc, which maps diagram
// pixels already (its window origin is the scroll position).
// Labels are measured as they are drawn, so an element may reach further after its
// draw: `grown` then gets its new bounds.
void PaintElements(platform::DeviceContext& dc, const PageDocument& page, const platform::Rect& area,
                   const std::function<void(const platform::Rect&)>& grown = {});

// The whole page at gridSize as a picture on white, as large as its elements reach
// (at least one cell). The page is drawn at that grid and given back at its own.
QImage RenderPage(PageDocument& page, int16_t gridSize);

// The picture of a page file at gridSize (0: the page's own grid), its elements
// linked as in a window. A null picture when the file cannot be read; the reason,
// in the words the program shows, goes to error.
QImage RenderPageFile(const QString& fileName, int16_t gridSize, QString* error = nullptr);

// Reads a page file into page (a fresh one), its elements linked as in a window;
// false when it cannot be read, with the reason in the words the program shows.
bool LoadPageFile(const QString& fileName, PageDocument& page, QString* error = nullptr);

// Sets every element's scale to gridSize (positions and sizes follow).
void RescaleElements(PageDocument& page, int16_t gridSize);

}  // namespace taviro::window
