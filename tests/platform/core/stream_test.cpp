/*
 * Checks the binary stream that stores numbers, texts and nested objects, and how its reader
 * behaves on bad input. Most round trips write with an OutStream and hand its bytes to an
 * InStream, while the damage tests build or cut the bytes by hand. Objects travel as a type number
 * followed by their record, and a registry turns the number into an empty object whose Read takes
 * the fields in the order Write put them. A failure sticks to the reader, so callers may read on
 * and check once at the end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/stream.h"

namespace platform {
namespace {

// A small record of every primitive kind, as the document files nest them.
class Sample : public Streamable {
 public:
  static constexpr uint16_t kType = 2600;
  uint16_t StreamType() const override { return kType; }
  void Write(OutStream& out) const override {
    out.PutInt16(x);
    out.PutByte(kind);
    out.PutLong(colour);
    out.PutString(name);
    out.PutText(title);
    out.PutObject(child.get());
  }
  // Fields carry no tags, so this order must match Write exactly; one swap would shift all that
  // follows.
  bool Read(InStream& in) override {
    x = in.GetInt16();
    kind = in.GetByte();
    colour = in.GetLong();
    name = in.GetString();
    title = in.GetText();
    uint16_t type = 0;
    child = in.GetObject(&type);
    // Type 0 marks an absent child and is fine. Another type without an object means that the
    // nested read failed, and this record fails with it.
    return in.Ok() && (type == 0 || child);
  }
  int16_t x = 0;
  uint8_t kind = 0;
  uint32_t colour = 0;
  QByteArray name;
  QByteArray title;
  std::unique_ptr<Streamable> child;
};

// A record that declares itself damaged.
class Refusing : public Streamable {
 public:
  uint16_t StreamType() const override { return 7; }
  void Write(OutStream&) const override {}
  // At the end of the data GetByte gives 0, so a record cut short is refused just as a wrong byte
  // is.
  bool Read(InStream& in) override { return in.GetByte() == 1; }
};

TypeRegistry MakeRegistry() {
  TypeRegistry registry;
  registry.Register(Sample::kType, [] { return std::make_unique<Sample>(); });
  registry.Register(7, [] { return std::make_unique<Refusing>(); });
  return registry;
}

QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray bytes;
  for (int v : values)
    bytes.append(static_cast<char>(v));
  return bytes;
}

// Negative numbers are stored in two's complement: -2 becomes FE FF, and -1000 is FFFFFC18, stored
// as 18 FC FF FF.
TEST(StreamTest, IntegersAreLittleEndian) {
  OutStream out;
  out.PutWord(0x1234);
  out.PutInt16(-2);
  out.PutLong(0x12345678u);
  out.PutInt32(-1000);
  out.PutByte(0xAB);
  EXPECT_EQ(out.Data(),
            Bytes({0x34, 0x12, 0xFE, 0xFF, 0x78, 0x56, 0x34, 0x12, 0x18, 0xFC, 0xFF, 0xFF, 0xAB}));

  InStream in(out.Data());
  EXPECT_EQ(in.GetWord(), 0x1234);
  EXPECT_EQ(in.GetInt16(), -2);
  EXPECT_EQ(in.GetLong(), 0x12345678u);
  EXPECT_EQ(in.GetInt32(), -1000);
  EXPECT_EQ(in.GetByte(), 0xAB);
  EXPECT_TRUE(in.Ok());
  EXPECT_TRUE(in.AtEnd());
}

TEST(StreamTest, StringsAndTextsCarryTheirLength) {
  struct Case {
    QByteArray text;
    int shortLength;  // what a short string keeps
  };
  const Case cases[] = {{"", 0}, {"TVR_File", 8}, {QByteArray(255, 'a'), 255}, {QByteArray(300, 'b'), 255}};
  for (const Case& c : cases) {
    OutStream out;
    out.PutString(c.text);
    out.PutText(c.text);
    // A short string has one length byte and keeps at most 255 bytes; a text has two length bytes
    // and keeps all 300. The last row therefore takes 1 + 255 + 2 + 300 = 558 bytes.
    ASSERT_EQ(out.Size(), 1 + c.shortLength + 2 + c.text.size());
    EXPECT_EQ(static_cast<uint8_t>(out.Data().at(0)), c.shortLength);
    InStream in(out.Data());
    EXPECT_EQ(in.GetString(), c.text.left(c.shortLength));
    EXPECT_EQ(in.GetText(), c.text);
    EXPECT_TRUE(in.Ok() && in.AtEnd());
  }
}

TEST(StreamTest, FixedWidthFields) {
  OutStream out;
  out.PutFixedString("MORANT 1.3      ", 16);
  out.PutFixedString("BR 01", 8);
  out.PutZeroTerminated("ICE 1234", 9);
  out.PutZeroTerminated("123456789", 9);  // cut to 8 and a zero
  // A fixed string adds a length byte to its width, 16 + 1 and 8 + 1, while a zero-terminated
  // field counts its zero within the given 9.
  ASSERT_EQ(out.Size(), 17 + 9 + 9 + 9);
  // The explicit size is needed because the padding zeros would end the literal early, and the
  // split keeps the B of "BR" out of the hex escape.
  EXPECT_EQ(out.Data().mid(17, 9), QByteArray("\x05"
                                              "BR 01\0\0\0",
                                              9));

  InStream in(out.Data());
  EXPECT_EQ(in.GetFixedString(16), "MORANT 1.3      ");
  EXPECT_EQ(in.GetFixedString(8), "BR 01");
  EXPECT_EQ(in.GetZeroTerminated(9), "ICE 1234");
  EXPECT_EQ(in.GetZeroTerminated(9), "12345678");
  EXPECT_TRUE(in.Ok() && in.AtEnd());

  // A damaged length byte keeps the field's bytes and the position of what follows.
  InStream damaged(Bytes({200, 'a', 'b', 'c', 9}));
  EXPECT_EQ(damaged.GetFixedString(3), "abc");
  EXPECT_EQ(damaged.GetByte(), 9);
  EXPECT_TRUE(damaged.Ok());
}

TEST(StreamTest, ObjectsRoundTripThroughTheRegistry) {
  Sample outer;
  outer.x = -7;
  outer.kind = 3;
  outer.colour = 0x00FF0000;
  outer.name = "Weiche";
  outer.title =
      "Bahnhof S\xFC"
      "d";
  auto inner = std::make_unique<Sample>();
  inner->x = 99;
  outer.child = std::move(inner);

  OutStream out;
  out.PutObject(outer);
  out.PutNullObject();
  const TypeRegistry registry = MakeRegistry();
  InStream in(out.Data(), &registry);
  uint16_t type = 0;
  std::unique_ptr<Streamable> read = in.GetObject(&type);
  ASSERT_TRUE(read);
  EXPECT_EQ(type, Sample::kType);
  auto* sample = dynamic_cast<Sample*>(read.get());
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(sample->x, -7);
  EXPECT_EQ(sample->colour, 0x00FF0000u);
  EXPECT_EQ(sample->title, outer.title);
  ASSERT_TRUE(sample->child);
  EXPECT_EQ(static_cast<Sample*>(sample->child.get())->x, 99);
  EXPECT_EQ(static_cast<Sample*>(sample->child.get())->child, nullptr);

  // The missing object ends a list: null, but no failure.
  EXPECT_EQ(in.PeekWord(), 0);
  EXPECT_EQ(in.GetObject(&type), nullptr);
  EXPECT_EQ(type, 0);
  EXPECT_TRUE(in.Ok());
  EXPECT_TRUE(in.AtEnd());
}

TEST(StreamTest, BadObjectsFailTheStream) {
  const TypeRegistry registry = MakeRegistry();
  struct Case {
    const char* what;
    QByteArray data;
    const TypeRegistry* registry;
    uint16_t type;
  };
  const Case cases[] = {
      {"unknown type", Bytes({0x39, 0x05, 1}), &registry, 1337},
      {"record refuses", Bytes({7, 0, 2}), &registry, 7},
      {"record cut short", Bytes({7, 0}), &registry, 7},
      {"no registry", Bytes({7, 0, 1}), nullptr, 7},
      {"one byte of a type", Bytes({7}), &registry, 0},
  };
  for (const Case& c : cases) {
    InStream in(c.data, c.registry);
    // The odd start value proves that GetObject sets the type even when it fails, so a caller can
    // report which type was at fault; half a type number gives 0.
    uint16_t type = 0xFFFF;
    EXPECT_EQ(in.GetObject(&type), nullptr) << c.what;
    EXPECT_EQ(type, c.type) << c.what;
    EXPECT_TRUE(in.Failed()) << c.what;
  }
  InStream good(Bytes({7, 0, 1}), &registry);
  EXPECT_NE(good.GetObject(), nullptr);
  EXPECT_TRUE(good.Ok());
}

// Every prefix of a valid record is a file cut short: each must fail cleanly,
// and from the failure on the reader gives only zeros and empty texts.
TEST(StreamTest, TruncatedStreamFailsAtEveryLength) {
  Sample outer;
  outer.x = 5;
  outer.name = "abc";
  outer.title = "long text";
  outer.child = std::make_unique<Sample>();
  OutStream out;
  out.PutObject(outer);
  const QByteArray full = out.Data();
  const TypeRegistry registry = MakeRegistry();
  // The full record has 38 bytes, so the cuts run from 0 to 37. The longest one loses just half of
  // the inner child's closing zero word and must still fail the outer object.
  for (int n = 0; n < full.size(); ++n) {
    InStream in(full.left(n), &registry);
    EXPECT_EQ(in.GetObject(), nullptr) << n;
    EXPECT_TRUE(in.Failed()) << n;
    // Nothing counts as remaining after a failure, even if unread bytes are left, so a loop driven
    // by the remaining size ends.
    EXPECT_EQ(in.Remaining(), 0) << n;
    EXPECT_EQ(in.GetLong(), 0u);
    EXPECT_EQ(in.GetByte(), 0);
    EXPECT_EQ(in.PeekWord(), 0);
    EXPECT_TRUE(in.GetString().isEmpty());
    EXPECT_TRUE(in.GetBytes(1).isEmpty());
  }
  InStream whole(full, &registry);
  EXPECT_NE(whole.GetObject(), nullptr);
  EXPECT_TRUE(whole.Ok() && whole.AtEnd());
}

TEST(StreamTest, LengthsBeyondTheDataFailWithoutReading) {
  // The length says 65535 while two bytes follow, so the text must fail instead of returning the
  // part that is there.
  InStream text(Bytes({0xFF, 0xFF, 'a', 'b'}));
  EXPECT_TRUE(text.GetText().isEmpty());
  EXPECT_TRUE(text.Failed());

  InStream bytes(Bytes({1, 2, 3}));
  EXPECT_TRUE(bytes.GetBytes(-1).isEmpty());
  EXPECT_TRUE(bytes.Failed());

  InStream skip(Bytes({1, 2, 3}));
  skip.Skip(2);
  EXPECT_EQ(skip.GetByte(), 3);
  skip.Skip(1);
  EXPECT_TRUE(skip.Failed());
}

TEST(StreamTest, CheckCountRefusesCountsTheRestCannotHold) {
  const QByteArray ten(10, '\0');
  struct Case {
    uint32_t count;
    int itemSize;
    bool fits;
  };
  // An item size of 0 is counted as one byte, so 10 fits into ten bytes and 11 does not. In the
  // last row 0x80000000 times 2 is 2^32, which would wrap to 0 in 32 bits and seem to fit.
  const Case cases[] = {{0, 54, true},          {5, 2, true},  {10, 1, true},  {11, 1, false},
                        {3, 4, false},          {10, 0, true}, {11, 0, false}, {0xFFFFFFFFu, 54, false},
                        {0x80000000u, 2, false}};
  for (const Case& c : cases) {
    InStream in(ten);
    EXPECT_EQ(in.CheckCount(c.count, c.itemSize), c.fits) << c.count << " x " << c.itemSize;
    EXPECT_EQ(in.Ok(), c.fits);
  }
  InStream failed(ten);
  // After a failure even a count of zero is refused, although it fits a healthy stream.
  failed.Fail();
  EXPECT_FALSE(failed.CheckCount(0, 1));
}

// A record type whose record is another object of its own type: a file of
// nothing but type numbers must not take the reader down without end.
class Nesting : public Streamable {
 public:
  uint16_t StreamType() const override { return 9; }
  void Write(OutStream&) const override {}
  // GetObject calls this Read, which calls GetObject again, so each type number in the data adds a
  // level of recursion.
  bool Read(InStream& in) override {
    inner = in.GetObject();
    return inner != nullptr;
  }
  std::unique_ptr<Streamable> inner;
};

TEST(StreamTest, DeeplyNestedObjectsFail) {
  TypeRegistry registry;
  registry.Register(9, [] { return std::make_unique<Nesting>(); });
  OutStream out;
  // These are 200000 bytes of type numbers, one nested object for every two bytes. The reader has
  // to give up with a failure before the recursion uses up the stack.
  for (int i = 0; i < 100000; ++i)
    out.PutWord(9);
  InStream in(out.Data(), &registry);
  EXPECT_EQ(in.GetObject(), nullptr);
  EXPECT_TRUE(in.Failed());
}

}  // namespace
}  // namespace platform
