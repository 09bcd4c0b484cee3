// The contact-track assignment: opening shows the section, clicks add and remove
// tracks, OK stores the numbers, registers the tracks and sets the travel directions.
#include "elements/feedback/contact_track_editor.h"

#include <gtest/gtest.h>

#include "elements/tracks/track.h"
#include "feedback_fixture.h"

namespace taviro::test {
namespace {

// Logs what the editor asks of its dialog. No window exists, so the test itself plays the user by
// changing the editor's settings.
class Dialogs : public ContactTrackDialogService {
 public:
  void ShowContactTrackDialog(ContactTrackEditor& editor, platform::Point position) override {
    shown.push_back(&editor);
    positions.push_back(position);
  }
  void CloseContactTrackDialog() override { ++closed; }
  std::vector<ContactTrackEditor*> shown;
  std::vector<platform::Point> positions;
  int closed = 0;
};

// Five horizontal tracks in a row, t[0] .. t[4], with an element list like a page's.
class ContactEditorTest : public LinkFixture {
 protected:
  // Each track is joined to the one before it as it is made, giving one unbroken chain that the
  // travel direction can follow.
  ContactEditorTest() {
    for (int i = 0; i < 5; ++i) {
      t.push_back(std::make_unique<Track>(&page, static_cast<int16_t>(20 * i), 0, 20, kTrackHorizontal));
      if (i > 0) ConnectToNeighbours(*t[i], {t[i - 1].get()});
      elements.push_back(t[i].get());
    }
  }
  // The numbers must be set first, because RegisterContacts takes no arguments and works from the
  // track's own fields.
  void Number(Track& track, uint8_t decoder, uint8_t contact) {
    track.Decoder = decoder;
    track.Contact = contact;
    track.RegisterContacts();
  }

