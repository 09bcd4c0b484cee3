// The records of the turntables, the transfer table and the uncoupler: each reads
// back and writes again byte for byte, with the fields where the file has them.
#include <memory>

#include <gtest/gtest.h>

#include "elements/element_types.h"
#include "elements/solenoid/uncoupler.h"
#include "elements/tracks/track_element.h"
#include "elements/turntables/digital_turntable.h"
#include "elements/turntables/transfer_table.h"
#include "elements/turntables/turntable_7186.h"

namespace turntables {
namespace {

using namespace taviro;

// PutObject puts the two-byte type word before the fields, whereas Write, as used for the size
// below, gives the fields alone. Offsets into these bytes therefore start with 2.
QByteArray Record(const platform::Streamable& object) {
  platform::OutStream out;
  out.PutObject(object);
  return out.Data();
}

// The size of the TrackElement part of a record (type word excluded).
int TrackElementSize() {
  // Measured instead of written as a number, so that the offsets in the tests follow when the
  // TrackElement part changes its length.
  platform::OutStream out;
  TrackElement().Write(out);
  return static_cast<int>(out.Data().size());
}

// The order matters, because the layout test picks samples by index: 0 is the base, 1 the 7186, 2
// to 5 the transfer tables, 6 the digital turntable and 7 to 10 the uncouplers. A new sample
// belongs at the end. The fields get distinct values, so that a lost or exchanged one changes the
// bytes.
std::vector<std::unique_ptr<Element>> Samples() {
  std::vector<std::unique_ptr<Element>> out;
  auto base = std::make_unique<TurntableBase>(nullptr, 40, 60, 20, 1);
  base->TurntableReserved = {1, 2, 3, 4};
  out.push_back(std::move(base));

  auto t7186 = std::make_unique<Turntable7186>(nullptr, 100, 20, 16, 2);
  t7186->catchMagnetAddress = 201;
  t7186->directionAddress = 202;
  t7186->Reserved7186 = {9, 8, 7, 6};
  t7186->Decoder = 3;
  t7186->Contact = 4;
  out.push_back(std::move(t7186));

  for (uint8_t kind = 0; kind < 4; ++kind) {
    auto table = std::make_unique<TransferTable>(nullptr, 20, 20, 20, kind);
    table->stepAddress = 100;
    table->polarityAddress1 = 101;
    // 256 does not fit into one byte, so a field cut to its low byte would read back as 0.
    table->polarityAddress2 = 256;
    table->platformPosition = static_cast<int16_t>(kind * 2 + 1);
    out.push_back(std::move(table));
  }

  auto digital = std::make_unique<DigitalTurntable>(nullptr, 200, 200, 24, 0);
  digital->keyboardNumber = 14;
  digital->targetPosition = 12;
  digital->homePosition = 20;
  digital->trackConnected[7] = 1;
  digital->trackConnected[40] = 1;
  digital->lampContacts = {1, 2, 3, 4, 5, 6};
  digital->DigitalReserved = {0, 1, 0, 1};
  out.push_back(std::move(digital));

  for (uint8_t kind = 0; kind < 4; ++kind) {
    auto u = std::make_unique<Uncoupler>(nullptr, 60, 80, 20, kind);
    u->decoderAddress = static_cast<uint16_t>(7 + kind);
    u->socketCommand = kind % 2 ? 34 : 33;
    u->LabelShown = kind == 3 ? 0 : 3;
    u->UncouplerReserved = {255, 0, 255, 0};
    out.push_back(std::move(u));
  }
  return out;
}

TEST(TurntableRecords, EveryRecordSurvivesLoadAndSaveByteForByte) {
  platform::TypeRegistry registry;
  RegisterElementTypes(registry);
  for (const auto& sample : Samples()) {
    const QByteArray first = Record(*sample);
    platform::InStream in(first, &registry);
    uint16_t type = 0;
    const std::unique_ptr<platform::Streamable> read = in.GetObject(&type);
    ASSERT_TRUE(read) << "type " << sample->StreamType();
    EXPECT_EQ(type, sample->StreamType());
    // Comparing bytes covers whatever the record holds, but not its order: reading and writing
    // that exchanged two fields in the same way would still agree. The layout test below catches
    // that.
    EXPECT_EQ(Record(*read), first) << "type " << sample->StreamType();
  }
}

TEST(TurntableRecords, FieldsLieWhereTheFileHasThem) {
  const int base = 2 + TrackElementSize();  // the type word first
  struct Row {
    uint16_t type;
    int extra;  // bytes after the TrackElement part
  };
  // Each sum begins with the 4 reserve bytes of the turntable base. The digital turntable has 4 +
  // 6 + 48 + 18 + 4 = 80 bytes after the TrackElement part: three words, the track flags, three
  // lamp blocks of six and its own reserve.
  const Row rows[] = {{kTurntableBaseStreamType, 4},
                      {kTurntable7186StreamType, 4 + 2 + 2 + 4},
                      {kTransferTableStreamType, 4 + 4 * 2},
                      {kDigitalTurntableStreamType, 4 + 3 * 2 + 48 + 3 * 6 + 4}};
  auto samples = Samples();
  for (const Row& row : rows) {
    // The four transfer tables share one type, so the first of them, kind 0, is the one measured.
    const auto it = std::find_if(samples.begin(), samples.end(),
                                 [&row](const auto& e) { return e->StreamType() == row.type; });
    ASSERT_NE(it, samples.end());
    EXPECT_EQ(Record(**it).size(), base + row.extra) << "type " << row.type;
  }
  const QByteArray u = Record(Uncoupler(nullptr, 0, 0, 20, 0));
  // 0x21 is 33, the command of a new uncoupler, followed by its four reserve bytes, which start as
  // 255. The explicit length here and below keeps zero bytes from ending the array early.
  EXPECT_EQ(u.right(5), QByteArray("\x21\xff\xff\xff\xff", 5));

  const QByteArray t = Record(*samples[1]);
  // The 4 skips the base's reserve. Words are stored low byte first: 201 is c9 00.
  EXPECT_EQ(t.mid(base + 4, 4), QByteArray("\xc9\x00\xca\x00", 4));  // 201, 202

  // The digital turntable: keyboard, target, home, 48 flags, the lamps three times.
  const QByteArray d = Record(*samples[6]);
  const int at = base + 4;
  // The three words are 14, 12 and 20. The flags start 6 bytes on, so those of positions 7 and 40
  // lie at 13 and 46, and the lamps begin at 6 + 48 = 54.
  EXPECT_EQ(d.mid(at, 6), QByteArray("\x0e\x00\x0c\x00\x14\x00", 6));
  EXPECT_EQ(d.at(at + 6 + 7), 1);
  EXPECT_EQ(d.at(at + 6 + 40), 1);
  const QByteArray lamps("\x01\x02\x03\x04\x05\x06", 6);
  EXPECT_EQ(d.mid(at + 54, 18), lamps + lamps + lamps);
}

TEST(TurntableRecords, TheLastOfTheThreeLampBlocksCounts) {
  DigitalTurntable sample;
  QByteArray bytes = Record(sample);
  // Type word, TrackElement part, base reserve, three words and 48 flags come before the lamps.
  // The third block lies 12 bytes further on; the middle one keeps its default.
  const int lampsAt = 2 + TrackElementSize() + 4 + 6 + 48;
  const QByteArray first("\x01\x01\x01\x02\x01\x03", 6);
  const QByteArray last("\x1f\x10\x1e\x0f\x1d\x0e", 6);
  bytes.replace(lampsAt, 6, first);
  bytes.replace(lampsAt + 12, 6, last);
  platform::TypeRegistry registry;
  RegisterElementTypes(registry);
  platform::InStream in(bytes, &registry);
  const auto read = in.GetObject();
  const auto* d = dynamic_cast<const DigitalTurntable*>(read.get());
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(d->lampContacts.data()), 6), last);
}

