// The automation pass: commands fire on a change, not on a state; contact and
// article conditions, negation, delays, order, messages that never stack, HALT, and
// a pass entered again from a message box.
#include <functional>

#include "automation/model/command_reader.h"
#include "automation_fixture.h"
#include "elements/feedback/feedback_registry.h"

namespace automation_tests {
namespace {

class PassTest : public AutomationFixture {
 protected:
  PassTest() {
    environment.halt = [this] { ++halts; };
    article12 = &AddTurnout(12);
  }

  void Load(const QByteArray& text, const QString& name = QStringLiteral("test.bef")) {
    auto file = std::make_shared<const QString>(name);
    taviro::ReadResult result = taviro::ReadCommands(text, file, directory, 256);
    ASSERT_FALSE(result.Failed()) << taviro::ErrorMessage(result).toStdString();
    for (auto& command : result.commands)
      list.Append(std::move(command));
  }

  // One poll that reads module 1 with the given closed contacts, then the pass the
  // cycle runs after it.
  void Poll(std::initializer_list<int> closed) {
    uint16_t word = 0;
    for (int c : closed)
      word |= taviro::FeedbackRegistry::ContactMask(c);
    const bool changed = feedback.Decode(&word, 1);
    Pass(changed);
  }
  void Pass(bool contactsChanged) {
    list.AutomationPass(
        taviro::PassState::Take(&feedback, contactsChanged, directory, taviro::LastSwitched()), environment);
  }
  // One step of the queue, then the pass as the cycle runs it when an article moved.
  void SendOne() {
    clock.Advance(100);
    queue.ProcessSwitchQueue();
    if (taviro::LastSwitched()) Pass(false);
    taviro::ClearLastSwitched();
  }
  int Messages() const { return static_cast<int>(ui.Boxes().size()); }

