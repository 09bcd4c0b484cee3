// Bytes on the wire, pacing, the silent retries and the send-error dialog.
#include <functional>

#include "link_fixture.h"

namespace linktest {
namespace {

using platform::IDABORT;
using platform::IDIGNORE;
using platform::IDNO;
using platform::IDRETRY;
using platform::IDYES;

struct WireCase {
  const char* name;
  std::function<void(comlink::InterfaceLink&)> operation;
  std::vector<uint8_t> bytes;
};

// A two-byte command must go out in one write, so that no other byte can get between address and
// value. Values keep only their low byte: 256 becomes 0 and 300 becomes 300 - 256 = 44.
TEST_F(LinkTest, EveryCommandPutsItsBytesOnTheWireInOneWrite) {
  const std::vector<WireCase> cases = {
      {"switch", [](auto& l) { l.SendSwitchCommand(33, 5); }, {33, 5}},
      {"switch address 256 goes out as 0", [](auto& l) { l.SendSwitchCommand(34, 256); }, {34, 0}},
      {"switch off", [](auto& l) { l.SendSwitchOff(); }, {0x20}},
      {"stop", [](auto& l) { l.SendStop(); }, {0x61}},
      {"go", [](auto& l) { l.SendGo(); }, {0x60}},
      {"drive", [](auto& l) { l.SendDriveCommand(0x4E, 300); }, {0x4E, 44}},
  };
  Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake.ClearWrites();
    c.operation(link);
    ASSERT_EQ(fake.Writes().size(), 1u);
    EXPECT_EQ(fake.Writes()[0].bytes, c.bytes);
    EXPECT_FALSE(link.Busy());
  }
  EXPECT_TRUE(env.ui.Boxes().empty());
}

// Energised holds the first byte of the last switch command that succeeded, and 0 after a
// switch-off. A rejected value changes nothing on the line, so output 33 is still on and must stay
// remembered.
TEST_F(LinkTest, SwitchCommandOutsideOneTo256SendsNothingAndKeepsEnergised) {
  Open();
  link.SendSwitchCommand(33, 7);
  ASSERT_EQ(link.Energised(), 33);
  fake.ClearWrites();
  link.SendSwitchCommand(34, 0);
  link.SendSwitchCommand(34, 257);
  EXPECT_TRUE(fake.Writes().empty());
  EXPECT_EQ(link.Energised(), 33);
  link.SendSwitchOff();
  EXPECT_EQ(link.Energised(), 0);
}

// Without a port, commands count as sent and the link's state follows them, so a program can run
// with no interface. Feedback is different: it returns false and leaves the caller's words
// untouched, here at 7.
TEST_F(LinkTest, WithoutPortEveryWriteSucceedsSilentlyAndFeedbackIsNotRequested) {
  link.SendSwitchCommand(34, 5);
  EXPECT_EQ(link.Energised(), 34);
  link.SendStop();
  EXPECT_TRUE(link.StopActive());
  uint16_t words[2] = {7, 7};
  EXPECT_FALSE(link.RequestFeedback(2, words));
  EXPECT_EQ(words[0], 7);
  EXPECT_TRUE(fake.Writes().empty());
  EXPECT_EQ(env.clock.Waited(), 0u);  // not even the send delay
}

// Delays are given in hundredths of a second: 3 means 30 ms before every write and 7 means 70 ms
// after Go.
TEST_F(LinkTest, SendDelayPrecedesEveryWriteAndGoDelayFollowsGo) {
  link.SetLinkDelays(3, 7, QStringLiteral("TAVIRO.HLP"), 3010);
  Open();
  const uint32_t start = env.clock.TickCount();
  link.SendSwitchOff();
  ASSERT_EQ(fake.Writes().size(), 1u);
  EXPECT_EQ(fake.Writes()[0].tick, start + 30);
  link.SendGo();
  // The clock stood at start + 30 after the first write, and the second waits its own 30 ms.
  EXPECT_EQ(fake.Writes()[1].tick, start + 60);
  EXPECT_EQ(env.clock.TickCount(), start + 60 + 70);
}

// Delays are limited to 0 through 99, so -5 becomes 0 and 250 becomes 99.
TEST_F(LinkTest, DelaysOutsideTheDelayRoutinesRangeAreBounded) {
  link.SetLinkDelays(-5, 250, QString(), 0);
  EXPECT_EQ(link.SendDelay(), 0);
  EXPECT_EQ(link.GoDelay(), 99);
}

// The pauses between tries are 50, 100 and 300 ms, which add up to writes at 50, 150 and 450 ms
// after the first. A result of 0 and an error of -1 are treated alike, and no box appears if the
// fourth try succeeds.
TEST_F(LinkTest, SingleByteIsRetriedSilentlyAfter5_10_30Hundredths) {
  link.SetLinkDelays(0, 0, QString(), 0);
  Open();
  const uint32_t start = env.clock.TickCount();
  fake.FailNextWrites({0, -1, 0});
  link.SendSwitchOff();
  ASSERT_EQ(fake.Writes().size(), 4u);
  EXPECT_EQ(fake.Writes()[0].tick, start);
  EXPECT_EQ(fake.Writes()[1].tick, start + 50);
  EXPECT_EQ(fake.Writes()[2].tick, start + 150);
  EXPECT_EQ(fake.Writes()[3].tick, start + 450);
  EXPECT_TRUE(env.ui.Boxes().empty());
  EXPECT_EQ(link.Energised(), 0);
}

TEST_F(LinkTest, PairIsRetriedOnceAfter10Hundredths) {
  link.SetLinkDelays(0, 0, QString(), 0);
  Open();
  const uint32_t start = env.clock.TickCount();
  // The driver took only one byte of the two. The whole pair is sent again, not just the missing
  // byte.
  fake.FailNextWrites({1});
  link.SendSwitchCommand(33, 9);
  ASSERT_EQ(fake.Writes().size(), 2u);
  EXPECT_EQ(fake.Writes()[1].tick, start + 100);
  EXPECT_EQ(fake.Writes()[1].bytes, (std::vector<uint8_t>{33, 9}));
  EXPECT_TRUE(env.ui.Boxes().empty());
  EXPECT_EQ(link.Energised(), 33);
}

// The error bits choose the first line of the box, and a CTS timeout wins over a full queue when
// both are set. With no known bit the general text appears. The second line names the operation in
// brackets.
TEST_F(LinkTest, SendErrorBoxNamesCauseAndOperation) {
  struct Case {
    int bits;
    QString cause;
  };
  const std::vector<Case> cases = {
      {platform::CE_CTSTO, QStringLiteral("CTS-Unterbrechung (time out)\n\r")},
      {platform::CE_CTSTO | platform::CE_TXFULL, QStringLiteral("CTS-Unterbrechung (time out)\n\r")},
      {platform::CE_TXFULL, QStringLiteral("Sende-Warteschlange voll\n\r")},
      {0, QStringLiteral("Fehler bei der Interface-Kommunikation\n\r")},
  };
  Open();
  for (const auto& c : cases) {
    env.ui.Clear();
    fake.FailNextWrites({0, 0});  // both tries of the pair
    fake.SetErrorBits(c.bits);
    env.ui.Answer(IDIGNORE);
    link.SendDriveCommand(10, 20);
    // The second box is the notice that the error was ignored; only the first one beeps.
    ASSERT_EQ(env.ui.Boxes().size(), 2u);
    const auto& box = env.ui.Boxes()[0];
    EXPECT_EQ(box.text, c.cause + QStringLiteral("(Fahrbefehl)\n\r\n\rSendeversuch wiederholen?"));
    EXPECT_EQ(box.caption, QStringLiteral("Gleisbildstellwerk: COM2"));
    EXPECT_EQ(box.style & platform::MB_TYPEMASK, platform::MB_ABORTRETRYIGNORE);
    EXPECT_EQ(platform::DefaultAnswer(box.style), IDRETRY);
    EXPECT_EQ(env.ui.Beeps(), 1);
  }
}

// Yes is treated like Retry. The third write comes after the pair's silent retry at 100 ms and a
// further 500 ms once the box is answered.
TEST_F(LinkTest, RetryAndYesSendAgainAfterHalfASecond) {
  for (int answer : {IDRETRY, IDYES}) {
    SCOPED_TRACE(answer);
    link.SetLinkDelays(0, 0, QString(), 0);
    Open();
    fake.FailNextWrites({0, 0});
    env.ui.Answer(answer);
    const uint32_t start = env.clock.TickCount();
    link.SendSwitchCommand(34, 12);
    ASSERT_EQ(fake.Writes().size(), 3u);
    EXPECT_EQ(fake.Writes()[2].tick, start + 100 + 500);
    EXPECT_EQ(link.Energised(), 34);
    EXPECT_EQ(env.ui.Boxes().size(), 1u);
    EXPECT_EQ(link.OpenPort(), 2);
    // Closing here lets the next round open the port afresh; Open then clears what closing wrote.
    link.CloseLink();
  }
}

// No is treated like Abort. The failed command must not replace the remembered output, so
// Energised stays 33, and the notice still names COM2 although the port is already closed.
TEST_F(LinkTest, AbortAndNoCloseThePortAndSayNothingMoreIsSent) {
  for (int answer : {IDABORT, IDNO}) {
    SCOPED_TRACE(answer);
    Open();
    link.SendSwitchCommand(33, 1);
    fake.FailNextWrites({0, 0});
    env.ui.Answer(answer);
    link.SendSwitchCommand(34, 12);
    EXPECT_EQ(link.Energised(), 33);
    EXPECT_EQ(link.OpenPort(), 0);
    EXPECT_FALSE(link.LinkLamp());
    ASSERT_EQ(env.ui.Boxes().size(), 2u);
    EXPECT_EQ(env.ui.Boxes()[1].text,
              QStringLiteral("Schnittstelle wurde geschlossen.\n\r\n\rEs werden keine Befehle "
                             "mehr an das Interface gesendet!"));
    EXPECT_EQ(env.ui.Boxes()[1].caption, QStringLiteral("COM2"));
    fake.ClearWrites();
    link.SendSwitchCommand(33, 3);  // nothing goes out any more
    EXPECT_TRUE(fake.Writes().empty());
  }
}

TEST_F(LinkTest, IgnoreKeepsThePortAndLeavesTheCommandUndone) {
  Open();
  // A single byte has four tries, the first and three retries, so four failures are needed before
  // the box appears.
  fake.FailNextWrites({0, 0, 0, 0});
  env.ui.Answer(IDIGNORE);
  link.SendSwitchOff();
  EXPECT_EQ(link.OpenPort(), 2);
  ASSERT_EQ(env.ui.Boxes().size(), 2u);
  EXPECT_EQ(env.ui.Boxes()[0].text.section(QStringLiteral("\n\r"), 1, 1), QStringLiteral("(Stellbefehl)"));
  EXPECT_EQ(
      env.ui.Boxes()[1].text,
      QStringLiteral(
          "Sendefehler wurde ignoriert.\n\r\n\rSehr wahrscheinlich werden aber weitere Fehler folgen!"));
  EXPECT_EQ(env.ui.Boxes()[1].caption, QStringLiteral("COM2"));
}

// The stop state is independent of the send: if the byte cannot get out, the program must still
// behave as stopped. Aborting then closes the port as for any other command.
TEST_F(LinkTest, StopStaysActiveWhenItsSendIsAborted) {
  Open();
  fake.FailNextWrites({0, 0, 0, 0});
  env.ui.Answer(IDABORT);
  link.SendStop();
  EXPECT_TRUE(link.StopActive());
  EXPECT_FALSE(link.LinkLamp());
  EXPECT_EQ(link.OpenPort(), 0);
  EXPECT_EQ(env.ui.Boxes()[0].text.section(QStringLiteral("\n\r"), 1, 1), QStringLiteral("(Stop)"));
}

TEST_F(LinkTest, StopTurnsTheLinkLampOffAndGoBackOn) {
  link.SetModuleCount(2);
  Open();
  ASSERT_TRUE(link.LinkLamp());
  ASSERT_TRUE(link.FeedbackLamp());
  link.SendStop();
  EXPECT_TRUE(link.StopActive());
  EXPECT_FALSE(link.LinkLamp());
  link.SendGo();
  EXPECT_FALSE(link.StopActive());
  EXPECT_TRUE(link.LinkLamp());
  EXPECT_TRUE(link.FeedbackLamp());
}

// Before sending again, a retry reads away up to 64 waiting bytes, which would otherwise stand in
// front of the next feedback answer. Of the 70 queued here, 70 - 64 = 6 remain.
TEST_F(LinkTest, RetryWithFeedbackLampOnDiscardsUpTo64WaitingBytes) {
  link.SetModuleCount(1);
  Open();
  ASSERT_TRUE(link.FeedbackLamp());
  fake.QueueInput(std::vector<uint8_t>(70, 0x55));
  fake.FailNextWrites({0, 0, 0, 0});
  env.ui.Answer(IDRETRY);
  link.SendSwitchOff();
  EXPECT_EQ(fake.PendingInput(), 6u);
  EXPECT_EQ(link.Energised(), 0);
}

// With no modules set the feedback lamp is off, no answers are expected, and the retry does not
// touch the 10 waiting bytes.
TEST_F(LinkTest, RetryWithoutFeedbackLampLeavesInputAlone) {
  Open();
  fake.QueueInput(std::vector<uint8_t>(10, 0x55));
  fake.FailNextWrites({0, 0, 0, 0});
  env.ui.Answer(IDRETRY);
  link.SendSwitchOff();
  EXPECT_EQ(fake.PendingInput(), 10u);
}

// A clock whose waits run the program's cycle: the guard that keeps a cycle out
// of an operation under way is busy.
class CycleClock : public platform::ManualClock {
 public:
  // Holds a reference to the pointer, because the clock must exist before the link does. Waits are
  // counted only once the test has set the pointer.
  explicit CycleClock(comlink::InterfaceLink*& link) : link_(link) {}
  void Wait(uint32_t ms) override {
    ManualClock::Wait(ms);
    if (link_ == nullptr) return;
    ++waits;
    if (link_->Busy()) {
      ++busyWaits;
    } else {
      uint16_t words[1];
      link_->RequestFeedback(1, words);  // would interleave with the operation
    }
  }
  int waits = 0;
  int busyWaits = 0;

