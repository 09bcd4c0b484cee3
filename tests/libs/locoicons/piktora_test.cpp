// The icon library through its two exports, as the loco control program uses it.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QImage>

#include "libs/locoicons/piktora.h"

namespace {

// An input with both results: the text written to the buffer and the returned number. byPosition
// decides whether id is an icon number or a place in the display order.
struct NameCase {
  bool byPosition;
  int16_t id;
  const char* name;
  int16_t number;
};

TEST(GetSymbolName, NumbersAndPositionsGiveNameAndNumber) {
  // By number, 1 to 999 are taken as they are, even 170, which has no icon; the values outside
  // that range become 1. By position, a table can name another icon, so position 3 gives 104,
  // while position 5 gives 5.
  const std::vector<NameCase> cases = {
      {false, 57, "PIKTORA057", 57},
      {false, 0, "PIKTORA001", 1},
      {false, -5, "PIKTORA001", 1},
      {false, 1200, "PIKTORA001", 1},
      {false, 999, "PIKTORA999", 999},
      {false, 1000, "PIKTORA001", 1},
      {false, 170, "PIKTORA170", 170},
      {true, 3, "PIKTORA104", 104},
      {true, 4, "PIKTORA141", 141},
      {true, 8, "PIKTORA067", 67},
      {true, 19, "PIKTORA008", 8},
      {true, 5, "PIKTORA005", 5},
      {true, 1, "PIKTORA001", 1},
      {true, 0, "PIKTORA001", 1},
      {true, 166, "PIKTORA166", 166},
      // Positions the table has no string for fall back to the number rules.
      {true, -5, "PIKTORA001", 1},
      {true, 32767, "PIKTORA001", 1},
      // A position is not a number: by number 3 is icon 3, not the icon at position 3.
      {false, 3, "PIKTORA003", 3},
  };
  for (const NameCase& c : cases) {
    // Exactly enough for seven letters, three digits and the terminator. The fill leaves no zero
    // byte in it, so the terminator has to come from the call.
    char buffer[11];
    std::memset(buffer, 'x', sizeof buffer);
    const int16_t number = GETSYMBOLNAME(c.byPosition, c.id, buffer);
    EXPECT_EQ(number, c.number) << c.byPosition << " " << c.id;
    EXPECT_STREQ(buffer, c.name) << c.byPosition << " " << c.id;
  }
}

TEST(LoadPiktora, EveryNumberLoadsA32By32IconOfTheStandardColours) {
  std::set<QRgb> allowed = {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
                            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
                            qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
                            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
  for (int16_t n = 1; n <= piktora::kIconCount; ++n) {
    int16_t number = 0;
    PIKTORA_HICON handle = LOADPIKTORA(false, n, &number);
    ASSERT_NE(handle, nullptr) << n;
    EXPECT_EQ(number, n);
    const QImage& image = piktora::IconImage(handle);
    ASSERT_EQ(image.size(), QSize(32, 32)) << n;
    int opaque = 0;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        const QRgb pixel = image.pixel(x, y);
        // Transparent pixels are skipped before the colour check, as their colour is not seen. The
        // rest must be fully opaque; partial transparency fails.
        if (qAlpha(pixel) == 0) continue;
        ASSERT_EQ(qAlpha(pixel), 255) << n << " at " << x << "," << y;
        ASSERT_TRUE(allowed.count(pixel | 0xFF000000u)) << n << " at " << x << "," << y;
        ++opaque;
      }
    }
    // A picture, not an empty square nor a filled one.
    EXPECT_GT(opaque, 100) << n;
    // All 1024 pixels opaque would mean an icon without any transparent background.
    EXPECT_LT(opaque, 32 * 32) << n;
    // Asking again gives the same icon.
    EXPECT_EQ(LOADPIKTORA(false, n, nullptr), handle);
  }
}

TEST(LoadPiktora, AllIconsAreDistinct) {
  std::set<QByteArray> seen;
  for (int16_t n = 1; n <= piktora::kIconCount; ++n) {
    const QImage& image = piktora::IconImage(LOADPIKTORA(false, n, nullptr));
    // Compares the pixel data and not the handles, so the same picture stored under two numbers is
    // found.
    const QByteArray bytes(reinterpret_cast<const char*>(image.constBits()),
                           static_cast<int>(image.sizeInBytes()));
    EXPECT_TRUE(seen.insert(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1)).second) << n;
  }
}

TEST(LoadPiktora, NumbersWithoutAnIconGiveNull) {
  int16_t number = 0;
  EXPECT_EQ(LOADPIKTORA(false, 170, &number), nullptr);
  // The number is reported even though there is no icon, so a caller must test the handle and not
  // the number.
  EXPECT_EQ(number, 170);
  EXPECT_EQ(LOADPIKTORA(false, 166, &number), nullptr);
  EXPECT_EQ(LOADPIKTORA(true, 166, &number), nullptr);
  // Out-of-range numbers fall back to the first icon.
  EXPECT_EQ(LOADPIKTORA(false, -5, &number), LOADPIKTORA(false, 1, nullptr));
  EXPECT_EQ(number, 1);
}

TEST(LoadPiktora, PositionsShowEveryIconOnceAndEndAt166) {
  std::set<int16_t> numbers;
  int16_t position = 1;
  for (;; ++position) {
    int16_t number = 0;
    PIKTORA_HICON handle = LOADPIKTORA(true, position, &number);
    if (handle == nullptr) break;
    EXPECT_EQ(handle, LOADPIKTORA(false, number, nullptr)) << position;
    EXPECT_TRUE(numbers.insert(number).second) << "icon " << number << " shown twice";
    // Ends the test if null never comes; otherwise the loop would run on until the position
    // overflows.
    ASSERT_LE(position, 200);
  }
  // The loop stops at the first position without an icon, so positions 1 to 165 were filled.
  EXPECT_EQ(position, 166);
  EXPECT_EQ(numbers.size(), 165u);
  EXPECT_EQ(*numbers.begin(), 1);
  // With 165 different numbers, the lowest 1 and the highest 165, none in between can be missing:
  // the positions are a reordering of the icon numbers.
  EXPECT_EQ(*numbers.rbegin(), 165);
}

}  // namespace
