// Copied elements: the clipboard body and the paste for another page.
#include "elements/clipboard_records.h"

#include <gtest/gtest.h>

#include "elements/element_types.h"
#include "elements/tracks/track.h"
#include "tests/elements/fake_owner.h"

namespace taviro {
namespace {

// Pins the byte layout of the body, then reads the same bytes back through a registry to see that
// type, owner and fields survive.
TEST(Clipboard, CountThenEachRecordUnderItsType) {
  Track a(nullptr, 0, 0, 20, 0), b(nullptr, 20, 0, 20, 6);
  b.Decoder = 4;
  b.Contact = 2;
  const QByteArray data = WriteClipboardElements({&a, &b});
  // Two bytes of count, then for each element two bytes of type and a 43-byte track record: 2 + 2
  // * 45 = 92.
  ASSERT_EQ(data.size(), 2 + 2 * (2 + 43));
  // Both numbers are little-endian: 02 00 is the count 2, and 29 0a is the type 0x0A29, or 2601.
  EXPECT_EQ(data.left(4).toHex(), QByteArray("0200290a"));

  platform::TypeRegistry registry;
  RegisterElementTypes(registry);
  test::FakeOwner page;
  auto pasted = ReadClipboardElements(data, registry, &page);
  ASSERT_EQ(pasted.size(), 2u);
  auto* second = dynamic_cast<Track*>(pasted[1].get());
  ASSERT_NE(second, nullptr);
  // The copied tracks had no owner; the pasted ones take the page given to the reader.
  EXPECT_EQ(second->Owner, &page);
  EXPECT_EQ(second->X, 20);
  EXPECT_EQ(second->Kind, 6);
  EXPECT_EQ(second->Decoder, 4);
  EXPECT_EQ(second->Contact, 2);
}

TEST(Clipboard, DamagedBodiesPasteNothing) {
  platform::TypeRegistry registry;
  RegisterElementTypes(registry);
  Track a;
  const QByteArray good = WriteClipboardElements({&a, &a});
  QByteArray unknownType = good;
  // Byte 2 is the low byte of the first type, which turns from 0x0A29 into 0x0A7F.
  unknownType[2] = 0x7f;
  QByteArray hugeCount = good;
  // Byte 1 is the high byte of the count, so the body now announces 0x7F02 = 32514 elements and
  // holds two.
  hugeCount[1] = 0x7f;
  // The first body lacks only the last three bytes. Its first record is still whole, yet nothing
  // may be pasted: a body counts entirely or not at all.
  for (const QByteArray& bad :
       {good.left(good.size() - 3), unknownType, hugeCount, QByteArray("\xff\xff", 2), QByteArray()}) {
    EXPECT_TRUE(ReadClipboardElements(bad, registry, nullptr).empty()) << bad.toHex().constData();
  }
}

}  // namespace
}  // namespace taviro

#include <QClipboard>
#include <QGuiApplication>

namespace taviro {
namespace {

TEST(Clipboard, NoApplicationNoClipboard) {
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  EXPECT_EQ(ClipboardFormatAvailable(), 0u);
  Track a;
  EXPECT_FALSE(PutElementsOnClipboard({&a}));
  EXPECT_TRUE(ClipboardElementData().isEmpty());
}

TEST(Clipboard, CopiedElementsAreAvailableUntilSomethingElseIsCopied) {
  int argc = 1;
  char name[] = "elements_test";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);
  // Foreign text first, so that whatever the clipboard held before cannot pass for copied
  // elements.
  QGuiApplication::clipboard()->setText("Text");
  EXPECT_EQ(ClipboardFormatAvailable(), 0u);
  Track a(nullptr, 20, 40, 20, 1);
  ASSERT_TRUE(PutElementsOnClipboard({&a}));
  EXPECT_EQ(ClipboardFormatAvailable(), kClipboardFormatNumber);
  EXPECT_EQ(ClipboardElementData(), WriteClipboardElements({&a}));
  QGuiApplication::clipboard()->setText("Text");
  EXPECT_EQ(ClipboardFormatAvailable(), 0u);
}

}  // namespace
}  // namespace taviro