 private:
  comlink::InterfaceLink*& link_;
};

// The switch command fails twice and is retried through the box, so the waits covered are the send
// delay, the silent retry, the pause after the box, the Go delay and those of a feedback request.
TEST(LinkBusy, EveryWaitOfAnOperationHappensWithBusySet) {
  Environment env;
  comlink::InterfaceLink* observed = nullptr;
  CycleClock clock(observed);
  platform::ScopedClock scoped(clock);
  platform::FakeCommDriver fake;
  comlink::InterfaceLink link(fake, QStringLiteral("Loksteuerung"));
  link.SetLinkDelays(2, 2, QString(), 0);
  int port = 1;
  link.OpenLink(port);
  observed = &link;
  fake.ClearWrites();
  fake.FailNextWrites({0, 0});
  env.ui.Answer(IDRETRY);
  link.SendSwitchCommand(33, 4);
  link.SendGo();
  uint16_t words[2];
  // Two modules answer with two bytes each, so four bytes complete the request.
  fake.SetAutoAnswer({1, 2, 3, 4});
  EXPECT_TRUE(link.RequestFeedback(2, words));
  // Guards the next check, which would also hold if no wait had happened at all.
  EXPECT_GT(clock.waits, 5);
  EXPECT_EQ(clock.busyWaits, clock.waits);
  EXPECT_FALSE(link.Busy());
  // Only the operations' own bytes went out, none of a nested cycle.
  for (const auto& w : fake.Writes())
    EXPECT_NE(w.bytes[0], 0x81);
}

TEST_F(LinkTest, WritesHoldTheDeviceForTheOtherProgramOnlyWhileWriting) {
  Open();
  link.SendSwitchCommand(33, 4);
  // Depth 0 means every start of a transaction had its end; a leftover one would keep the other
  // program from writing.
  EXPECT_EQ(fake.TransactionDepth(), 0);
}

TEST_F(LinkTest, LinkServesTheVehiclesAsTheirDriveOutput) {
  Open();
  // Calls go through the base interface, so this also checks that Stop, Go and Busy act on the
  // same state as the link itself.
  comlink::DriveOutput& out = link;
  out.SendDriveCommand(0x45, 12);
  out.SendStop();
  EXPECT_TRUE(out.StopActive());
  out.SendGo();
  EXPECT_FALSE(out.StopActive());
  EXPECT_FALSE(out.Busy());
  EXPECT_EQ(Sent(), (std::vector<uint8_t>{0x45, 12, 0x61, 0x60}));
}

}  // namespace
}  // namespace linktest
