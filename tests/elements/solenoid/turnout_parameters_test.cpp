// The turnouts' parameter dialogs without windows: which dialog each class opens,
// the limits of its fields, taking values over on OK, and the picture in which a
// right click chooses the basic position.
#include <functional>

#include "elements/property_dialog.h"
#include "elements/solenoid/turnout_parameters.h"
#include "elements/tracks/track.h"
#include "platform/ui.h"
#include "turnout_fixture.h"

namespace turnouts {
namespace {

using taviro::DoubleSlip;
using taviro::DoubleSlipTwoDrives;
using taviro::ThreeWayTurnout;
using taviro::TurnoutParameters;
using taviro::TwoWayTurnout;

// A window that answers the dialog as a user would: it may change the proposal.
class ScriptedDialogs : public taviro::PropertyDialogService {
 public:
  // Plays the user's part: it logs the resource name and position, lets `edit` alter the proposal
  // kept for this element, then returns `answer`. EditProperties calls it and acts on the result,
  // so a test sets `edit` and `answer` first and checks the logs afterwards.
  int ShowPropertyDialog(const QString& resource, taviro::Element& element,
                         platform::Point position) override {
    resources.push_back(resource);
    positions.push_back(position);
    if (edit) {
      TurnoutParameters* proposal = taviro::ProposedTurnoutParameters(element);
      // The lookup gives null for an element without a turnout dialog, as the plain track below
      // shows, so the proposal is touched only when there is one.
      if (proposal) edit(*proposal);
    }
    return answer;
  }
  int answer = platform::IDOK;
  // Empty by default, and setting it to nullptr empties it again: the dialog is then closed with
  // its fields as they were proposed.
  std::function<void(TurnoutParameters&)> edit;
  std::vector<QString> resources;
  std::vector<platform::Point> positions;
};

TEST_F(TurnoutTest, EachClassOpensItsOwnDialogWithItsLimits) {
  TwoWayTurnout two;
  ThreeWayTurnout three;
  DoubleSlip slip;
  DoubleSlipTwoDrives drives;
  struct Row {
    const taviro::Element* element;
    QString resource;
    QString caption;
    int help;
    int addressMax;
    bool second;
    bool hand;
  };
  // With a setting of 320, three classes take 320 as their address limit, while the slip with two
  // drives stays at 256. Only the two-way turnout offers the hand, and only the three-way turnout
  // and the two-drive slip have a second address.
  const Row rows[] = {
      {&two, "WPARAM", "Weichenparameter", 2113, 320, false, true},
      {&three, "3WPARAM", "Weichenparameter", 2114, 320, true, false},
      {&slip, "DKWPARAM", "DKW-Parameter", 2115, 320, false, false},
      {&drives, "DKW2PARAM", "DKW-Parameter", 2116, 256, true, false},
  };
  for (const Row& row : rows) {
    const taviro::TurnoutDialogSpec spec = taviro::TurnoutDialogFor(*row.element, 320);
    EXPECT_EQ(spec.resource, row.resource);
    EXPECT_EQ(spec.caption, row.caption);
    EXPECT_EQ(spec.helpContext, row.help);
    EXPECT_EQ(spec.addressMax, row.addressMax) << row.resource.toStdString();
    EXPECT_EQ(spec.hasSecondAddress, row.second);
    EXPECT_EQ(spec.hasHand, row.hand);
    // The limit of the second address is checked only for classes that have that field; for the
    // others this test says nothing about its value.
    if (row.second) {
      EXPECT_EQ(spec.secondAddressMax, 256);
    }
  }
  EXPECT_EQ(taviro::TurnoutDialogFor(three, 320).addressLabel, "links/mitte");
  EXPECT_EQ(taviro::TurnoutDialogFor(three, 320).secondAddressLabel, "mitte/rechts");
  EXPECT_EQ(taviro::TurnoutDialogFor(drives, 320).addressLabel, "Antrieb a");
  EXPECT_EQ(taviro::TurnoutDialogFor(drives, 320).secondAddressLabel, "Antrieb b");
  EXPECT_TRUE(taviro::TurnoutDialogFor(drives, 320).twoDrives);
  // The setting never lets an address past the directory's range.
  EXPECT_EQ(taviro::TurnoutDialogFor(two, 1000).addressMax, 512);
  // An ordinary track marks the other end of the range: an empty resource name means that there is
  // no dialog to open, and no proposal exists for it either.
  taviro::Track track;
  EXPECT_TRUE(taviro::TurnoutDialogFor(track, 256).resource.isEmpty());
  EXPECT_EQ(taviro::ProposedTurnoutParameters(track), nullptr);
}

TEST_F(TurnoutTest, FieldsOutsideTheirLimitsAreNamed) {
  ThreeWayTurnout three;
  // The limit of 300 differs from the 256 of the second address, so mixing up the two limits would
  // show in the rows below.
  const taviro::TurnoutDialogSpec spec = taviro::TurnoutDialogFor(three, 300);
  struct Row {
    TurnoutParameters values;
    int invalid;
  };
  // The first three numbers are address, second address and impulses. Row one sits on all three
  // upper limits (300, 256, 10) and yields 0, meaning no field is wrong; each later row breaks one
  // limit and expects the id of that field. Impulses must lie from 1 to 10, so both 0 and 11 are
  // refused.
  const Row rows[] = {
      {{300, 256, 10, 0, false, 0}, 0},
      {{301, 0, 1, 0, false, 0}, taviro::kIdAddress},
      {{0, 257, 1, 0, false, 0}, taviro::kIdSecondAddress},
      {{0, 0, 0, 0, false, 0}, taviro::kIdImpulses},
      {{0, 0, 11, 0, false, 0}, taviro::kIdImpulses},
  };
  for (const Row& row : rows)
    EXPECT_EQ(taviro::FirstInvalidTurnoutField(spec, row.values), row.invalid);
}

TEST_F(TurnoutTest, OkTakesTheValuesOverAndReportsAChange) {
  TwoWayTurnout t(&page, 40, 60, 20, 0);
  t.decoderAddress = 5;
  // The turnout must be in the directory under 5 before the dialog opens, otherwise the move to 6
  // checked below would have nothing to move.
  t.RegisterContacts();
  page.invalidated.clear();
  ScriptedDialogs dialogs;
  // Kind 0 starts left-hand with basic position 1, so the hand and the basic position set here
  // both differ from the old values and cannot pass by being left alone.
  dialogs.edit = [](TurnoutParameters& p) {
    p.address = 6;
    p.rightHand = 1;
    p.impulseCount = 4;
    p.basicPosition = 0;
  };
  bool changed = false;
  t.EditProperties(&dialogs, changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(dialogs.resources, (std::vector<QString>{"WPARAM"}));
  EXPECT_EQ(t.decoderAddress, 6);
  EXPECT_EQ(t.rightHand, 1);
  EXPECT_EQ(t.impulseCount, 4);
  EXPECT_EQ(t.basicPosition, 0);
  // The directory follows the new address.
  EXPECT_TRUE(directory.List(5).empty());
  EXPECT_EQ(directory.List(6).size(), 1u);
  // Told before (erase with the label, repaint later) and after (repaint now).
  ASSERT_EQ(page.invalidated.size(), 2u);
  EXPECT_EQ(page.invalidated[0].second, taviro::kInvalidateErase | taviro::kInvalidateBounds);
  EXPECT_EQ(page.invalidated[1].second, 7u);

  // Nothing different: no change, no notification.
  page.invalidated.clear();
  // `changed` is still true from the first call, so finding it false afterwards proves that
  // EditProperties writes the flag itself even when nothing differs.
  dialogs.edit = nullptr;
  t.EditProperties(&dialogs, changed);
  EXPECT_FALSE(changed);
  EXPECT_TRUE(page.invalidated.empty());
  // Only the impulses: a change, but the window is not told.
  dialogs.edit = [](TurnoutParameters& p) { p.impulseCount = 2; };
  t.EditProperties(&dialogs, changed);
  EXPECT_TRUE(changed);
  EXPECT_TRUE(page.invalidated.empty());
  // The turnout is a local and the directory belongs to the fixture, so the entry is taken out
  // while the turnout still exists.
  t.UnregisterContacts();
}

TEST_F(TurnoutTest, CancelChangesNothing) {
  DoubleSlip s(&page, 40, 60, 20, 0);
  ScriptedDialogs dialogs;
  dialogs.answer = platform::IDCANCEL;
  dialogs.edit = [](TurnoutParameters& p) { p.address = 99; };
  // Starting with true shows that Cancel clears the flag. The 99 goes into the proposal only, and
  // the element keeps address 0 because values are taken over on OK alone.
  bool changed = true;
  s.EditProperties(&dialogs, changed);
  EXPECT_FALSE(changed);
  EXPECT_EQ(s.decoderAddress, 0);
  EXPECT_EQ(dialogs.resources, (std::vector<QString>{"DKWPARAM"}));
  // Without a window there is no dialog at all.
  s.EditProperties(nullptr, changed);
  EXPECT_FALSE(changed);
}

TEST_F(TurnoutTest, TheLabelBoxSwitchesTheLabelGroup) {
  ThreeWayTurnout t(&page, 40, 60, 20, 0);
  ScriptedDialogs dialogs;
  // The proposal holds a bool, the element a 0 or 1 in LabelShown. A new turnout starts with 1, so
  // clearing the box is a real change; it alters the drawing and therefore tells the window twice,
  // unlike the impulse count.
  dialogs.edit = [](TurnoutParameters& p) { p.labelShown = false; };
  bool changed = false;
  t.EditProperties(&dialogs, changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(t.LabelShown, 0);
  ASSERT_EQ(page.invalidated.size(), 2u);
  // The notifications are not cleared before this second pass, so only the values are checked
  // after it, not the number of calls.
  dialogs.edit = [](TurnoutParameters& p) {
    p.labelShown = true;
    p.secondAddress = 12;
  };
  t.EditProperties(&dialogs, changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(t.LabelShown, 1);
  EXPECT_EQ(t.secondAddress, 12);
  EXPECT_EQ(dialogs.resources.back(), "3WPARAM");
}

TEST_F(TurnoutTest, TheDialogOpensTwoElementHeightsAboveTheElement) {
  // Screen origin and scroll offset all have different values, so a swapped or dropped term gives
  // another point. The sums come to x = 170 and y = 240.
  page.screen = {100, 200};
  page.scroll = {10, 20};
  TwoWayTurnout t(&page, 40, 100, 20, 0);
  ScriptedDialogs dialogs;
  dialogs.answer = platform::IDCANCEL;
  bool changed = false;
  t.EditProperties(&dialogs, changed);
  // x: screen left + X + 2 widths - scroll; y: screen top + Y - 2 heights - scroll.
  EXPECT_EQ(dialogs.positions[0], (platform::Point{100 + 40 + 40 - 10, 200 + 100 - 40 - 20}));
  // Two heights above an element at the top would be 0 - 40 = -40; the position is held at 0
  // instead.
  TwoWayTurnout top(&page, 0, 0, 20, 0);
  page.screen = {};
  page.scroll = {};
  top.EditProperties(&dialogs, changed);
  EXPECT_EQ(dialogs.positions[1].y, 0);  // never above the screen
}

TEST_F(TurnoutTest, TwoDriveSlipsDialogCarriesBothAddressesAndBothBasicPositions) {
  DoubleSlipTwoDrives s(&page, 40, 60, 20, 0);
  s.decoderAddress = 10;
  s.driveBAddress = 11;
  s.RegisterContacts();
  // Both basic positions travel in one number, drive a in the low byte and drive b in the high
  // byte. Kind 0 starts with both drives at 0, hence 0x0000.
  const TurnoutParameters before = taviro::TurnoutParametersOf(s);
  EXPECT_EQ(before.address, 10);
  EXPECT_EQ(before.secondAddress, 11);
  EXPECT_EQ(before.basicPosition, 0x0000);
  ScriptedDialogs dialogs;
  dialogs.edit = [](TurnoutParameters& p) {
    p.secondAddress = 12;
    p.basicPosition = 0x0100;  // drive b "RECHTS", drive a "LINKS"
  };
  bool changed = false;
  s.EditProperties(&dialogs, changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(s.driveBAddress, 12);
  // 0x0100 is split again on OK: the high byte gives drive b 1, the low byte gives drive a 0.
  EXPECT_EQ(s.driveBBasicPosition, 1);
  EXPECT_EQ(s.basicPosition, 0);
  // Each drive is listed under its own address. Only drive b moves, from 11 to 12, and the entry
  // of drive a under 10 has to survive that.
  EXPECT_TRUE(directory.List(11).empty());
  EXPECT_EQ(directory.List(12).size(), 1u);
  EXPECT_EQ(directory.List(10).size(), 1u);
  s.UnregisterContacts();
}

TEST_F(TurnoutTest, ARightClickInThePictureChoosesTheBasicPosition) {
  TwoWayTurnout t(nullptr, 0, 0, 20, 0);
  // Basic and set position differ on purpose: the picture shows 1, which can only have come from
  // the basic position.
  t.basicPosition = 1;
  t.setPosition = 0;
  // Clicks act on a clone without a window, so the turnout itself keeps its basic position while
  // the user tries others.
  auto copy = t.Clone(nullptr);
  auto& picture = dynamic_cast<TwoWayTurnout&>(*copy);
  taviro::PrepareTurnoutPicture(picture);
  EXPECT_EQ(picture.shownPosition, 1);
  EXPECT_EQ(picture.LabelShown, 0);
  EXPECT_EQ(picture.InPalette, 1);
  taviro::TurnoutPictureClicked(picture, {10, 10});
  EXPECT_EQ(taviro::TurnoutPicturePosition(picture), 0);

  ThreeWayTurnout three;
  auto threeCopy = three.Clone(nullptr);
  auto& threePicture = dynamic_cast<ThreeWayTurnout&>(*threeCopy);
  taviro::PrepareTurnoutPicture(threePicture);
  std::vector<int> seen;
  // The three-way turnout starts in position 2, so three clicks wrap round and pass through 0, 1
  // and 2, ending where they began.
  for (int i = 0; i < 3; ++i) {
    taviro::TurnoutPictureClicked(threePicture, {10, 10});
    seen.push_back(taviro::TurnoutPicturePosition(threePicture));
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));

  // The two-drive slip: the left half chooses drive a, the right half drive b;
  // both come back as one value, drive b in the high byte.
  DoubleSlipTwoDrives s(nullptr, 0, 0, 20, 0);
  s.basicPosition = 1;
  s.driveBBasicPosition = 0;
  auto slipCopy = s.Clone(nullptr);
  auto& slipPicture = dynamic_cast<DoubleSlipTwoDrives&>(*slipCopy);
  taviro::PrepareTurnoutPicture(slipPicture);
  EXPECT_EQ(taviro::TurnoutPicturePosition(slipPicture), 0x0001);
  // x = 30 lies in the right half, so drive b goes from 0 to 1 and 0x0001 becomes 0x0101. The
  // click at x = 5 then turns drive a from 1 to 0, leaving 0x0100.
  taviro::TurnoutPictureClicked(slipPicture, {30, 10});
  EXPECT_EQ(taviro::TurnoutPicturePosition(slipPicture), 0x0101);
  taviro::TurnoutPictureClicked(slipPicture, {5, 10});
  EXPECT_EQ(taviro::TurnoutPicturePosition(slipPicture), 0x0100);
}

}  // namespace
}  // namespace turnouts
