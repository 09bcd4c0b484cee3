/*
 * Moves page settings between a document and the plain values a dialog edits. PagePropertiesOf
 * copies them out; ApplyPageProperties checks the edited copy, writes back what differs and
 * reports the kinds of change, from which a caller can tell what to refresh.
 */
#include "diagrams/model/page_properties.h"

#include "diagrams/model/page_document.h"

namespace taviro {

PageProperties PagePropertiesOf(const PageDocument& page) {
  return {page.title, page.gridSize, page.client.automaticFontSize != 0, page.client.fonts};
}

int FirstInvalidPageField(const PageProperties& values) {
  if (values.name.isEmpty() || values.name.size() > kPageNameLength) return kIdPageName;
  if (values.gridSize < kGridSizeMin || values.gridSize > kGridSizeMax) return kIdGridSize;
  return 0;
}

PagePropertiesChange ApplyPageProperties(PageDocument& page, const PageProperties& values,
                                         const std::function<void(int16_t)>& setGrid) {
  PagePropertiesChange change;
  // Checked before the first write, so one invalid field leaves the whole page as it was.
  if (FirstInvalidPageField(values) != 0) return change;
  if (values.name != page.title) {
    page.title = values.name;
    change.changed = true;
  }
  if (values.gridSize != page.gridSize) {
    const int16_t grid = EvenGridSize(values.gridSize);
    // Entering 21 on a page with grid 20 rounds back to 20, so nothing is rescaled.
    if (grid != page.gridSize) {
      if (setGrid) setGrid(grid);
      change.gridChanged = true;
    }
    change.changed = true;
  }
  const uint8_t automatic = values.automaticFontSize ? 1 : 0;
  if (automatic != page.client.automaticFontSize) {
    page.client.automaticFontSize = automatic;
    change.repaintAll = change.changed = true;
  }
  for (int i = 0; i < kPageFontCount; ++i) {
    const auto index = static_cast<size_t>(i);
    if (values.fonts[index] == page.client.fonts[index]) continue;
    page.client.fonts[index] = values.fonts[index];
    change.repaintAll = change.changed = true;
    if (i == kFontLabels) change.textFontChanged = true;
  }
  // Done once after the loop, when the new label font is stored; a page without an element list
  // has nothing to pass it to.
  if (change.textFontChanged && page.client.elements) {
    const PageFont& text = page.client.fonts[kFontLabels];
    for (const auto& e : page.client.elements->Elements())
      e->SetFont(text.font, text.colour);
  }
  if (change.changed) page.MarkModified();
  return change;
}

}  // namespace taviro
