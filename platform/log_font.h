#pragma once
// The logical font of the stored files and its Qt font.
#include <array>
#include <cstdint>

#include <QString>

class QFont;

namespace platform {

// Font weights of the record.
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;

// The 50-byte logical font record, field by field as it is stored in files
// (little-endian 16-bit integers, then bytes, then a 32-byte zero-terminated face name).
struct LogFont {
  int16_t height = 0;
  int16_t width = 0;
  int16_t escapement = 0;
  int16_t orientation = 0;
  int16_t weight = FW_NORMAL;
  uint8_t italic = 0;
  uint8_t underline = 0;
  uint8_t strikeOut = 0;
  uint8_t charSet = 0;
  uint8_t outPrecision = 0;
  uint8_t clipPrecision = 0;
  uint8_t quality = 0;
  uint8_t pitchAndFamily = 0;
  std::array<char, 32> faceName{};  // ANSI, zero-terminated

  static constexpr int kRecordSize = 50;
  static LogFont FromBytes(const uint8_t* bytes);  // kRecordSize bytes
  void ToBytes(uint8_t* bytes) const;              // kRecordSize bytes
  QString Face() const;
  void SetFace(const QString& face);
  friend bool operator==(const LogFont&, const LogFont&) = default;
};

// The Qt font for a logical font: pixel height from the record (negative = character
// height, positive = cell height), faces mapped to metric-compatible ones ("Arial" ->
// Liberation Sans).
QFont FontFromLogFont(const LogFont& font);

}  // namespace platform
