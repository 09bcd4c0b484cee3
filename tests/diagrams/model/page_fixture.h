/*
 * Lays out the binary form of a page in memory from a plain set of values. Build goes through a
 * Page in file order and strings together the element and font blocks that the record functions
 * supply. It appends to a Bytes, whose calls return the object itself, so the order of the calls
 * is the order of the output. Counts and contents are not checked against each other, so one
 * changed field can give a page that contradicts itself.
 */
#pragma once
// Page files put together byte by byte from the file layout, without the writer.
#include <cstdint>
#include <vector>

#include <QByteArray>

namespace pagefixture {

class Bytes {
 public:
  Bytes& U8(uint8_t v) {
    data.append(static_cast<char>(v));
    return *this;
  }
  // Low byte first, whatever the machine: 2500 is 0x09C4 and goes out as C4 09. The wider and
  // signed forms all come down to this.
  Bytes& U16(uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
  Bytes& I16(int16_t v) { return U16(static_cast<uint16_t>(v)); }
  Bytes& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  // The length is a single byte, so it holds up to 255; a longer text would still be appended
  // whole behind a wrapped length.
  Bytes& Short(const QByteArray& s) {
    U8(static_cast<uint8_t>(s.size()));
    data += s;
    return *this;
  }
  Bytes& Long(const QByteArray& s) {
    U16(static_cast<uint16_t>(s.size()));
    data += s;
    return *this;
  }
  Bytes& Raw(const QByteArray& s) {
    data += s;
    return *this;
  }
  Bytes& Fill(int n, uint8_t v) {
    data += QByteArray(n, static_cast<char>(v));
    return *this;
  }
  QByteArray data;
};

// A plain horizontal track on a 20-pixel grid at (x, 40), type number included.
inline QByteArray TrackRecord(int16_t x) {
  static const unsigned char bytes[] = {
      0x29, 0x0a, 0x14, 0x00, 0x00, 0x00, 0x28, 0x00, 0x14, 0x00, 0x14, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x04, 0x00, 0xff, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff,
      0xff, 0xff, 0xff, 0x00, 0x00, 0x0a, 0x00, 0x14, 0x00, 0x0a, 0x00, 0xff, 0xff, 0xff, 0xff};
  QByteArray record(reinterpret_cast<const char*>(bytes), sizeof bytes);
  // Bytes 4 and 5 hold x, low byte first; the rest of the record is the same for each x.
  record[4] = static_cast<char>(x & 0xFF);
  record[5] = static_cast<char>((x >> 8) & 0xFF);
  return record;
}

// A contact track for decoder 31, contact 16, on a 30-pixel grid at (60, 90), route-locked.
inline QByteArray ContactTrackRecord() {
  static const unsigned char bytes[] = {
      0x29, 0x0a, 0x1e, 0x00, 0x3c, 0x00, 0x5a, 0x00, 0x1e, 0x00, 0x1e, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x04, 0x00, 0x0a, 0xff, 0xff, 0xff, 0xff, 0x1f, 0x10, 0x02, 0x01, 0x01, 0x02, 0xff,
      0xff, 0xff, 0xff, 0x0f, 0x00, 0x00, 0x00, 0x1e, 0x00, 0x0f, 0x00, 0xff, 0xff, 0xff, 0xff};
  return QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// A 50-byte logical font: height, weight 400, pitch and family 34, the face.
inline QByteArray FontRecord(int16_t height, const QByteArray& face) {
  Bytes b;
  b.I16(height).I16(0).I16(0).I16(0).I16(400).Fill(7, 0).U8(34);
  // Cutting at 31 bytes leaves at least one zero in the 32-byte field: "Arial" is followed by 27
  // of them.
  QByteArray name = face.left(31);
  b.Raw(name).Fill(32 - name.size(), 0);
  return b.data;
}

struct Page {
  bool magic = true;
  QByteArray version = "01.10";
  uint16_t pageType = 2500;
  uint8_t flags = 0x0C;
  uint16_t childCount = 1;
  bool hasList = true;
  std::vector<QByteArray> elements{TrackRecord(0), TrackRecord(20)};
  // With two elements and a delta of 1, the count says 3 while two records follow.
  int16_t countDelta = 0;  // added to the element count written
  int16_t fontCount = 5;
  // Split in two because a hex escape takes every hex digit after it, and the d would become part
  // of it.
  QByteArray title =
      "Bahnhof S\xfc"
      "d";  // Windows-1252
  uint32_t style = 0x56CF0000;
  int16_t x = 10, y = 20, width = 400, height = 300;
  uint16_t id = 7;
  uint16_t clientIndex = 1;
  int16_t grid = 20;
  bool end = true;
  QByteArray endText = "TVR_End_of_File";
};

inline constexpr uint32_t kColours[5] = {0x00FF0000, 0x000000FF, 0x00FF00FF, 0x0000FF00, 0};

inline QByteArray Build(const Page& p) {
  Bytes b;
  if (p.magic)
    b.Short("TVR_File");
  else
    b.U8(0);
  b.Short(p.version);
  b.U16(p.pageType).I16(0).U8(p.flags).U16(3).U16(p.childCount);
  b.U16(2501);
  // Without the list, a single zero word stands in place of its type number, counts, elements and
  // closing byte.
  if (p.hasList) {
    b.U16(2502).I16(static_cast<int16_t>(p.elements.size() + p.countDelta)).I16(200).I16(50);
    for (const QByteArray& e : p.elements)
      b.Raw(e);
    b.U8(1);
  } else {
    b.U16(0);
  }
  b.I16(p.fontCount);
  // Writes five fonts at most, even if the count above says more. The XOR flips the lowest bit of
  // three bytes: 0x00FF0000 becomes 0x00FE0101.
  for (int i = 0; i < p.fontCount && i < 5; ++i)
    b.U32(kColours[i] ^ 0x010101).Raw(FontRecord(static_cast<int16_t>(14 + i), "Arial"));
  // Raw gets its length from the terminating zero here, so a zero byte inside the literal would
  // cut it short.
  b.U8(0).Fill(4, 255).Raw("\x01\x02\x03\x04\x05\x06");  // fixed font sizes; client reserve
  b.Long(p.title).U32(p.style).U32(0).I16(p.x).I16(p.y).I16(p.width).I16(p.height).U32(0).U16(p.id);
  b.U16(0).U16(p.clientIndex).I16(p.grid).Raw("\x0a\x0b\x0c\x0d\x0e").Fill(5, 255);
  if (p.end) b.Short(p.endText);
  return b.data;
}

}  // namespace pagefixture
