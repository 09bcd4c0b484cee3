/*
 * Draws a page's elements on any device context and builds pictures of pages on top of that.
 * RenderPageFile() loads a file through LoadPageFile() into a fresh document and passes it to
 * RenderPage(), which rescales the page for a while, paints it with PaintElements() and puts its
 * own grid back. The page's gridSize and the scale of its elements have to change together,
 * because the automatic label fonts are derived from gridSize at paint time.
 */
#include "diagrams/window/page_painter.h"

#include <algorithm>
#include <memory>

#include "diagrams/model/page_file.h"
#include "elements/textfield/text_field.h"
#include "platform/image_dc.h"
#include "platform/ui.h"

namespace taviro::window {

std::array<PageFont, kPageFontCount> PaintFonts(const PageDocument& page) {
  // Automatic sizing changes only this copy, so the heights stored in the page survive. A grid of
  // 20 gives 20 / 2 + 3 = 13.
  std::array<PageFont, kPageFontCount> fonts = page.client.fonts;
  if (page.client.automaticFontSize != 0)
    for (PageFont& f : fonts)
      f.font.height = AutomaticFontHeight(page.gridSize);
  return fonts;
}

void PaintElements(platform::DeviceContext& dc, const PageDocument& page, const platform::Rect& area,
                   const std::function<void(const platform::Rect&)>& grown) {
  if (!page.client.elements) return;
  const int oldMode = dc.SetBkMode(platform::TRANSPARENT);
  const platform::LogFont oldFont = dc.CurrentFont();
  const platform::COLORREF oldColour = dc.GetTextColor();
  const std::array<PageFont, kPageFontCount> fonts = PaintFonts(page);

  // The font is made again only when the next label needs another group or angle,
  // so a page sorted by layers changes it a handful of times.
  int current = 0;
  int16_t escapement = 0;
  for (const auto& element : page.client.elements->Elements()) {
    // The bounds from before the draw decide whether the element is painted, and they are the
    // reference for noticing growth afterwards.
    platform::Rect bounds;
    element->GetBounds(bounds);
    if (!bounds.Intersects(area)) continue;
    const int group = element->LabelShown;
    // No label has group 0, so the first valid one always selects its font. An element whose
    // LabelShown is outside 1 to 5 is drawn with whatever font is current.
    if (group >= 1 && group <= kPageFontCount && (group != current || escapement != element->LabelAngle)) {
      platform::LogFont font = fonts[static_cast<size_t>(group - 1)].font;
      font.escapement = element->LabelAngle;
      font.orientation = element->LabelAngle;
      dc.SelectFont(font);
      dc.SetTextColor(fonts[static_cast<size_t>(group - 1)].colour);
      current = group;
      escapement = element->LabelAngle;
    }
    element->Draw(dc, true);
    if (grown) {
      platform::Rect after;
      element->GetBounds(after);
      if (after != bounds) grown(after);
    }
  }
  dc.SelectFont(oldFont);
  dc.SetTextColor(oldColour);
  dc.SetBkMode(oldMode);
}

void RescaleElements(PageDocument& page, int16_t gridSize) {
  if (!page.client.elements) return;
  const bool autoFont = page.client.automaticFontSize != 0;
  for (const auto& element : page.client.elements->Elements()) {
    // A text field's font follows the grid when the page's fonts do.
    if (TextField* text = AsTextField(element.get()))
      text->RescaleWithFont(gridSize, autoFont);
    else
      element->Rescale(gridSize);
  }
}

QImage RenderPage(PageDocument& page, int16_t gridSize) {
  const int16_t own = page.gridSize;
  const bool rescale = gridSize > 0 && gridSize != own;
  if (rescale) {
    // The new grid must be in place before PaintElements(), which takes the automatic font height
    // from page.gridSize.
    RescaleElements(page, gridSize);
    page.gridSize = gridSize;
  }
  const platform::Point extent = page.Extent();
  const int cell = std::max<int>(page.gridSize, 1);
  platform::ImageDC dc(std::max(extent.x + 1, cell), std::max(extent.y + 1, cell));
  PaintElements(dc, page, platform::Rect{0, 0, extent.x + 1, extent.y + 1});
  // A deep copy, so the picture does not depend on the pixels held by dc.
  QImage picture = dc.Image().copy();
  if (rescale) {
    RescaleElements(page, own);
    page.gridSize = own;
  }
  return picture;
}

namespace {

// Keeps the reader's message instead of showing it.
class CollectingUi : public platform::ScriptedUi {
 public:
  int MessageBox(const QString& text, const QString& caption, unsigned style) override {
    last = text;
    return platform::ScriptedUi::MessageBox(text, caption, style);
  }
  QString last;
};

}  // namespace

bool LoadPageFile(const QString& fileName, PageDocument& page, QString* error) {
  QByteArray version;
  CollectingUi ui;
  platform::UserInterface* previous = &platform::CurrentUi();
  // The collecting UI is a local object, so the previous one must be current again before this
  // function returns. TakeOverRead() runs inside the swap too, which catches its messages as well.
  platform::SetCurrentUi(&ui);
  std::unique_ptr<PageDocument> read = ReadPageFile(fileName, false, &version);
  if (read) page.TakeOverRead(*read, fileName, version);
  platform::SetCurrentUi(previous);
  // Filled on success as well, so only the return value tells whether the page was read.
  if (error != nullptr) *error = ui.last;
  return read != nullptr;
}

QImage RenderPageFile(const QString& fileName, int16_t gridSize, QString* error) {
  PageDocument page;
  if (!LoadPageFile(fileName, page, error)) return {};
  return RenderPage(page, gridSize > 0 ? gridSize : page.gridSize);
}

}  // namespace taviro::window
