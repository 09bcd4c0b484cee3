// The turnouts' records in a diagram file, byte for byte, through the type registry,
// and what a damaged record leaves behind.
#include "elements/solenoid/turnout_types.h"
#include "turnout_fixture.h"

namespace turnouts {
namespace {

using taviro::DoubleSlip;
using taviro::DoubleSlipTwoDrives;
using taviro::ThreeWayTurnout;
using taviro::TwoWayTurnout;

// Write is called through the base reference and reaches the concrete class, so the bytes include
// the fields that class appends. The type number is not among them; PutObject adds it.
QByteArray Record(const taviro::SolenoidArticle& e) {
  platform::OutStream out;
  e.Write(out);
  return out.Data();
}

// The record up to the solenoid-article fields, which the turnouts extend.
QByteArray ArticlePart(const taviro::SolenoidArticle& e) {
  platform::OutStream out;
  // The qualified name switches off virtual dispatch, so a turnout writes only the fields it
  // shares with the other solenoid articles.
  e.SolenoidArticle::Write(out);
  return out.Data();
}

// Cuts the shared part off the front by its length. This works only as long as each turnout writes
// the article fields first and its own after them.
QByteArray Tail(const taviro::SolenoidArticle& e) {
  return Record(e).mid(ArticlePart(e).size());
}

TEST_F(TurnoutTest, TwoWayRecordIsTheArticleRecordThenHandAndReservedBytes) {
  TwoWayTurnout t(nullptr, 40, 60, 20, 1);
  // Different high and low bytes make the byte order visible: 0x0105 is stored as 05 01.
  t.decoderAddress = 0x0105;
  t.impulseCount = 3;
  EXPECT_EQ(t.StreamType(), 2612);
  // Numbers of 16 bits are stored low byte first: 40 is 2800 and 60 is 3c00. After the address
  // 0501 come the impulse count 03 and two position bytes, both 00 because kind 1 is right-hand
  // and lies straight in position 0. Changing an order or a width here changes the file format,
  // and existing diagrams would be read wrongly.
  EXPECT_EQ(Record(t), QByteArray::fromHex("1400"
                                           "2800"
                                           "3c00"
                                           "1400"
                                           "1400"
                                           "0000"
                                           "0000"
                                           "01"
                                           "01"
                                           "00"
                                           "ffffffff"  // element
                                           "00000000"
                                           "ffff"
                                           "ffffffff"  // track element
                                           "0501"
                                           "03"
                                           "00"
                                           "00"
                                           "ffffffff"  // solenoid article
                                           "01"
                                           "ffffffff"));  // hand, reserved
}

TEST_F(TurnoutTest, AppendedFieldsOfTheOtherTurnouts) {
  ThreeWayTurnout three(nullptr, 0, 0, 20, 2);
  three.rightHand = 1;  // kept and stored though the three-way turnout does not use it
  // Four different bytes show that the reserved bytes are kept in order and not replaced by the
  // default 255.
  three.TurnoutReserved = {1, 2, 3, 4};
  three.secondAddress = 0x0203;
  EXPECT_EQ(three.StreamType(), 2613);
  // The second address follows the hand and the reserved bytes, low byte first: 0x0203 becomes
  // 0302.
  EXPECT_EQ(Tail(three), QByteArray::fromHex("01"
                                             "01020304"
                                             "0302"));
  // The three-way turnout's set position is "MITTE".
  EXPECT_EQ(ArticlePart(three).right(9), QByteArray::fromHex("0000"
                                                             "01"
                                                             "02"
                                                             "02"
                                                             "ffffffff"));

  DoubleSlip slip(nullptr, 0, 0, 20, 0);
  EXPECT_EQ(slip.StreamType(), 2614);
  // The slip appends its four reserved bytes and nothing else; it stores no hand.
  EXPECT_EQ(Tail(slip), QByteArray::fromHex("ffffffff"));
  // Two cells wide, two impulses, "KREUZEN".
  EXPECT_EQ(Record(slip).mid(6, 4), QByteArray::fromHex("2800"
                                                        "1400"));
  EXPECT_EQ(ArticlePart(slip).right(9), QByteArray::fromHex("0000"
                                                            "02"
                                                            "01"
                                                            "01"
                                                            "ffffffff"));

  DoubleSlipTwoDrives drives(nullptr, 0, 0, 20, 3);
  drives.driveBAddress = 0x0110;
  // The set position 0 and the basic position 1 differ, which fixes their order in the record:
  // address, set, basic. The shown and sent positions of drive b are not stored.
  drives.driveBSetPosition = 0;
  drives.driveBBasicPosition = 1;
  EXPECT_EQ(drives.StreamType(), 2615);
  EXPECT_EQ(Tail(drives), QByteArray::fromHex("ffffffff"
                                              "1001"
                                              "00"
                                              "01"));
  EXPECT_EQ(Record(drives).mid(6, 4), QByteArray::fromHex("1400"
                                                          "2800"));
}

TEST_F(TurnoutTest, RecordsComeBackThroughTheRegistryAsTheyWere) {
  platform::TypeRegistry registry;
  taviro::RegisterTurnoutTypes(registry);

  // The values are chosen away from what a new turnout has. Kind 6 starts right-hand in position
  // 0, so hand 0 and position 1 can only come back if they were really read.
  TwoWayTurnout two(nullptr, 20, 40, 20, 6);
  two.decoderAddress = 12;
  two.setPosition = 1;
  two.rightHand = 0;
  ThreeWayTurnout three(nullptr, 20, 40, 20, 3);
  three.secondAddress = 13;
  three.setPosition = 0;
  DoubleSlip slip(nullptr, 20, 40, 20, 2);
  slip.setPosition = 0;
  slip.SlipReserved = {9, 8, 7, 6};
  DoubleSlipTwoDrives drives(nullptr, 20, 40, 20, 1);
  drives.decoderAddress = 100;
  drives.driveBAddress = 101;
  drives.setPosition = 0;
  drives.driveBSetPosition = 1;
  drives.driveBBasicPosition = 0;
  const taviro::SolenoidArticle* originals[] = {&two, &three, &slip, &drives};
  for (const taviro::SolenoidArticle* original : originals) {
    platform::OutStream out;
    out.PutObject(*original);
    platform::InStream in(out.Data(), &registry);
    uint16_t type = 0;
    // GetObject takes the type number from the stream, has the registry create the matching class
    // and lets it read its record; the caller owns the result.
    std::unique_ptr<platform::Streamable> object = in.GetObject(&type);
    ASSERT_NE(object, nullptr) << type;
    EXPECT_EQ(type, original->StreamType());
    auto* read = dynamic_cast<taviro::SolenoidArticle*>(object.get());
    ASSERT_NE(read, nullptr);
    // The cast to the common base would accept any of the turnouts, so the exact class is compared
    // as well.
    EXPECT_EQ(typeid(*read), typeid(*original));
    EXPECT_EQ(Record(*read), Record(*original));
    // The reader must use up exactly what the writer produced; in a file with several objects a
    // leftover byte would shift everything behind it.
    EXPECT_TRUE(in.AtEnd());
    // The layout is taken to be where the file says.
    EXPECT_EQ(read->shownPosition, original->setPosition);
    EXPECT_EQ(read->sentPosition, original->setPosition);
  }
  // Drive b's fields do not exist in the base class used by the loop, so this slip is read once
  // more and examined through its own type.
  platform::OutStream out;
  out.PutObject(drives);
  platform::InStream in(out.Data(), &registry);
  auto object = in.GetObject();
  auto* read = dynamic_cast<DoubleSlipTwoDrives*>(object.get());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->driveBShownPosition, 1);
  EXPECT_EQ(read->driveBSentPosition, 1);
  EXPECT_EQ(read->driveBAddress, 101);
}

TEST_F(TurnoutTest, ACloneIsAnEqualTurnoutForTheNewWindow) {
  DoubleSlipTwoDrives drives(&page, 20, 40, 20, 2);
  drives.decoderAddress = 7;
  drives.driveBAddress = 8;
  // Kind 2 starts with drive b at 0, so a clone that forgot this field would differ in its record.
  drives.driveBSetPosition = 1;
  std::unique_ptr<taviro::Element> copy = drives.Clone(&page);
  auto* c = dynamic_cast<DoubleSlipTwoDrives*>(copy.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Owner, &page);
  // Equal bytes cover each stored field at once. The window is not part of the record, which is
  // why the owner is checked separately.
  EXPECT_EQ(Record(*c), Record(drives));
  ThreeWayTurnout three(&page, 0, 0, 20, 1);
  three.secondAddress = 5;
  auto threeCopy = three.Clone(nullptr);
  ASSERT_NE(dynamic_cast<ThreeWayTurnout*>(threeCopy.get()), nullptr);
  EXPECT_EQ(Record(*dynamic_cast<ThreeWayTurnout*>(threeCopy.get())), Record(three));
}

TEST_F(TurnoutTest, DamagedRecordsAreReportedAndLeaveUsablePositions) {
  const taviro::SolenoidArticle* originals[4];
  TwoWayTurnout two;
  ThreeWayTurnout three;
  DoubleSlip slip;
  DoubleSlipTwoDrives drives;
  originals[0] = &two;
  originals[1] = &three;
  originals[2] = &slip;
  originals[3] = &drives;
  // Cut short by one byte: the reader says so.
  TwoWayTurnout twoRead;
  ThreeWayTurnout threeRead;
  DoubleSlip slipRead;
  DoubleSlipTwoDrives drivesRead;
  taviro::SolenoidArticle* readers[] = {&twoRead, &threeRead, &slipRead, &drivesRead};
  for (int i = 0; i < 4; ++i) {
    const QByteArray record = Record(*originals[i]);
    // The missing byte belongs to the fields each class appends itself, so each class's own
    // reading has to notice the end and pass the failure on. No registry is needed, because the
    // receiving object already exists.
    platform::InStream in(record.left(record.size() - 1));
    EXPECT_FALSE(readers[i]->Read(in)) << i;
  }
  // Positions no class has (a byte of 7, or -3) become the straight way, so no
  // command byte other than 33 and 34 can come of them.
  TwoWayTurnout bad(nullptr, 0, 0, 20, 1);
  bad.setPosition = 7;
  bad.basicPosition = -3;
  TwoWayTurnout read;
  platform::InStream in(Record(bad));
  // The straight position depends on the hand, and the hand byte comes after the positions in the
  // record, so the fallback can be chosen only once the hand is known.
  ASSERT_TRUE(read.Read(in));
  EXPECT_EQ(read.setPosition, taviro::kTurnoutLeft);  // right-hand: straight is "LINKS"
  EXPECT_EQ(read.basicPosition, taviro::kTurnoutLeft);
  read.decoderAddress = 4;
  // The repaired position 0 is what gets sent, and position 0 gives command 33.
  read.Switch(0, taviro::kCurrentPosition, 0);
  EXPECT_EQ(queue.Commands()[0].command, 33);

  // The three-way turnout and the slip fall back to their straight ways as well.
  ThreeWayTurnout badThree(nullptr, 0, 0, 20, 2);
  // 3 is the first value past the valid 0, 1 and 2. The shown position is checked too, since it is
  // taken from the set position and must follow the repaired value.
  badThree.setPosition = 3;
  badThree.basicPosition = 9;
  ThreeWayTurnout readThree;
  platform::InStream inThree(Record(badThree));
  ASSERT_TRUE(readThree.Read(inThree));
  EXPECT_EQ(readThree.setPosition, taviro::kTurnoutMiddle);
  EXPECT_EQ(readThree.basicPosition, taviro::kTurnoutMiddle);
  EXPECT_EQ(readThree.shownPosition, taviro::kTurnoutMiddle);
  DoubleSlip badSlip(nullptr, 0, 0, 20, 0);
  // Position 2 is valid for a three-way turnout but not for a slip, so each class has to test
  // against its own range.
  badSlip.setPosition = 2;
  DoubleSlip readSlip;
  platform::InStream inSlip(Record(badSlip));
  ASSERT_TRUE(readSlip.Read(inSlip));
  EXPECT_EQ(readSlip.setPosition, taviro::kSlipCrossing);

  DoubleSlipTwoDrives badDrives(nullptr, 0, 0, 20, 0);
  badDrives.driveBSetPosition = 5;
  DoubleSlipTwoDrives readDrives;
  platform::InStream in2(Record(badDrives));
  // Drive b's positions need a check of their own, as they are read separately from those of drive
  // a. For kind 0 the fallback is 0, the value a new slip of that kind has.
  ASSERT_TRUE(readDrives.Read(in2));
  EXPECT_EQ(readDrives.driveBSetPosition, 0);
  EXPECT_EQ(readDrives.driveBShownPosition, 0);
}

}  // namespace
}  // namespace turnouts
