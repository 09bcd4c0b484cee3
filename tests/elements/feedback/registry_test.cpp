// The feedback registry: registrations and the polled module count, the poll
// through the link with its bit mapping and change detection, and notification.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

#include "elements/element.h"
#include "elements/tracks/track.h"
#include "feedback_fixture.h"

namespace taviro::test {
namespace {

class RegistryTest : public LinkFixture {};

// An element that records every contact change it is told about.
class Listener : public Element {
 public:
  using Element::Element;
  void ContactChanged(uint16_t decoderContact, bool occupied, platform::DeviceContext* dc) override {
    calls.push_back({decoderContact, occupied, dc != nullptr});
  }
  struct Call {
    uint16_t decoderContact;
    bool occupied;
    bool withContext;
  };
  std::vector<Call> calls;
};

TEST_F(RegistryTest, ContactBitsMapFromTheMostSignificantBitDown) {
  struct Case {
    int module;
    uint16_t word;
    int contact;  // the one contact that reads occupied
  };
  const Case cases[] = {{1, 0x8000, 1}, {1, 0x0001, 16}, {1, 0x4000, 2}, {2, 0x0100, 8}, {2, 0x0080, 9}};
  Listener listener(&page);
  registry.Register(listener, MakeDecoderContact(2, 1));
  for (const Case& c : cases) {
    std::vector<uint16_t> words{0, 0};
    words[c.module - 1] = c.word;
    fake.QueueInput(Answer(words));
    uint16_t count = 0;
    registry.PollFeedback(count);
    ASSERT_EQ(count, 1) << c.word;
    EXPECT_EQ(registry.ModuleWord(c.module), c.word);
    for (int m = 1; m <= 2; ++m)
      for (int k = 1; k <= 16; ++k)
        EXPECT_EQ(registry.Current(m, k), m == c.module && k == c.contact)
            << "word " << std::hex << c.word << std::dec << " module " << m << " contact " << k;
  }
  EXPECT_EQ(fake.SentBytes(), std::vector<uint8_t>(std::size(cases), 0x82));
}

TEST_F(RegistryTest, OnlyAChangeIsReportedAndEveryReadIsCounted) {
  Listener listener(&page);
  registry.Register(listener, MakeDecoderContact(1, 3));
  fake.SetAutoAnswer(Answer({0x2000}));  // contact 3
  uint16_t count = 0;
  EXPECT_TRUE(registry.PollFeedback(count));
  EXPECT_TRUE(registry.Changed(1, 3));
  EXPECT_FALSE(registry.PollFeedback(count));
  EXPECT_FALSE(registry.Changed(1, 3));
  EXPECT_EQ(count, 2);
  ASSERT_EQ(listener.calls.size(), 1u);
  EXPECT_EQ(listener.calls[0].decoderContact, MakeDecoderContact(1, 3));
  EXPECT_TRUE(listener.calls[0].occupied);
  EXPECT_TRUE(listener.calls[0].withContext);

  // A change of a contact nobody listens to is still a change for the automation.
  fake.SetAutoAnswer(Answer({0x2001}));
  EXPECT_TRUE(registry.PollFeedback(count));
  EXPECT_TRUE(registry.Changed(1, 16));
  EXPECT_FALSE(registry.Changed(1, 3));
  EXPECT_EQ(listener.calls.size(), 1u);

  fake.SetAutoAnswer(Answer({0x0001}));
  EXPECT_TRUE(registry.PollFeedback(count));
  ASSERT_EQ(listener.calls.size(), 2u);
  EXPECT_FALSE(listener.calls[1].occupied);
  EXPECT_EQ(count, 4);
}

TEST_F(RegistryTest, WithoutModulesNothingIsRequestedAndTheFeedbackLampStaysOff) {
  ASSERT_TRUE(link.LinkLamp());
  uint16_t count = 0;
  EXPECT_FALSE(registry.PollFeedback(count));
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(fake.Writes().empty());
  EXPECT_EQ(link.ModuleCount(), 0);
  EXPECT_FALSE(link.FeedbackLamp());

  Listener listener(&page);
  registry.Register(listener, MakeDecoderContact(1, 1));
  EXPECT_TRUE(link.FeedbackLamp());
  registry.Unregister(listener, MakeDecoderContact(1, 1));
  EXPECT_FALSE(link.FeedbackLamp());
  EXPECT_FALSE(registry.PollFeedback(count));
  EXPECT_TRUE(fake.Writes().empty());
}

TEST_F(RegistryTest, SuspendedFeedbackIsNotRead) {
  Listener listener(&page);
  registry.Register(listener, MakeDecoderContact(1, 1));
  fake.SetAutoAnswer(Answer({0x8000}));
  registry.SetSuspended(true);
  uint16_t count = 0;
  EXPECT_FALSE(registry.PollFeedback(count));
  EXPECT_TRUE(fake.Writes().empty());
  registry.SetSuspended(false);
  EXPECT_TRUE(registry.PollFeedback(count));
  EXPECT_EQ(count, 1);
}

TEST_F(RegistryTest, AFailedReadChangesNothing) {
  Listener listener(&page);
  registry.Register(listener, MakeDecoderContact(1, 1));
  fake.QueueInput(Answer({0x8000}));
  uint16_t count = 0;
  ASSERT_TRUE(registry.PollFeedback(count));
  ASSERT_EQ(listener.calls.size(), 1u);

  fake.QueueInput({0x00});  // one byte of two: the answer is short
  EXPECT_FALSE(registry.PollFeedback(count));
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(registry.Current(1, 1));
  EXPECT_TRUE(registry.Remembered(1, 1));
  EXPECT_EQ(registry.ModuleWord(1), 0x8000);
  EXPECT_EQ(listener.calls.size(), 1u);
  EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(RegistryTest, TheHighestRegisteredDecoderIsTheModuleCount) {
  Listener a(&page), b(&page);
  registry.Register(a, MakeDecoderContact(3, 1));
  registry.Register(b, MakeDecoderContact(2, 16));
  EXPECT_EQ(link.ModuleCount(), 3);
  registry.Register(b, MakeDecoderContact(5, 2));
  EXPECT_EQ(registry.ModuleCount(), 5);
  EXPECT_EQ(link.ModuleCount(), 5);

  fake.SetAutoAnswer(Answer({0, 0, 0, 0, 0}));
  uint16_t count = 0;
  registry.PollFeedback(count);
  EXPECT_EQ(fake.SentBytes(), std::vector<uint8_t>{0x85});

  registry.Unregister(b, MakeDecoderContact(5, 2));
  EXPECT_EQ(link.ModuleCount(), 3);
  registry.UnregisterAll(a);
  EXPECT_EQ(link.ModuleCount(), 2);
}

TEST_F(RegistryTest, NumbersOutsideTheModulesAreNeverRegistered) {
  Listener a(&page);
  for (auto [decoder, contact] : {std::pair{0, 1}, {1, 0}, {0, 0}, {32, 1}, {1, 17}}) {
    EXPECT_FALSE(registry.Register(a, MakeDecoderContact(decoder, contact))) << decoder << "." << contact;
  }
  EXPECT_TRUE(registry.Registrations().empty());
  EXPECT_EQ(link.ModuleCount(), 0);
  // The same registration twice is kept once, so one removal really removes it.
  EXPECT_TRUE(registry.Register(a, MakeDecoderContact(31, 16)));
  EXPECT_TRUE(registry.Register(a, MakeDecoderContact(31, 16)));
  EXPECT_EQ(registry.Registrations().size(), 1u);
  registry.Unregister(a, MakeDecoderContact(31, 16));
  EXPECT_TRUE(registry.Registrations().empty());
}

TEST_F(RegistryTest, RegistrationsAreOrderedByElementThenDecoderThenContact) {
  std::vector<std::unique_ptr<Listener>> listeners;
  for (int i = 0; i < 3; ++i)
    listeners.push_back(std::make_unique<Listener>(&page));
  registry.Register(*listeners[2], MakeDecoderContact(1, 2));
  registry.Register(*listeners[0], MakeDecoderContact(4, 1));
  registry.Register(*listeners[0], MakeDecoderContact(2, 9));
  registry.Register(*listeners[1], MakeDecoderContact(2, 3));
  registry.Register(*listeners[0], MakeDecoderContact(2, 1));
  const auto& r = registry.Registrations();
  ASSERT_EQ(r.size(), 5u);
  for (size_t i = 1; i < r.size(); ++i) {
    const auto key = [](const ContactRegistration& x) {
      return std::tuple(reinterpret_cast<uintptr_t>(x.element), x.decoder, x.contact);
    };
    EXPECT_LT(key(r[i - 1]), key(r[i]));
  }
}

TEST_F(RegistryTest, OneContextServesConsecutiveElementsOfAWindowAndDirectOnesGetNone) {
  PageOwner other;
  other.SetFeedbackRegistry(&registry);
  Listener a(&page), b(&page), c(&other), d(&page);
  registry.Register(a, MakeDecoderContact(1, 1));
  registry.Register(b, MakeDecoderContact(1, 1));
  registry.Register(c, MakeDecoderContact(1, 1));
  registry.Register(d, MakeDecoderContact(1, 1), true);
  fake.SetAutoAnswer(Answer({0x8000}));
  uint16_t count = 0;
  ASSERT_TRUE(registry.PollFeedback(count));
  for (Listener* l : {&a, &b, &c, &d})
    ASSERT_EQ(l->calls.size(), 1u);
  EXPECT_TRUE(a.calls[0].withContext);
  EXPECT_TRUE(c.calls[0].withContext);
  EXPECT_FALSE(d.calls[0].withContext);
  EXPECT_EQ(other.contextsOpened, 1);
  // a and b are neighbours in registry order only when no other window's element
  // lies between them; at most one context per run of the same window.
  int runs = 0;
  const ElementOwner* last = nullptr;
  for (const auto& r : registry.Registrations()) {
    if (r.direct) continue;
    if (r.element->Owner != last) ++runs;
    last = r.element->Owner;
  }
  EXPECT_EQ(page.contextsOpened + other.contextsOpened, runs);
}

TEST_F(RegistryTest, AManualToggleIsUndoneByTheNextPollOfTheUnchangedLayout) {
  Track track(&page, 0, 0, 20, kTrackHorizontal);
  track.Decoder = 1;
  track.Contact = 4;
  track.RegisterContacts();
  fake.SetAutoAnswer(Answer({0x0000}));
  uint16_t count = 0;
  EXPECT_FALSE(registry.PollFeedback(count));

  track.Operate(0);
  ASSERT_EQ(track.State, kStateOccupied);
  EXPECT_TRUE(registry.PollFeedback(count));
  EXPECT_EQ(track.State, kStateNormal);

  // And the other way round: occupied on the layout, freed by hand.
  fake.SetAutoAnswer(Answer({0x1000}));
  EXPECT_TRUE(registry.PollFeedback(count));
  ASSERT_EQ(track.State, kStateOccupied);
  track.Operate(0);
  ASSERT_EQ(track.State, kStateNormal);
  EXPECT_TRUE(registry.PollFeedback(count));
  EXPECT_EQ(track.State, kStateOccupied);
}

// left - a - b - c - right: a and b share contact 1.5, c has 1.6; a is a block border
// travelling right whose block ends at the border `right`.
TEST_F(RegistryTest, TracksOfOneContactChangeTogetherAndTheirBorderWalksTheBlock) {
  Track a(&page, 20, 0, 20, kTrackHorizontal), b(&page, 40, 0, 20, kTrackHorizontal);
  Track c(&page, 60, 0, 20, kTrackHorizontal), d(&page, 80, 0, 20, kTrackHorizontal);
  Track right(&page, 100, 0, 20, kTrackHorizontal);
  ConnectToNeighbours(b, {&a});
  ConnectToNeighbours(c, {&b});
  ConnectToNeighbours(d, {&c});
  ConnectToNeighbours(right, {&d});
  for (Track* t : {&a, &b}) {
    t->Decoder = 1;
    t->Contact = 5;
    t->TravelDirection = 1;
  }
  b.BlockBorder = 1;
  c.Decoder = 1;
  c.Contact = 6;
  right.Decoder = 2;
  right.Contact = 1;
  right.BlockBorder = 1;
  right.TravelDirection = 1;
  for (Track* t : {&a, &b, &c, &right})
    t->RegisterContacts();

  fake.SetAutoAnswer(Answer({0x0800, 0}));  // 1.5
  uint16_t count = 0;
  ASSERT_TRUE(registry.PollFeedback(count));
  EXPECT_EQ(a.State, kStateOccupied);
  EXPECT_EQ(b.State, kStateOccupied);
  // The border at b marks its block ahead occupied, up to the next border.
  EXPECT_EQ(c.State, kStateOccupied);
  EXPECT_EQ(d.State, kStateOccupied);
  EXPECT_EQ(right.State, kStateNormal);
  EXPECT_EQ(right.BlockPrev, &b);

  // The train reaches the next border: the block behind it is free again.
  fake.SetAutoAnswer(Answer({0x0000, 0x8000}));
  ASSERT_TRUE(registry.PollFeedback(count));
  EXPECT_EQ(a.State, kStateNormal);
  EXPECT_EQ(b.State, kStateNormal);
  EXPECT_EQ(right.State, kStateOccupied);
  EXPECT_EQ(c.State, kStateNormal);
  EXPECT_EQ(d.State, kStateNormal);
}

TEST_F(RegistryTest, ResetClearsTheTables) {
  registry.Decode(std::vector<uint16_t>{0xFFFF, 0x0F0F}.data(), 2);
  ASSERT_TRUE(registry.Current(2, 16));
  registry.ResetTables();
  for (int m = 1; m <= 2; ++m) {
    EXPECT_EQ(registry.ModuleWord(m), 0);
    for (int c = 1; c <= 16; ++c) {
      EXPECT_FALSE(registry.Current(m, c));
      EXPECT_FALSE(registry.Remembered(m, c));
      EXPECT_FALSE(registry.Changed(m, c));
    }
  }
}

// A track that runs an extra reaction after its own, as automation or a dialog may.
class ReactingTrack : public Track {
 public:
  using Track::Track;
  void ContactChanged(uint16_t decoderContact, bool occupied, platform::DeviceContext* dc) override {
    Track::ContactChanged(decoderContact, occupied, dc);
    ++reactions;
    if (reaction) reaction(*this);
  }
  std::function<void(ReactingTrack&)> reaction;
  int reactions = 0;
};

TEST_F(RegistryTest, AnElementRemovedByAnotherOnesReactionIsNotToldAfterwards) {
  for (const bool deleteIt : {false, true}) {
    std::array<std::unique_ptr<ReactingTrack>, 2> tracks;
    int told = 0;
    for (auto& t : tracks) {
      t = std::make_unique<ReactingTrack>(&page, 0, 0, 20, kTrackHorizontal);
      t->Decoder = 1;
      t->Contact = 1;
      t->RegisterContacts();
    }
    // Whichever is told first takes the other out of the registry.
    for (int i = 0; i < 2; ++i) {
      tracks[i]->reaction = [&, other = 1 - i](ReactingTrack&) {
        ++told;
        if (!tracks[other]) return;
        if (deleteIt) {
          tracks[other].reset();
        } else {
          tracks[other]->UnregisterContacts();
          tracks[other]->reaction = nullptr;
        }
      };
    }
    fake.SetAutoAnswer(Answer({0x8000}));
    uint16_t count = 0;
    ASSERT_TRUE(registry.PollFeedback(count)) << deleteIt;
    EXPECT_EQ(told, 1) << deleteIt;
    EXPECT_EQ(registry.Registrations().size(), 1u) << deleteIt;
    for (auto& t : tracks) {
      if (t && t->reaction) {
        EXPECT_EQ(t->State, kStateOccupied) << deleteIt;
      }
    }
    registry.ResetTables();
  }
}

TEST_F(RegistryTest, AnElementLeavingTheRegistryIsUnregisteredByItsDestructor) {
  {
    Track track(&page, 0, 0, 20, kTrackHorizontal);
    track.Decoder = 2;
    track.Contact = 1;
    track.RegisterContacts();
    ASSERT_EQ(registry.Registrations().size(), 1u);
  }
  EXPECT_TRUE(registry.Registrations().empty());
  EXPECT_EQ(link.ModuleCount(), 0);
  // Nothing is left to be told about the change.
  fake.SetAutoAnswer(Answer({0x8000, 0}));
  uint16_t count = 0;
  EXPECT_FALSE(registry.PollFeedback(count));
}

}  // namespace
}  // namespace taviro::test
