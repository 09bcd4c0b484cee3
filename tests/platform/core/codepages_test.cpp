/*
 * Checks the conversions between ANSI bytes, OEM bytes and Unicode, and the direct way from one
 * code page to the other. The round trip shows that no byte is lost, but it would also pass with
 * the two tables swapped, so a list of known characters pins them down. The remaining tests cover
 * characters that the target code page lacks, each of which becomes one question mark.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/codepages.h"

namespace platform {
namespace {

QByteArray AllBytes() {
  QByteArray bytes;
  // The counter is an int because an eight-bit one would wrap before reaching 256 and never end
  // the loop.
  for (int b = 0; b < 256; ++b)
    bytes.append(static_cast<char>(b));
  return bytes;
}

// Both code pages map every byte to a character of its own, so both directions
// must give back each of the 256 bytes.
TEST(CodepagesTest, EveryByteRoundTripsThroughUnicode) {
  const QByteArray bytes = AllBytes();
  const QString ansi = AnsiToUnicode(bytes);
  const QString oem = OemToUnicode(bytes);
  // The sizes are asserted first because the sets below read 256 units straight from the string
  // data.
  ASSERT_EQ(ansi.size(), 256);
  ASSERT_EQ(oem.size(), 256);
  EXPECT_EQ(UnicodeToAnsi(ansi), bytes);
  EXPECT_EQ(UnicodeToOem(oem), bytes);
  EXPECT_EQ(std::set<char16_t>(ansi.utf16(), ansi.utf16() + 256).size(), 256u);
  EXPECT_EQ(std::set<char16_t>(oem.utf16(), oem.utf16() + 256).size(), 256u);
}

TEST(CodepagesTest, KnownCharacters) {
  struct Case {
    uint8_t byte;
    char16_t ansi;
    char16_t oem;
  };
  const Case cases[] = {
      {0x41, u'A', u'A'},   {0x80, u'€', u'Ç'},   {0x81, 0x0081, u'ü'}, {0x84, u'„', u'ä'},
      {0x8E, u'Ž', u'Ä'},   {0x94, u'”', u'ö'},   {0x99, u'™', u'Ö'},   {0x9A, u'š', u'Ü'},
      {0xB3, u'³', 0x2502}, {0xC4, u'Ä', 0x2500}, {0xD5, u'Õ', u'ı'},   {0xDF, u'ß', 0x2580},
      {0xE1, u'á', u'ß'},   {0xFC, u'ü', u'³'},   {0xFF, u'ÿ', 0x00A0},
  };
  for (const Case& c : cases) {
    const QByteArray byte(1, static_cast<char>(c.byte));
    EXPECT_EQ(AnsiToUnicode(byte).at(0).unicode(), c.ansi) << std::hex << int(c.byte);
    EXPECT_EQ(OemToUnicode(byte).at(0).unicode(), c.oem) << std::hex << int(c.byte);
  }
}

TEST(CodepagesTest, UnmappableCharactersBecomeQuestionMarks) {
  struct Case {
    QString text;
    QByteArray ansi;
    QByteArray oem;
  };
  const Case cases[] = {
      {QStringLiteral("Grün"), "Gr\xFCn", "Gr\x81n"},
      {QStringLiteral("€ 5"), "\x80 5", "? 5"},
      {QStringLiteral("a\u2192b"), "a?b", "a?b"},               // an arrow is in neither
      {QStringLiteral("\u2554\u2550"), "??", "\xC9\xCD"},       // box drawing only in OEM
      {QString::fromUtf8("x\xF0\x9F\x9A\x82y"), "x?y", "x?y"},  // one character, one '?'
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnicodeToAnsi(c.text), c.ansi) << c.text.toStdString();
    EXPECT_EQ(UnicodeToOem(c.text), c.oem) << c.text.toStdString();
  }
}

TEST(CodepagesTest, AnsiAndOemConvertIntoEachOther) {
  // The literals are split before the "e", which is a hex digit and would otherwise be read as
  // part of the escape.
  EXPECT_EQ(AnsiToOem("Stra\xDF"
                      "e \xC4\xD6\xDC"),
            QByteArray("Stra\xE1"
                       "e \x8E\x99\x9A"));
  EXPECT_EQ(OemToAnsi("Stra\xE1"
                      "e \x8E\x99\x9A"),
            QByteArray("Stra\xDF"
                       "e \xC4\xD6\xDC"));
  EXPECT_EQ(OemToAnsi("\xC9\xCD\xBB"), QByteArray("???"));
  // 0x80 is the euro sign in ANSI, which OEM lacks; copying the byte unchanged would turn it into
  // Ç.
  EXPECT_EQ(AnsiToOem("\x80"), QByteArray("?"));
  EXPECT_TRUE(AnsiToOem(QByteArray()).isEmpty());
}

}  // namespace
}  // namespace platform