TEST(TurntableRecords, ADamagedPositionDoesNotReachOutsideTheTables) {
  DigitalTurntable sample;
  QByteArray bytes = Record(sample);
  // Here the keyboard word begins; the target follows at + 2 and the home position at + 4.
  const int at = 2 + TrackElementSize() + 4;
  bytes.replace(at + 2, 4, QByteArray("\x00\x7f\xff\xff", 4));  // target 32512, home -1
  platform::TypeRegistry registry;
  RegisterElementTypes(registry);
  platform::InStream in(bytes, &registry);
  const auto read = in.GetObject();
  auto* d = dynamic_cast<DigitalTurntable*>(read.get());
  ASSERT_NE(d, nullptr);
  // One value is too large and the other negative, and both load as 0. Positions serve as indexes
  // into tables such as trackNumber, so an unchecked one would reach outside them.
  EXPECT_EQ(d->targetPosition, 0);
  EXPECT_EQ(d->homePosition, 0);
  EXPECT_EQ(d->trackNumber[0], 1);
}

// Two turntables side by side meet at all three points of the side between them. A
// track that takes one of those points from the right-hand one leaves the left-hand
// one with no link to it at any point, so that it cannot keep a neighbour that goes.
TEST(TurntableLinks, ANeighbourDisplacedAtOnePointIsForgottenAtTheOthers) {
  Turntable7186 left(nullptr, 0, 0, 20);
  Turntable7186 right(nullptr, 60, 0, 20);
  ConnectionPoints points{};
  ASSERT_EQ(left.GetConnectionPoints(1, points), 3);
  // Side 1 of the left turntable, 60 wide, touches side 3 of the right one at x = 60. The points
  // are the same for both, and each slot is linked by a call of its own.
  for (int slot = 0; slot < 3; ++slot) {
    int pointsLeft = 1;
    left.ConnectTo(right, 1, 3, points[slot], points[slot], pointsLeft);
  }
  for (int slot = 0; slot < 3; ++slot)
    ASSERT_EQ(left.SideLink(1, slot), &right);

  TrackElement track(nullptr, 60, 0, 20);
  // Only the middle slot is given to the track. Slots 0 and 2, which still held the right-hand
  // turntable, must end up empty and not keep it, and the right-hand one must drop its links back
  // as well.
  left.SetLink(1, &track, points[1]);
  EXPECT_EQ(left.SideLink(1, 1), &track);
  for (const int slot : {0, 2})
    EXPECT_EQ(left.SideLink(1, slot), nullptr) << slot;
  EXPECT_EQ(left.Links[1], nullptr);
  for (int side = 0; side < 4; ++side)
    for (int slot = 0; slot < 3; ++slot)
      EXPECT_NE(right.SideLink(side, slot), &left);
}

TEST(TurntableLinks, ANeighbourAtAnOffCentrePointIsToldWhenTheTurntableGoes) {
  auto turntable = std::make_unique<Turntable7186>(nullptr, 0, 0, 20);
  ConnectionPoints points{};
  ASSERT_EQ(turntable->GetConnectionPoints(1, points), 3);
  TrackElement track(nullptr, 60, 0, 20);
  int pointsLeft = 1;
  // Slot 1 is off the centre of the side, so the turntable has to remember the track there as well
  // to find it when it is destroyed.
  turntable->ConnectTo(track, 1, 3, points[1], points[1], pointsLeft);
  ASSERT_EQ(track.Links[3], turntable.get());
  // The track outlives the turntable. If the destructor did not clear the track's link, Links[3]
  // would point to freed memory.
  turntable.reset();
  EXPECT_EQ(track.Links[3], nullptr);
}

}  // namespace
}  // namespace turntables