  // Members are destroyed in reverse order: the editor goes first, while the tracks it points to
  // still exist.
  std::vector<std::unique_ptr<Track>> t;
  std::vector<Element*> elements;
  ContactTrackEditor editor;
};

// The section is found by both numbers: t[3] has 2/3 like t[1] and joins, whereas t[2] shares only
// the decoder and stays out. Different states before opening show that closing gives each track
// its own back.
TEST_F(ContactEditorTest, OpeningShowsTheSectionAndClosingRestoresTheStates) {
  Number(*t[1], 2, 3);
  Number(*t[3], 2, 3);
  Number(*t[2], 2, 4);
  t[3]->State = kStateOccupied;
  t[1]->BlockBorder = 1;
  t[1]->TravelDirection = 3;
  page.screen = {100, 50};
  Dialogs dialogs;
  editor.OpenDialog(*t[1], elements, &dialogs);
  ASSERT_TRUE(editor.IsOpen());
  ASSERT_EQ(dialogs.shown.size(), 1u);
  // Decoder, contact, block border and "to the right", all read from the clicked track. Its travel
  // direction 3 is left, hence false.
  EXPECT_EQ(editor.settings, (ContactTrackEditor::Settings{2, 3, true, false}));
  EXPECT_EQ(editor.Members(), (std::vector<Track*>{t[1].get(), t[3].get()}));
  EXPECT_EQ(t[1]->State, kStateHighlighted);
  EXPECT_EQ(t[3]->State, kStateHighlighted);
  EXPECT_EQ(t[2]->State, kStateNormal);

  editor.Close();
  EXPECT_FALSE(editor.IsOpen());
  EXPECT_EQ(dialogs.closed, 1);
  EXPECT_EQ(t[1]->State, kStateNormal);
  EXPECT_EQ(t[3]->State, kStateOccupied);
  EXPECT_EQ(t[1]->Decoder, 2);  // nothing applied
}

TEST_F(ContactEditorTest, OkGivesMembersTheNumbersAndTakesThemFromRemovedTracks) {
  Number(*t[1], 2, 3);
  Number(*t[2], 2, 3);
  t[2]->BlockBorder = 1;
  t[2]->TravelDirection = 1;
  editor.Open(*t[1], elements);
  // t[2] belongs to the section through its numbers, so the first click removes it. t[0] has other
  // numbers, so the same call adds it.
  EXPECT_TRUE(editor.ToggleMember(*t[2]));  // out
  EXPECT_TRUE(editor.ToggleMember(*t[0]));  // in
  EXPECT_EQ(t[2]->State, kStateNormal);
  EXPECT_EQ(t[0]->State, kStateHighlighted);
  editor.settings.decoder = 7;
  editor.settings.contact = 12;
  editor.settings.blockBorder = true;
  // Two members given the numbers and one removed track cleared make 3.
  EXPECT_EQ(editor.Apply(), 3);

  for (int i : {0, 1}) {
    EXPECT_EQ(t[i]->Decoder, 7) << i;
    EXPECT_EQ(t[i]->Contact, 12) << i;
    EXPECT_EQ(t[i]->BlockBorder, 1) << i;
  }
  EXPECT_EQ(t[2]->Decoder, 0);
  EXPECT_EQ(t[2]->Contact, 0);
  EXPECT_EQ(t[2]->BlockBorder, 0);
  EXPECT_EQ(t[2]->TravelDirection, 0);
  // The old entries under 2/3 must be gone. Only the two members are registered, both under the
  // new numbers.
  ASSERT_EQ(registry.Registrations().size(), 2u);
  for (const auto& r : registry.Registrations()) {
    EXPECT_EQ(r.decoder, 7);
    EXPECT_EQ(r.contact, 12);
  }
  // The count follows the highest decoder in use, 7, not the number of tracks.
  EXPECT_EQ(link.ModuleCount(), 7);
}

TEST_F(ContactEditorTest, WithoutBothNumbersThereIsNoBorderAndNoRegistration) {
  editor.Open(*t[1], elements);
  // Decoder 5 with contact 0 is incomplete. The decoder is still stored, but the border that was
  // asked for is dropped.
  editor.settings = {5, 0, true, true};
  editor.Apply();
  EXPECT_EQ(t[1]->Decoder, 5);
  EXPECT_EQ(t[1]->BlockBorder, 0);
  EXPECT_TRUE(registry.Registrations().empty());
}

TEST_F(ContactEditorTest, TravelDirectionsFollowTheChosenEndThroughTheSection) {
  // t[1..3] become one section; t[0] and t[4] keep other numbers.
  Number(*t[0], 1, 1);
  Number(*t[4], 1, 2);
  editor.Open(*t[2], elements);
  editor.ToggleMember(*t[1]);
  editor.ToggleMember(*t[3]);
  // Applying does not close the editor, so the second round turns the same three members round. To
  // the right is direction 1, to the left 3, and the neighbours with other numbers end the walk on
  // both sides.
  for (bool toRight : {true, false}) {
    editor.settings = {3, 3, false, toRight};
    editor.Apply();
    const uint8_t expected = toRight ? 1 : 3;
    for (int i = 1; i <= 3; ++i)
      EXPECT_EQ(t[i]->TravelDirection, expected) << i << " right " << toRight;
    EXPECT_EQ(t[0]->TravelDirection, 0);
    EXPECT_EQ(t[4]->TravelDirection, 0);
  }
}

TEST_F(ContactEditorTest, TravelDirectionsTurnWithACurve) {
  // Right of t[4] a curve (left and down) with a vertical track below it.
  auto curve = std::make_unique<Track>(&page, 100, 0, 20, 5);
  auto below = std::make_unique<Track>(&page, 100, 20, 20, kTrackVertical);
  ConnectToNeighbours(*curve, {t[4].get()});
  ConnectToNeighbours(*below, {curve.get()});
  elements.push_back(curve.get());
  elements.push_back(below.get());
  editor.Open(*t[4], elements);
  editor.ToggleMember(*curve);
  editor.ToggleMember(*below);
  // The walk starts at t[4] to the right, 1. The curve is entered from the left and left
  // downwards, so it and the track below get 2.
  editor.settings = {4, 4, false, true};
  editor.Apply();
  EXPECT_EQ(t[4]->TravelDirection, 1);
  EXPECT_EQ(curve->TravelDirection, 2);
  EXPECT_EQ(below->TravelDirection, 2);

  // From the vertical end "nach links" (its first end, downwards) runs the other way.
  editor.Open(*below, elements);
  editor.settings = {4, 4, false, true};  // second end of a vertical track: up
  editor.Apply();
  EXPECT_EQ(below->TravelDirection, 0);
  EXPECT_EQ(curve->TravelDirection, 3);
  EXPECT_EQ(t[4]->TravelDirection, 3);
  editor.Close();  // before the two tracks go
}

TEST_F(ContactEditorTest, OnlyTracksJoinAndAVanishedTrackIsForgotten) {
  Element plain(&page, 200, 0);
  editor.Open(*t[0], elements);
  // A bare element carries no contact numbers, so the click is refused and the section stays as it
  // was.
  EXPECT_FALSE(editor.ToggleMember(plain));
  editor.ToggleMember(*t[1]);
  editor.Forget(*t[1]);
  EXPECT_FALSE(editor.IsMember(*t[1]));
  // t[0] is the track the editor was opened on and also the last member. With it gone the editor
  // closes, and applying then changes nothing.
  editor.Forget(*t[0]);
  EXPECT_FALSE(editor.IsOpen());
  EXPECT_EQ(editor.Apply(), 0);
  EXPECT_EQ(ToolAfterContactDialog(true), 1);
  EXPECT_EQ(ToolAfterContactDialog(false), 0);
}

}  // namespace
}  // namespace taviro::test
