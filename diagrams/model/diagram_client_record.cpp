/*
 * Holds a page's element list, its fonts with their colours, a font size byte and a reserve block,
 * and streams them in one fixed order. Read must take the fields exactly as Write puts them, since
 * only the font entries carry a count. A new record starts with an empty list and default fonts; a
 * failed Read can leave it partly replaced.
 */
#include "diagrams/model/diagram_client_record.h"

#include "elements/element.h"

namespace taviro {
namespace {

constexpr platform::COLORREF kDefaultColours[kPageFontCount] = {
    0x00FF0000,  // blue
    0x000000FF,  // red
    0x00FF00FF,  // magenta
    0x0000FF00,  // green
    0x00000000,  // black
};

// Entries a file does not bring get the height of a 20-pixel grid.
constexpr int16_t kMadeUpFontHeight = 13;

}  // namespace

DiagramClientRecord::DiagramClientRecord() : elements(std::make_unique<ElementList>()) {
  reserve.fill(255);
  ResetFonts(20);
}

PageFont DiagramClientRecord::DefaultFont(int index, int16_t height) {
  PageFont entry;
  entry.colour = kDefaultColours[index];
  Element::DefaultFont(entry.font);
  entry.font.height = height;
  return entry;
}

// Overwrites every entry, colours included. The height uses integer division: grid 20 gives 20 / 2
// + 3 = 13, grid 15 gives 10.
void DiagramClientRecord::ResetFonts(int16_t gridSize) {
  for (int i = 0; i < kPageFontCount; ++i)
    fonts[static_cast<size_t>(i)] = DefaultFont(i, gridSize / 2 + 3);
}

void DiagramClientRecord::Write(platform::OutStream& out) const {
  out.PutObject(elements.get());
  out.PutInt16(kPageFontCount);
  for (const PageFont& entry : fonts) {
    out.PutLong(entry.colour);
    uint8_t bytes[platform::LogFont::kRecordSize];
    entry.font.ToBytes(bytes);
    out.PutBytes(bytes, platform::LogFont::kRecordSize);
  }
  out.PutByte(automaticFontSize);
  out.PutBytes(reserve.data(), static_cast<int>(reserve.size()));
}

bool DiagramClientRecord::Read(platform::InStream& in) {
  uint16_t type = 0;
  std::unique_ptr<platform::Streamable> list = in.GetObject(&type);
  if (in.Failed()) return false;
  // Type 0 without a failure leaves elements null, unlike the empty list of a new record.
  if (type == 0) {
    elements.reset();
  } else if (auto* read = dynamic_cast<ElementList*>(list.get())) {
    // Both pointers refer to the same object, so list must give it up or it would be deleted
    // twice.
    list.release();
    elements.reset(read);
  } else {
    in.Fail();  // some other object where the element list belongs
    return false;
  }
  const int16_t count = in.GetInt16();
  // The sign is tested before the cast, which would turn -1 into 4294967295.
  if (in.Failed() || count < 0 || !in.CheckCount(static_cast<uint32_t>(count), kFontEntrySize)) {
    in.Fail();
    return false;
  }
  for (int i = 0; i < count; ++i) {
    const uint32_t colour = in.GetLong();
    const QByteArray bytes = in.GetBytes(platform::LogFont::kRecordSize);
    if (in.Failed()) return false;
    // A file with more entries than the page has groups keeps the first five.
    if (i < kPageFontCount) {
      fonts[static_cast<size_t>(i)].colour = colour;
      fonts[static_cast<size_t>(i)].font =
          platform::LogFont::FromBytes(reinterpret_cast<const uint8_t*>(bytes.constData()));
    }
  }
  // A count of 3 fills entries 3 and 4 here; 5 or more fills none.
  for (int i = count; i < kPageFontCount; ++i)
    fonts[static_cast<size_t>(i)] = DefaultFont(i, kMadeUpFontHeight);
  automaticFontSize = in.GetByte();
  const QByteArray rest = in.GetBytes(static_cast<int>(reserve.size()));
  if (in.Failed()) return false;
  std::copy(rest.begin(), rest.end(), reserve.begin());
  return true;
}

}  // namespace taviro