  taviro::FeedbackRegistry feedback;
  taviro::CommandList list;
  taviro::AutomationEnvironment environment;
  taviro::TwoWayTurnout* article12 = nullptr;
  int halts = 0;
};

TEST_F(PassTest, ContactFiresWhenItClosesNotWhileItStaysClosed) {
  Load("K(1,1) \"zu\" (12 RECHTS).");
  Poll({});
  EXPECT_EQ(Messages(), 0);
  Poll({1});
  EXPECT_EQ(Messages(), 1);
  EXPECT_EQ(article12->setPosition, taviro::kTurnoutRight);
  EXPECT_EQ(queue.Length(), 1);
  Poll({1});
  Poll({1});
  Pass(false);  // an article moved elsewhere: the contact is closed but did not change
  EXPECT_EQ(Messages(), 1);
  Poll({});
  EXPECT_EQ(Messages(), 1);
  Poll({1});
  EXPECT_EQ(Messages(), 2);
}

TEST_F(PassTest, NegatedContactFiresWhenItOpens) {
  Load("NICHT K(1,1) \"offen\".");
  Poll({1});
  EXPECT_EQ(Messages(), 0);
  Poll({});
  EXPECT_EQ(Messages(), 1);
  Poll({});
  EXPECT_EQ(Messages(), 1);
}

TEST_F(PassTest, TwoContactsFireWhicheverClosesSecond) {
  Load("K(1,1) K(1,2) \"beide\".");
  Poll({1});
  EXPECT_EQ(Messages(), 0);
  Poll({1, 2});
  EXPECT_EQ(Messages(), 1);
  Poll({});
  Poll({2});
  EXPECT_EQ(Messages(), 1);
  Poll({1, 2});
  EXPECT_EQ(Messages(), 2);
}

TEST_F(PassTest, ArticleConditionFiresEachTimeItsCommandIsSent) {
  Load("W(12 RECHTS) \"rechts\". NICHT W(12 RECHTS) \"nicht rechts\".");
  article12->SetPosition(12, taviro::kTurnoutRight, 0, true);  // as a click or a route would
  EXPECT_EQ(Messages(), 0);                                    // wanted, not yet sent
  SendOne();
  ASSERT_EQ(Messages(), 1);
  EXPECT_EQ(ui.Boxes()[0].text, QStringLiteral("rechts"));
  SendOne();  // nothing left to send: no change
  EXPECT_EQ(Messages(), 1);
  article12->Switch(0, taviro::kTurnoutRight, taviro::kRedrawNone);  // the same position sent again
  SendOne();
  EXPECT_EQ(Messages(), 2);
  article12->SetPosition(12, taviro::kTurnoutLeft, 0, true);
  SendOne();
  ASSERT_EQ(Messages(), 3);
  EXPECT_EQ(ui.Boxes()[2].text, QStringLiteral("nicht rechts"));
}

TEST_F(PassTest, ChainThroughTheArticleJustSwitched) {
  auto& article14 = AddTurnout(14);
  Load("K(1,1) (12 RECHTS). W(12 RECHTS) (14 RECHTS).");
  Poll({1});
  EXPECT_EQ(article14.setPosition, taviro::kTurnoutLeft);  // the condition sees what was sent
  SendOne();
  EXPECT_EQ(article14.setPosition, taviro::kTurnoutRight);
}

TEST_F(PassTest, PauseDelaysTheFollowingSwitching) {
  Load("K(1,1) (12 RECHTS) PAUSE(3) (12 LINKS).");
  Poll({1});
  ASSERT_EQ(queue.Length(), 2);
  EXPECT_EQ(queue.Commands()[0].dueTick, clock.TickCount());
  EXPECT_EQ(queue.Commands()[1].dueTick, clock.TickCount() + 3000);
  EXPECT_EQ(queue.Commands()[1].position, taviro::kTurnoutLeft);
}

TEST_F(PassTest, CommandsRunInFileOrderAndFilesInActivationOrder) {
  Load("K(1,1) \"a1\". K(1,1) \"a2\".", QStringLiteral("a.bef"));
  Load("K(1,1) \"b1\".", QStringLiteral("b.bef"));
  Poll({1});
  ASSERT_EQ(Messages(), 3);
  EXPECT_EQ(ui.Boxes()[0].text, QStringLiteral("a1"));
  EXPECT_EQ(ui.Boxes()[1].text, QStringLiteral("a2"));
  EXPECT_EQ(ui.Boxes()[2].text, QStringLiteral("b1"));
  EXPECT_EQ(ui.Boxes()[0].caption, QStringLiteral("Gleisbildstellwerk"));
  EXPECT_EQ(ui.Beeps(), 3);
}

TEST_F(PassTest, HaltBroadcastsTheStop) {
  Load("K(1,1) HALT.");
  Poll({1});
  EXPECT_EQ(halts, 1);
  EXPECT_EQ(ui.Beeps(), 1);
}

TEST_F(PassTest, SwitchingWithoutArticleOrBeyondTheMaximumDoesNothing) {
  Load("K(1,1) (40 RECHTS) (12 RECHTS).");
  environment.maxMagAdr = 10;  // lowered after reading
  Poll({1});
  EXPECT_TRUE(queue.Empty());
  EXPECT_EQ(article12->setPosition, taviro::kTurnoutLeft);
}

TEST_F(PassTest, ChangesRememberedFromAnOlderPollDoNotFireAgain) {
  Load("K(1,1) \"zu\".");
  Poll({1});
  // The registry still says "changed" until it reads again; a pass after a poll that
  // read nothing must not take that for a new change.
  Pass(false);
  EXPECT_EQ(Messages(), 1);
}

// A message box whose loop runs cycles: each one polls and passes again.
class LoopingUi : public platform::ScriptedUi {
 public:
  std::function<void()> duringBox;
  int MessageBox(const QString& text, const QString& caption, unsigned style) override {
    const int answer = ScriptedUi::MessageBox(text, caption, style);
    if (duringBox) duringBox();
    return answer;
  }
};

TEST_F(PassTest, NestedPassSkipsTheOpenBoxAndLeavesTheOuterPassIntact) {
  LoopingUi looping;
  platform::ScopedUi scoped(looping);
  Load("K(1,1) \"erste\" (12 RECHTS). K(1,2) \"zweite\". K(1,1) \"dritte\".");
  int nested = 0;
  looping.duringBox = [&] {
    if (nested++ > 0) return;
    // While the first box is open, contact 1 opens and closes again, and contact 2 closes.
    Poll({});
    Poll({1, 2});
  };
  Poll({1});
  std::vector<QString> shown;
  for (const auto& box : looping.Boxes())
    shown.push_back(box.text);
  // The nested pass fires "zweite" and "dritte" but not "erste", whose box is still
  // open; the outer pass then goes on with the change it started for: "dritte" again.
  EXPECT_EQ(shown, (std::vector<QString>{"erste", "zweite", "dritte", "dritte"}));
  EXPECT_EQ(article12->setPosition, taviro::kTurnoutRight);
}

TEST_F(PassTest, FileDeactivatedWhileItsBoxIsOpenEndsThePassSafely) {
  LoopingUi looping;
  platform::ScopedUi scoped(looping);
  Load("K(1,1) \"weg\" (12 RECHTS). K(1,1) (12 RECHTS).", QStringLiteral("a.bef"));
  looping.duringBox = [&] { list.Clear(); };
  Poll({1});
  EXPECT_EQ(list.Size(), 0u);
  EXPECT_EQ(looping.Boxes().size(), 1u);
  EXPECT_TRUE(queue.Empty());  // the rest of the deactivated file did nothing
}

}  // namespace
}  // namespace automation_tests
