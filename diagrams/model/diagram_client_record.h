#pragma once
// The stored part of a page's drawing window (record type 2501): its element list,
// the five label fonts with their colours, the automatic font size and reserve bytes.
#include <array>
#include <cstdint>
#include <memory>

#include "diagrams/model/element_list.h"
#include "platform/gdi.h"
#include "platform/stream.h"

namespace taviro {

inline constexpr uint16_t kDiagramClientStreamType = 2501;
inline constexpr int kPageFontCount = 5;
// Size of one stored font entry: colour and logical font record.
inline constexpr int kFontEntrySize = 4 + platform::LogFont::kRecordSize;

// The label groups, in the order of the font entries.
enum LabelFontIndex : int {
  kFontTurnouts = 0,  // turnouts and double slips
  kFontSignals = 1,   // signals and relays
  kFontUncouplers = 2,
  kFontContacts = 3,  // contact tracks
  kFontLabels = 4,    // labels and text fields
};

struct PageFont {
  platform::COLORREF colour = 0;
  platform::LogFont font;
  friend bool operator==(const PageFont&, const PageFont&) = default;
};

class DiagramClientRecord : public platform::Streamable {
 public:
  DiagramClientRecord();

  // The default colour of entry index and the default font at a height.
  static PageFont DefaultFont(int index, int16_t height);
  // Every entry back to its default for a grid size (height grid / 2 + 3).
  void ResetFonts(int16_t gridSize);

  uint16_t StreamType() const override { return kDiagramClientStreamType; }
  void Write(platform::OutStream& out) const override;
  bool Read(platform::InStream& in) override;

  std::unique_ptr<ElementList> elements;  // null only for a file that stored none
  std::array<PageFont, kPageFontCount> fonts;
  uint8_t automaticFontSize = 1;
  std::array<uint8_t, 10> reserve;
};

}  // namespace taviro
