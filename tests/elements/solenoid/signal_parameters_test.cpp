// The parameter dialogs of the signals and the relay without windows: which dialog
// each class opens, the limits of its fields, the label choice, and taking the
// values over on OK with the repaints and directory moves they need.
#include <algorithm>
#include <functional>

#include "elements/property_dialog.h"
#include "elements/solenoid/signal_parameters.h"
#include "elements/solenoid/signals.h"
#include "platform/ui.h"
#include "turnout_fixture.h"

namespace turnouts {
namespace {

using taviro::SignalLabel;
using taviro::SignalParameters;

// Plays the user: it notes which dialog was asked for, changes the proposed values through `edit`
// and closes with `answer`. The element itself is not touched here, so whatever changes in it
// comes from EditProperties taking the proposal over.
class ScriptedDialogs : public taviro::PropertyDialogService {
 public:
  int ShowPropertyDialog(const QString& resource, taviro::Element& element, platform::Point) override {
    resources.push_back(resource);
    if (edit) {
      // An element without proposed signal parameters gives null, and then there is nothing to
      // edit.
      if (SignalParameters* proposal = taviro::ProposedSignalParameters(element)) edit(*proposal);
    }
    return answer;
  }
  int answer = platform::IDOK;
  std::function<void(SignalParameters&)> edit;
  std::vector<QString> resources;
};

// Compares pointers, not contents, so another article with equal values at the same address does
// not count as a match.
bool InList(const taviro::AddressDirectory& directory, uint16_t address, const taviro::SolenoidArticle& a) {
  const auto& list = directory.List(address);
  return std::find(list.begin(), list.end(), &a) != list.end();
}

TEST_F(TurnoutTest, EachSignalClassOpensItsDialog) {
  taviro::Signal plain;
  taviro::TwoAspectSignal two;
  taviro::SlowSignal slow;
  taviro::BlockingSignal blocking;
  taviro::ThreeAspectSignal three;
  taviro::Relay relay;
  struct Row {
    const taviro::Element* element;
    QString resource;
    QString caption;
    int help;
    QString addressLabel;
    bool slowAddress;
    bool trainControl;
  };
  const Row rows[] = {
      {&plain, "SPARAM", "Signalparameter", 2118, "Decoderadresse", false, true},
      {&two, "SPARAM", "Signalparameter", 2118, "Decoderadresse", false, true},
      {&slow, "SPARAM", "Signalparameter", 2119, "Decoderadresse", false, true},
      {&blocking, "SPARAM", "Signalparameter", 2121, "Decoderadresse", false, true},
      {&three, "S3PARAM", "Signalparameter", 2120, "Hp0 / Hp1", true, true},
      {&relay, "RPARAM", "Parameter für Relais", 2122, "Decoderadresse", false, false},
  };
  for (const Row& row : rows) {
    const taviro::SignalDialogSpec spec = taviro::SignalDialogFor(*row.element, 320);
    EXPECT_EQ(spec.resource, row.resource);
    EXPECT_EQ(spec.caption, row.caption);
    EXPECT_EQ(spec.helpContext, row.help) << row.resource.toStdString();
    EXPECT_EQ(spec.addressLabel, row.addressLabel);
    EXPECT_EQ(spec.addressMax, 320);
    EXPECT_EQ(spec.hasSlowAddress, row.slowAddress);
    EXPECT_EQ(spec.hasTrainControl, row.trainControl);
  }
  // A setting above the directory's range is cut to 512, the highest address an article can be
  // entered under.
  EXPECT_EQ(taviro::SignalDialogFor(two, 1000).addressMax, 512);
  // A turnout is no signal, and an empty resource name is how the lookup says that it has no
  // dialog for it.
  EXPECT_TRUE(taviro::SignalDialogFor(taviro::TwoWayTurnout(), 256).resource.isEmpty());

  // The fields' limits: the address to the setting, Hp2 to 256, 1 to 10 impulses.
  const taviro::SignalDialogSpec spec = taviro::SignalDialogFor(three, 300);
  // The check returns the number of the first field out of range, or 0 if there is none. Each bad
  // value is therefore put right before the next one is spoiled: 301 against the limit of 300
  // gives 101, then 257 against the fixed 256 gives 103, then zero impulses give 111.
  SignalParameters v = taviro::SignalParametersOf(three);
  EXPECT_EQ(taviro::FirstInvalidSignalField(spec, v), 0);
  v.address = 301;
  EXPECT_EQ(taviro::FirstInvalidSignalField(spec, v), 101);
  v.address = 300;
  v.slowAddress = 257;
  EXPECT_EQ(taviro::FirstInvalidSignalField(spec, v), 103);
  v.slowAddress = 256;
  v.impulseCount = 0;
  EXPECT_EQ(taviro::FirstInvalidSignalField(spec, v), 111);
}

TEST_F(TurnoutTest, TheLabelButtonsFollowLabelShownAndTheText) {
  taviro::TwoAspectSignal s(&page, 40, 40, 20, 0);
  EXPECT_EQ(taviro::SignalParametersOf(s).label, SignalLabel::Address);
  s.SetLabelText(QStringLiteral("N3"));
  EXPECT_EQ(taviro::SignalParametersOf(s).label, SignalLabel::Other);
  // Hiding the label wins over the text: "N3" is still stored, but the choice reads as None.
  s.LabelShown = 0;
  EXPECT_EQ(taviro::SignalParametersOf(s).label, SignalLabel::None);

  struct Row {
    SignalLabel choice;
    const char* typed;
    int labelShown;
    const char* text;
  };
  // "keine" hides the label and keeps the text, "Decoderadresse" empties it, "andere:" takes it.
  const Row rows[] = {{SignalLabel::None, "Xy", 0, "N3"},
                      {SignalLabel::Address, "Xy", 2, ""},
                      {SignalLabel::Other, "Ein12345", 2, "Ein12"}};
  for (const Row& row : rows) {
    // Taking a row over changes both the label's visibility and its text, so they are set back for
    // the next row. Otherwise the row for None could not show that "N3" is kept.
    s.LabelShown = 2;
    s.SetLabelText(QStringLiteral("N3"));
    SignalParameters v = taviro::SignalParametersOf(s);
    v.label = row.choice;
    v.labelText = QString::fromUtf8(row.typed);
    taviro::ApplySignalParameters(s, v);
    EXPECT_EQ(s.LabelShown, row.labelShown);
    EXPECT_EQ(s.LabelText(), QString::fromUtf8(row.text));
  }
}

TEST_F(TurnoutTest, TakingSignalValuesOverRepaintsAndMovesOnlyWhatChanged) {
  taviro::ThreeAspectSignal three(&page, 40, 40, 20, 0);
  three.decoderAddress = 5;
  three.RegisterContacts();
  ASSERT_TRUE(InList(directory, 5, three));

  SignalParameters v = taviro::SignalParametersOf(three);
  page.invalidated.clear();
  // Values just read from the signal and applied unchanged must give false and no repaint, so
  // pressing OK without an edit has no effect on the page.
  EXPECT_FALSE(taviro::ApplySignalParameters(three, v));
  EXPECT_TRUE(page.invalidated.empty());

  // Socket, slow address and impulses repaint a three-aspect signal.
  v.slowCommand = 34;
  v.slowAddress = 9;
  v.impulseCount = 3;
  v.trainControl = false;
  EXPECT_TRUE(taviro::ApplySignalParameters(three, v));
  EXPECT_EQ(three.slowCommand, 34);
  EXPECT_EQ(three.slowAddress, 9);
  EXPECT_EQ(three.impulseCount, 3);
  EXPECT_EQ(three.trainControl, 0);
  // Two invalidations cover one change: the first erases the old picture with its bounds, the
  // second shows the new one.
  ASSERT_EQ(page.invalidated.size(), 2u);
  EXPECT_EQ(page.invalidated[0].second, taviro::kInvalidateErase | taviro::kInvalidateBounds);

  // A new address moves the element in the directory.
  v.address = 12;
  // The signal was registered under 5 by hand above; applying the address does the move to 12 by
  // itself, with no further registration call.
  EXPECT_TRUE(taviro::ApplySignalParameters(three, v));
  EXPECT_FALSE(InList(directory, 5, three));
  EXPECT_TRUE(InList(directory, 12, three));

  // On a two-aspect signal the impulses alone change nothing that is drawn.
  taviro::TwoAspectSignal two(&page, 0, 0, 20, 0);
  SignalParameters w = taviro::SignalParametersOf(two);
  w.impulseCount = 4;
  page.invalidated.clear();
  // The result tells whether a value changed, not whether something was repainted: here it is true
  // although no area is invalidated.
  EXPECT_TRUE(taviro::ApplySignalParameters(two, w));
  EXPECT_EQ(two.impulseCount, 4);
  EXPECT_TRUE(page.invalidated.empty());
  three.UnregisterContacts();
}

TEST_F(TurnoutTest, EditPropertiesOpensTheClassesDialogAndAppliesOnlyOnOk) {
  ScriptedDialogs dialogs;
  dialogs.edit = [](SignalParameters& p) {
    p.address = 77;
    p.trainControl = false;
  };
  taviro::Relay relay(&page, 0, 0, 20, 1);
  bool changed = false;
  // The script edits the proposal before it answers, so cancelling also tests that the proposal is
  // separate from the relay, whose address has to stay 0.
  dialogs.answer = platform::IDCANCEL;
  relay.EditProperties(&dialogs, changed);
  EXPECT_FALSE(changed);
  EXPECT_EQ(relay.decoderAddress, 0);
  dialogs.answer = platform::IDOK;
  relay.EditProperties(&dialogs, changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(relay.decoderAddress, 77);
  EXPECT_EQ(relay.trainControl, 0);

  taviro::SlowSignal slow(&page, 0, 0, 20, 2);
  slow.EditProperties(&dialogs, changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(slow.trainControl, 0);  // "Zugbeeinflussung" taken off
  // The cancelled dialog counts as well, which is why RPARAM stands here twice.
  EXPECT_EQ(dialogs.resources, (std::vector<QString>{"RPARAM", "RPARAM", "SPARAM"}));
  relay.UnregisterContacts();
  slow.UnregisterContacts();
}

}  // namespace
}  // namespace turnouts
