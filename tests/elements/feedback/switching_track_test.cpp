// The switching track: its shapes, its record, its two contacts on the registry,
// the marks and what a contact change or a manual toggle does.
#include "elements/feedback/switching_track.h"

#include <gtest/gtest.h>

#include "elements/element_types.h"
#include "elements/property_dialog.h"
#include "feedback_fixture.h"
#include "platform/ui.h"
#include "tests/support/recording_dc.h"

namespace taviro::test {
namespace {

using platform::Point;

// A switching track at (40, 60), grid 20, kind 3 (diagonal as the track shape 4),
// contact a 3.9 occupied and a block border, contact b 31.16 free.
const char* kSwitchingRecordHex =
    "1400"
    "2800"
    "3c00"
    "1400"
    "1400"
    "0000"
    "0000"
    "03"
    "04"
    "00"
    "ffffffff"  // element
    "00"
    "00"
    "00"
    "00"
    "ff"
    "ff"
    "ffffffff"  // track element
    "0a00"
    "0000"
    "1400"
    "0a00"
    "ffffffff"  // track
    "0309010c"
    "1f100000"
    "ffffffff";  // switching track

std::unique_ptr<SwitchingTrack> MakeRecordTrack() {
  auto t = std::make_unique<SwitchingTrack>(nullptr, 40, 60, 20, 3);
  t->Contacts[0] = {3, 9, 1, kContactOccupied};
  t->Contacts[1] = {31, 16, 0, kContactFree};
  return t;
}

TEST(SwitchingTrackRecord, WritesTheTrackRecordThenBothContactsThenReserved) {
  const auto track = MakeRecordTrack();
  const SwitchingTrack& t = *track;
  platform::OutStream out;
  t.Write(out);
  EXPECT_EQ(out.Data().toHex(), QByteArray(kSwitchingRecordHex));
  EXPECT_EQ(out.Size(), 43 + 12);
  EXPECT_EQ(t.StreamType(), 2603);

  // The prefix is exactly what the track part writes.
  Track plain(nullptr, 40, 60, 20, 4);
  plain.Kind = 3;  // the line of shape 4 stays
  platform::OutStream trackOut;
  plain.Write(trackOut);
  EXPECT_EQ(out.Data().left(43), trackOut.Data());
}

TEST(SwitchingTrackRecord, ReadsThroughTheTypeRegistryAndRoundTrips) {
  platform::TypeRegistry types;
  RegisterElementTypes(types);
  auto made = types.Create(kSwitchingTrackStreamType);
  auto* t = dynamic_cast<SwitchingTrack*>(made.get());
  ASSERT_NE(t, nullptr);
  const QByteArray record = QByteArray::fromHex(kSwitchingRecordHex);
  platform::InStream in(record);
  ASSERT_TRUE(t->Read(in));
  EXPECT_EQ(t->Kind, 3);
  EXPECT_EQ(t->Contacts[0], (SwitchContact{3, 9, 1, kContactOccupied}));
  EXPECT_EQ(t->Contacts[1], (SwitchContact{31, 16, 0, kContactFree}));
  EXPECT_EQ(t->ContactMarks, MakeRecordTrack()->ContactMarks);
  platform::OutStream out;
  t->Write(out);
  EXPECT_EQ(out.Data(), record);

  auto copy = t->Clone(nullptr);
  platform::OutStream copied;
  copy->Write(copied);
  EXPECT_EQ(copied.Data(), record);
}

TEST(SwitchingTrackRecord, ACutRecordIsReportedWithoutHarm) {
  const QByteArray record = QByteArray::fromHex(kSwitchingRecordHex);
  for (int cut : {10, 43, 47, 54}) {
    SwitchingTrack t;
    platform::InStream in(record.left(cut));
    EXPECT_FALSE(t.Read(in)) << cut;
  }
}

TEST(SwitchingTrackShape, KindThreeBehavesAsTrackShapeFour) {
  for (uint8_t kind = 0; kind < kSwitchingTrackShapeCount; ++kind) {
    SwitchingTrack s(nullptr, 40, 60, 20, kind);
    Track t(nullptr, 40, 60, 20, kind == 3 ? 4 : kind);
    EXPECT_EQ(s.LineStart, t.LineStart) << int(kind);
    EXPECT_EQ(s.LineEnd, t.LineEnd) << int(kind);
    for (int which = 0; which < 2; ++which)
      EXPECT_EQ(s.EndDirection(which), t.EndDirection(which)) << int(kind);
    for (int d = 0; d < 4; ++d) {
      EXPECT_EQ(s.ExitDirection(d), t.ExitDirection(d)) << int(kind) << " " << d;
      ConnectionPoints ps{}, pt{};
      ASSERT_EQ(s.GetConnectionPoints(d, ps), t.GetConnectionPoints(d, pt));
      EXPECT_EQ(ps[0], pt[0]);
    }
  }
  EXPECT_EQ(SwitchingTrack().DisplayName(), " Schaltgleis");
}

TEST(SwitchingTrackShape, MarksSitOnTheLineAndPointToTheirEnds) {
  // {kind, mark a, tip a, mark b, tip b}
  struct Case {
    uint8_t kind;
    Point a, tipA, b, tipB;
  };
  const Case cases[] = {
      {0, {45, 70}, {42, 70}, {55, 70}, {58, 70}},  // a left, b right
      {1, {50, 75}, {50, 78}, {50, 65}, {50, 62}},  // a down, b up
      {3, {52, 62}, {49, 59}, {57, 67}, {60, 70}},  // a up, b right (diagonal)
  };
  for (const Case& c : cases) {
    SwitchingTrack s(nullptr, 40, 60, 20, c.kind);
    EXPECT_EQ((Point{s.ContactMarks[0].x, s.ContactMarks[0].y}), c.a) << int(c.kind);
    EXPECT_EQ((Point{s.ContactMarks[1].x, s.ContactMarks[1].y}), c.b) << int(c.kind);
    EXPECT_EQ(s.ContactTriangle(0)[0], c.tipA) << int(c.kind);
    EXPECT_EQ(s.ContactTriangle(1)[0], c.tipB) << int(c.kind);
  }
  // Marks follow the element when it moves or is rescaled.
  SwitchingTrack s(nullptr, 0, 0, 20, 0);
  s.PlaceAt(100, 40, 20);
  EXPECT_EQ(s.ContactMarks[0], (Point16{105, 50}));
  s.Rescale(40);
  EXPECT_EQ(s.ContactMarks[1].y, s.Y + 20);
  EXPECT_EQ(s.ContactMarks[1].x, s.X + 30);
  // Dragged on the page (or laid out in the palette) they go along.
  s.MoveTo(205, 7);
  EXPECT_EQ(s.ContactMarks[1].y, 7 + 20);
  EXPECT_EQ(s.ContactMarks[1].x, 205 + 30);
}

TEST(SwitchingTrackShape, AnOccupiedContactIsFilledRed) {
  SwitchingTrack s(nullptr, 40, 60, 20, 0);
  s.Contacts[1].state = kContactOccupied;
  platform::RecordingDC dc;
  s.Draw(dc, true);
  std::vector<platform::COLORREF> fills;
  for (const auto& call : dc.Calls())
    if (call.kind == platform::RecordingDC::Kind::Polygon) fills.push_back(call.brush.color);
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(fills[0], platform::RGB(255, 255, 255));
  EXPECT_EQ(fills[1], platform::RGB(255, 0, 0));
}

class SwitchingTrackOnRegistry : public LinkFixture {};

TEST_F(SwitchingTrackOnRegistry, RegistersItsOwnContactAndBothOthersWithTheirStoredStates) {
  SwitchingTrack s(&page, 40, 60, 20, 0);
  s.Decoder = 1;
  s.Contact = 1;
  s.Contacts[0] = {2, 5, 0, kContactOccupied};
  s.Contacts[1] = {2, 0, 0, kContactFree};  // incomplete: not registered
  s.RegisterContacts();
  ASSERT_EQ(registry.Registrations().size(), 2u);
  EXPECT_TRUE(registry.Remembered(2, 5));
  EXPECT_EQ(link.ModuleCount(), 2);

  // The hardware still shows the contact occupied: the first poll reports no change.
  fake.SetAutoAnswer(Answer({0x0000, 0x0800}));
  uint16_t count = 0;
  EXPECT_FALSE(registry.PollFeedback(count));
  EXPECT_EQ(s.Contacts[0].state, kContactOccupied);

  fake.SetAutoAnswer(Answer({0x0000, 0x0000}));
  EXPECT_TRUE(registry.PollFeedback(count));
  EXPECT_EQ(s.Contacts[0].state, kContactFree);
  EXPECT_EQ(s.State, kStateNormal);

  s.UnregisterContacts();
  EXPECT_TRUE(registry.Registrations().empty());
}

TEST_F(SwitchingTrackOnRegistry, OwnContactActsAsATrackAndTheOthersOnlyOnTheirMarks) {
  SwitchingTrack s(&page, 40, 60, 20, 0);
  s.Decoder = 1;
  s.Contact = 1;
  s.Contacts[0] = {1, 2, 0, kContactFree};
  s.Contacts[1] = {1, 3, 0, kContactFree};
  s.RegisterContacts();
  fake.SetAutoAnswer(Answer({0x4000}));  // contact 2: a
  uint16_t count = 0;
  ASSERT_TRUE(registry.PollFeedback(count));
  EXPECT_EQ(s.Contacts[0].state, kContactOccupied);
  EXPECT_EQ(s.Contacts[1].state, kContactFree);
  EXPECT_EQ(s.State, kStateNormal);

  fake.SetAutoAnswer(Answer({0xE000}));  // own, a and b
  ASSERT_TRUE(registry.PollFeedback(count));
  EXPECT_EQ(s.State, kStateOccupied);
  EXPECT_EQ(s.Contacts[1].state, kContactOccupied);
}

TEST_F(SwitchingTrackOnRegistry, FreeingTheContactAtTheRouteEndReleasesTheRoute) {
  // left - switching track - right, a route set through them entering to the right.
  Track left(&page, 20, 0, 20, kTrackHorizontal);
  SwitchingTrack s(&page, 40, 0, 20, 0);
  ConnectToNeighbours(s, {&left});
  left.State = kStateLocked;
  left.RouteEntry = 1;
  s.State = kStateLocked;
  s.RouteEntry = 1;
  s.Contacts[1] = {1, 8, 0, kContactFree};
  s.RegisterContacts();
  s.ContactChanged(MakeDecoderContact(1, 8), true, nullptr);
  EXPECT_EQ(s.State, kStateLocked);
  s.ContactChanged(MakeDecoderContact(1, 8), false, nullptr);
  EXPECT_EQ(s.State, kStateNormal);
  EXPECT_EQ(s.RouteEntry, kNoDirection);
  EXPECT_EQ(left.State, kStateNormal);

  // Contact a at the other end does not release it.
  s.State = kStateLocked;
  s.RouteEntry = 1;
  s.Contacts[0] = {1, 9, 0, kContactOccupied};
  s.ContactChanged(MakeDecoderContact(1, 9), false, nullptr);
  EXPECT_EQ(s.State, kStateLocked);
  EXPECT_EQ(s.Contacts[0].state, kContactFree);
}

TEST_F(SwitchingTrackOnRegistry, ABorderContactOccupiesTheBlockAheadAndFreesTheOneBehind) {
  // border b1 | t1 t2 | switching track (border at b, pointing right) | t3 t4 | border t5
  Track b1(&page, 0, 0, 20, kTrackHorizontal);
  Track t1(&page, 20, 0, 20, kTrackHorizontal);
  Track t2(&page, 40, 0, 20, kTrackHorizontal);
  SwitchingTrack s(&page, 60, 0, 20, 0);
  Track t3(&page, 80, 0, 20, kTrackHorizontal);
  Track t4(&page, 100, 0, 20, kTrackHorizontal);
  ConnectToNeighbours(t1, {&b1});
  ConnectToNeighbours(t2, {&t1});
  ConnectToNeighbours(s, {&t2});
  ConnectToNeighbours(t3, {&s});
  Track t5(&page, 120, 0, 20, kTrackHorizontal);
  ConnectToNeighbours(t4, {&t3});
  ConnectToNeighbours(t5, {&t4});
  t5.Decoder = 1;
  t5.Contact = 3;
  t5.BlockBorder = 1;
  t5.TravelDirection = 1;
  b1.Decoder = 1;
  b1.Contact = 1;
  b1.BlockBorder = 1;
  b1.TravelDirection = 1;
  s.Contacts[1] = {1, 2, 1, kContactFree};
  b1.RegisterContacts();
  s.RegisterContacts();

  // The train passes the first border: its block up to the switching track is occupied.
  fake.SetAutoAnswer(Answer({0x8000}));
  uint16_t count = 0;
  ASSERT_TRUE(registry.PollFeedback(count));
  EXPECT_EQ(t1.State, kStateOccupied);
  EXPECT_EQ(t2.State, kStateOccupied);
  EXPECT_EQ(t3.State, kStateNormal);
  EXPECT_EQ(s.BlockPrev, &b1);

  // Then contact b: the block ahead is occupied and the one behind is freed.
  fake.SetAutoAnswer(Answer({0x4000}));
  ASSERT_TRUE(registry.PollFeedback(count));
  EXPECT_EQ(t3.State, kStateOccupied);
  EXPECT_EQ(t4.State, kStateOccupied);
  EXPECT_EQ(t1.State, kStateNormal);
  EXPECT_EQ(t2.State, kStateNormal);
}

TEST_F(SwitchingTrackOnRegistry, AManualToggleMakesThePollReportBothContactsAgain) {
  SwitchingTrack s(&page, 40, 60, 20, 0);
  s.Contacts[0] = {1, 2, 0, kContactFree};
  s.Contacts[1] = {1, 3, 0, kContactFree};
  s.RegisterContacts();
  fake.SetAutoAnswer(Answer({0x0000}));
  uint16_t count = 0;
  EXPECT_FALSE(registry.PollFeedback(count));
  s.Operate(0);
  EXPECT_EQ(s.State, kStateOccupied);
  EXPECT_TRUE(registry.Remembered(1, 2));
  EXPECT_TRUE(registry.Remembered(1, 3));
  EXPECT_TRUE(registry.PollFeedback(count));
  EXPECT_TRUE(registry.Changed(1, 2));
  EXPECT_TRUE(registry.Changed(1, 3));
}

// Answers "SGPARAM" by writing new values into the track, as the dialog does.
class SettingsDialog : public PropertyDialogService {
 public:
  int ShowPropertyDialog(const QString& resource, Element& element, Point position) override {
    resources.push_back(resource);
    positions.push_back(position);
    auto& s = dynamic_cast<SwitchingTrack&>(element);
    s.ProposedContacts = values;
    return answer;
  }
  std::array<SwitchContact, 2> values{};
  int answer = platform::IDOK;
  std::vector<QString> resources;
  std::vector<Point> positions;
};

TEST_F(SwitchingTrackOnRegistry, TheDialogStoresChangedContactsAndRegistersThemAgain) {
  page.screen = {200, 100};
  page.scroll = {20, 0};
  SwitchingTrack s(&page, 60, 80, 20, 0);
  s.Contacts[0] = {4, 1, 0, kContactFree};
  s.RegisterContacts();
  SettingsDialog dialog;
  dialog.values = s.Contacts;
  bool changed = true;
  s.EditProperties(&dialog, changed);
  EXPECT_FALSE(changed);
  ASSERT_EQ(dialog.resources, std::vector<QString>{"SGPARAM"});
  EXPECT_EQ(dialog.positions[0], (Point{240, 140}));  // at X, two cells above

  dialog.values[0] = {4, 1, 1, kContactFree};
  dialog.values[1] = {6, 16, 0, kContactFree};
  s.EditProperties(&dialog, changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(s.Contacts[0].blockBorder, 1);
  EXPECT_EQ(registry.Registrations().size(), 2u);
  EXPECT_EQ(link.ModuleCount(), 6);

  dialog.values[0] = {0, 0, 0, kContactFree};
  dialog.answer = platform::IDCANCEL;
  s.EditProperties(&dialog, changed);
  EXPECT_FALSE(changed);
  EXPECT_EQ(s.Contacts[0].decoder, 4);

  dialog.answer = platform::IDOK;
  s.EditProperties(&dialog, changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(registry.Registrations().size(), 1u);
}

}  // namespace
}  // namespace taviro::test
