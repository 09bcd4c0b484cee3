// Choosing, opening, configuring, testing, closing and sharing the port.
#include "link_fixture.h"

namespace linktest {
namespace {

using platform::IDCANCEL;
using platform::IDOK;

// A successful opening runs in a fixed order: open, set the parameters, send the test. Each step
// adds its own "ok" to one and the same progress text, which is why a single text holds all three
// lines.
TEST_F(LinkTest, OpeningConfiguresTestsAndReportsEachStep) {
  // The module count is set before opening because the feedback lamp depends on it: with 3 modules
  // the lamp is expected on, while a link without modules opens with it off.
  link.SetModuleCount(3);
  int port = 2;
  EXPECT_EQ(link.OpenLink(port), 2);
  EXPECT_EQ(link.OpenPort(), 2);
  EXPECT_EQ(link.PortName(), QStringLiteral("COM2"));
  // Handles count from 0 and ports from 1, so COM2 has handle 1.
  EXPECT_EQ(link.Handle(), 1);
  // The test is the single byte 0x60, the same byte that Go sends, followed by the pair 0x00,
  // 0x4F. The pair goes out only once the single byte has got through.
  EXPECT_EQ(Sent(), (std::vector<uint8_t>{0x60, 0x00, 0x4F}));
  ASSERT_EQ(env.ui.ProgressTexts().size(), 1u);
  EXPECT_EQ(env.ui.ProgressTexts()[0],
            QStringLiteral("COM2 wird geöffnet  ...   ok\n\rÜbertragungsparameter setzen "
                           "...   ok\n\rTestbefehl senden   ...    ok"));
  EXPECT_TRUE(env.ui.Boxes().empty());
  EXPECT_TRUE(link.LinkLamp());
  EXPECT_TRUE(link.FeedbackLamp());
  EXPECT_FALSE(link.Busy());

  const platform::DCB& dcb = fake.LastState();
  EXPECT_EQ(dcb.baudRate, 2400u);
  EXPECT_EQ(dcb.byteSize, 8);
  EXPECT_EQ(dcb.parity, 'n');
  EXPECT_EQ(dcb.stopBits, 2);
  EXPECT_EQ(dcb.rlsTimeout, 100);
  EXPECT_EQ(dcb.ctsTimeout, 800);
  EXPECT_EQ(dcb.dsrTimeout, 500);
  EXPECT_TRUE(dcb.binary);
  EXPECT_TRUE(dcb.outxCtsFlow);
  EXPECT_TRUE(dcb.outxDsrFlow);
  // These flags are checked as well as the set ones, because a leftover XON/XOFF or parity flag
  // would change how binary command bytes travel.
  EXPECT_FALSE(dcb.outX || dcb.inX || dcb.parityCheck || dcb.dtrDisable || dcb.rtsDisable || dcb.dtrFlow ||
               dcb.rtsFlow);
}

// Both 0 (none) and -1 (never chosen) mean there is nothing to open. OpenLink hands the value back
// as it came, so the caller can still tell the two apart.
TEST_F(LinkTest, NoPortOpensNothing) {
  for (int start : {0, -1}) {
    int port = start;
    EXPECT_EQ(link.OpenLink(port), start);
    EXPECT_EQ(fake.OpenCalls(), 0);
    EXPECT_FALSE(link.LinkLamp());
    EXPECT_TRUE(env.ui.ProgressTexts().empty());
  }
}

TEST_F(LinkTest, AtStartAPortNeverChosenIsAskedForFirst) {
  // Never chosen: the dialog asks; its cancel leaves no port.
  EXPECT_EQ(link.OpenAtStart(nullptr, -1), 0);
  // The script is empty, so the dialog answers with a cancel, and the -1 becomes 0.
  EXPECT_EQ(env.dialog.Calls(), 1);
  EXPECT_EQ(fake.OpenCalls(), 0);
  // Never chosen, and the user picks COM3: it is opened.
  env.dialog.Answer(platform::IDOK, 3);
  EXPECT_EQ(link.OpenAtStart(nullptr, -1), 3);
  EXPECT_EQ(link.OpenPort(), 3);
  link.CloseLink();
  // Chosen before: opened without asking.
  EXPECT_EQ(link.OpenAtStart(nullptr, 2), 2);
  // The count stays at 2, one for each of the two calls with -1. The call with a port already
  // chosen added none.
  EXPECT_EQ(env.dialog.Calls(), 2);
}

// Any opening error in the table takes the same path: one information box captioned with the port,
// then the port dialog. The last case, -7, has no text of its own and still shows a box, with an
// empty text. The dialog's script stays empty, so each round ends in a cancel and port 0.
TEST_F(LinkTest, EachOpeningErrorShowsItsTextThenThePortDialog) {
  const std::vector<std::pair<int, QString>> cases = {
      {-1, QStringLiteral("Ungültige Schnittstelle")},
      {-3, QStringLiteral("Gerät nicht bereit")},
      {-4, QStringLiteral("Warteschlange kann nicht eingerichtet werden")},
      {-5, QStringLiteral("Fehler in Standardparametern")},
      {-10, QStringLiteral("Hardware nicht vorhanden (wird von einem anderen Gerät gesperrt)")},
      {-11, QStringLiteral("Ungültige Bytegröße")},
      {-12, QStringLiteral("Nicht unterstützte Baudrate")},
      {-7, QString()},
  };
  for (const auto& [code, text] : cases) {
    SCOPED_TRACE(code);
    env.ui.Clear();
    fake.SetOpenResult("COM3", code);
    // The dialog counts its calls over the whole test while the boxes are cleared in each round,
    // so the dialog needs a before-and-after comparison.
    const int callsBefore = env.dialog.Calls();
    int port = 3;
    EXPECT_EQ(link.OpenLink(port), 0);  // the dialog is cancelled
    EXPECT_EQ(port, 0);
    ASSERT_EQ(env.ui.Boxes().size(), 1u);
    EXPECT_EQ(env.ui.Boxes()[0].text, text);
    EXPECT_EQ(env.ui.Boxes()[0].caption, QStringLiteral("COM3"));
    EXPECT_EQ(env.ui.Boxes()[0].style & platform::MB_ICONMASK, platform::MB_ICONINFORMATION);
    EXPECT_EQ(env.dialog.Calls(), callsBefore + 1);
    EXPECT_EQ(link.OpenPort(), 0);
    EXPECT_FALSE(link.LinkLamp());
  }
  // A failed opening stops before the test, so not one byte is written in any of the rounds.
  EXPECT_TRUE(fake.Writes().empty());
}

// OpenLink tries again with the dialog's answer and reports the port it ended up with: COM1 fails,
// the dialog says 4, and COM4 is opened with handle 3.
TEST_F(LinkTest, AfterAnOpeningErrorTheDialogsChoiceIsOpened) {
  fake.SetOpenResult("COM1", platform::IE_HARDWARE);
  env.dialog.Answer(IDOK, 4);
  int port = 1;
  EXPECT_EQ(link.OpenLink(port), 4);
  EXPECT_EQ(link.OpenPort(), 4);
  EXPECT_EQ(link.Handle(), 3);
  // Each attempt starts a progress text of its own: index 0 belongs to COM1, index 1 to COM4.
  EXPECT_EQ(env.ui.ProgressTexts().size(), 2u);
  EXPECT_TRUE(env.ui.ProgressTexts()[1].startsWith(QStringLiteral("COM4 wird geöffnet  ...   ok")));
}

// IE_OPEN is the one opening error here that counts as success: the port is in use by the other
// program, and both work with it.
TEST_F(LinkTest, PortHeldByTheOtherProgramIsSharedWithoutMessage) {
  fake.SetOpenResult("COM3", platform::IE_OPEN);
  int port = 3;
  EXPECT_EQ(link.OpenLink(port), 3);
  EXPECT_EQ(link.OpenPort(), 3);
  // The open call gave an error code and no handle, so the handle has to follow from the port
  // number: COM3 gives 2.
  EXPECT_EQ(link.Handle(), 2);
  EXPECT_TRUE(env.ui.Boxes().empty());
  EXPECT_EQ(Sent(), (std::vector<uint8_t>{0x60, 0x00, 0x4F}));
}

// The port is already open when its configuration fails, so it must be closed again before the
// dialog asks for another. The closed handler still learns the old port number, 2, although
// OpenLink ends with 0.
TEST_F(LinkTest, FailedConfigurationClosesAndAsksForAnotherPort) {
  fake.SetStateResult(-1);
  int closedPort = -1;
  link.SetPortClosedHandler([&](int p) { closedPort = p; });
  int port = 2;
  EXPECT_EQ(link.OpenLink(port), 0);
  ASSERT_EQ(env.ui.Boxes().size(), 1u);
  EXPECT_EQ(env.ui.Boxes()[0].text, QStringLiteral("Fehler beim Einstellen der Übertragungsparameter"));
  EXPECT_EQ(env.ui.Boxes()[0].caption, QStringLiteral("COM2"));
  EXPECT_EQ(fake.CloseCalls(), 1);
  EXPECT_EQ(closedPort, 2);
  EXPECT_EQ(env.dialog.Calls(), 1);
  EXPECT_FALSE(link.LinkLamp());
  EXPECT_TRUE(fake.Writes().empty());
}

// Ignoring a failed test keeps the port open, but the pair 0x00, 0x4F is left out, so every write
// carries only 0x60. The three boxes are the error answered with Retry, the error answered with
// Ignore, and the closing notice about the ignored error.
TEST_F(LinkTest, TestAtOpeningRetriedThenIgnoredLeavesThePortOpenWithoutTheBytePair) {
  fake.SetSilent(true);
  env.ui.Answer({platform::IDRETRY, platform::IDIGNORE});
  int port = 2;
  EXPECT_EQ(link.OpenLink(port), 2);
  EXPECT_EQ(link.OpenPort(), 2);
  EXPECT_TRUE(link.LinkLamp());
  ASSERT_EQ(env.ui.Boxes().size(), 3u);
  EXPECT_EQ(env.ui.Boxes()[0].text,
            QStringLiteral("Fehler bei der Interface-Kommunikation\n\r(bei Initialisierung "
                           "des Interface)\n\r\n\rSendeversuch wiederholen?"));
  EXPECT_EQ(env.ui.Boxes()[0].caption, QStringLiteral("COM2"));
  EXPECT_EQ(
      env.ui.Boxes()[2].text,
      QStringLiteral(
          "Sendefehler wurde ignoriert.\n\r\n\rSehr wahrscheinlich werden aber weitere Fehler folgen!"));
  // One beep for each of the two error boxes; the notice comes without one.
  EXPECT_EQ(env.ui.Beeps(), 2);
  EXPECT_EQ(
      env.ui.ProgressTexts()[0],
      QStringLiteral("COM2 wird geöffnet  ...   ok\n\rÜbertragungsparameter setzen ...   ok\n\rTestbefehl "
                     "senden   ... \n\r2. Testbefehl senden   ... "));
  for (const auto& w : fake.Writes())
    EXPECT_EQ(w.bytes, (std::vector<uint8_t>{0x60}));
  // Each test makes one first try and three retries, so 2 x 4 = 8 writes.
  EXPECT_EQ(fake.Writes().size(), 8u);  // two tests, each with its three silent retries
}

// Abort during the opening test closes the port and leads to the port dialog, as a failed
// configuration does. The dialog is cancelled here, which leaves port 0.
TEST_F(LinkTest, TestAtOpeningAbortedClosesAndAsksForAPort) {
  fake.SetSilent(true);
  env.ui.Answer(platform::IDABORT);
  int port = 2;
  EXPECT_EQ(link.OpenLink(port), 0);
  EXPECT_EQ(link.OpenPort(), 0);
  EXPECT_EQ(fake.CloseCalls(), 1);
  EXPECT_EQ(env.dialog.Calls(), 1);
  EXPECT_FALSE(link.LinkLamp());
}

TEST_F(LinkTest, PortDialogPresetsTheOpenPortAndReportsAChange) {
  env.dialog.Answer(IDOK, 3);
  int port = -1;
  bool changed = true;
  EXPECT_EQ(link.ChoosePort(nullptr, port, changed), IDOK);
  // Field 0 of the record stands for no port and field n for COMn, so an unset port presets the
  // first field and COM3 the fourth.
  EXPECT_EQ(env.dialog.Presets()[0], (comlink::PortDialogRecord{1, 0, 0, 0, 0}));
  EXPECT_EQ(port, 3);
  EXPECT_TRUE(changed);

  Open(3);
  env.dialog.Answer(IDOK, 3);
  EXPECT_EQ(link.ChoosePort(nullptr, port, changed), IDOK);
  EXPECT_EQ(env.dialog.Presets()[1], (comlink::PortDialogRecord{0, 0, 0, 1, 0}));
  // The first call left this flag true, so the false here proves that ChoosePort writes it on
  // every path tried, not only on a change.
  EXPECT_FALSE(changed);

  env.dialog.Answer(IDOK, 0);  // "keine"
  EXPECT_EQ(link.ChoosePort(nullptr, port, changed), IDOK);
  EXPECT_EQ(port, 0);
  EXPECT_TRUE(changed);
}

// A cancel replaces -1 by 0, so the user does not count as never asked, and keeps a real port such
// as 2. Neither outcome is reported as a change, even though the value moves from -1 to 0.
TEST_F(LinkTest, CancelledPortDialogTurnsAnUnsetPortIntoNone) {
  // The help file and its context number reach the link together with the delays, and the link
  // passes them on to the dialog at each call.
  link.SetLinkDelays(1, 1, QStringLiteral("/usr/share/taviro/TAVIRO.HLP"), 3010);
  for (auto [start, expected] : {std::pair{-1, 0}, std::pair{2, 2}}) {
    int port = start;
    bool changed = true;
    EXPECT_EQ(link.ChoosePort(nullptr, port, changed), IDCANCEL);
    EXPECT_EQ(port, expected);
    EXPECT_FALSE(changed);
  }
  EXPECT_EQ(env.dialog.helpFile_, QStringLiteral("/usr/share/taviro/TAVIRO.HLP"));
  EXPECT_EQ(env.dialog.helpContext_, 3010u);
}

TEST_F(LinkTest, WithoutARegisteredDialogEveryPortQuestionIsCancelled) {
  comlink::SetPortDialog(nullptr);
  int port = 2;
  bool changed = true;
  EXPECT_EQ(link.ChoosePort(nullptr, port, changed), IDCANCEL);
  EXPECT_EQ(port, 2);
}

// Closing is announced in two ways: a broadcast on the bus with the port number as its word, and a
// direct call of the closed handler. Both carry the port that was open, 4, although OpenPort is
// already 0 afterwards.
TEST_F(LinkTest, ClosingTellsEveryoneAndTheOwnMainWindow) {
  Open(4);
  std::vector<std::pair<unsigned, uint16_t>> received;
  env.bus.Subscribe([&](unsigned m, uint16_t w, int32_t l) {
    EXPECT_EQ(l, 0);
    received.emplace_back(m, w);
  });
  int closedPort = 0;
  link.SetPortClosedHandler([&](int p) { closedPort = p; });
  EXPECT_EQ(link.CloseLink(), 0);
  EXPECT_EQ(link.OpenPort(), 0);
  // The driver is asked by handle, and COM4 has handle 3.
  EXPECT_FALSE(fake.IsOpen(3));
  EXPECT_FALSE(link.LinkLamp());
  EXPECT_FALSE(link.FeedbackLamp());
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].first, link.CloseMessage());
  EXPECT_EQ(received[0].second, 4);
  EXPECT_EQ(closedPort, 4);
  EXPECT_TRUE(env.ui.Boxes().empty());
  EXPECT_EQ(link.CloseLink(), 0);  // closing again sends nothing
  EXPECT_EQ(received.size(), 1u);
}

// A driver error on closing is shown to the user but does not keep the link open; otherwise the
// program would go on treating a port it gave up as its own.
TEST_F(LinkTest, FailedCloseIsReportedAndCountsAsClosed) {
  Open();
  fake.SetCloseResult(-1);
  link.CloseLink();
  ASSERT_EQ(env.ui.Boxes().size(), 1u);
  EXPECT_EQ(env.ui.Boxes()[0].text, QStringLiteral("Fehler beim Schließen"));
  EXPECT_EQ(env.ui.Boxes()[0].caption, QStringLiteral("COM2"));
  EXPECT_EQ(link.OpenPort(), 0);
}

// Two programs on one bus, each with its own driver: the second finds the port open.
TEST(LinkSharing, WhenTheOwnerClosesTheSharingProgramReopensThePort) {
  Environment env;
  platform::FakeCommDriver ownerPort, sharerPort;
  comlink::InterfaceLink owner(ownerPort, QStringLiteral("Gleisbildstellwerk"));
  comlink::InterfaceLink sharer(sharerPort, QStringLiteral("Loksteuerung"));
  // Both programs must get the same message numbers, or neither would recognise the other's
  // notices. The close and stop numbers must differ, since one subscriber receives both.
  EXPECT_EQ(owner.CloseMessage(), sharer.CloseMessage());
  EXPECT_EQ(owner.StopMessage(), sharer.StopMessage());
  EXPECT_NE(owner.CloseMessage(), owner.StopMessage());
  // Both links listen on the same bus, so the owner also hears its own close notice.
  for (auto* l : {&owner, &sharer}) {
    env.bus.Subscribe([l](unsigned m, uint16_t w, int32_t) { l->HandleMessage(m, w); });
  }
  int port = 2;
  owner.OpenLink(port);
  // Set only after the owner has opened COM2, so that the second program meets a port in use.
  sharerPort.SetOpenResult("COM2", platform::IE_OPEN);
  port = 2;
  sharer.OpenLink(port);
  ASSERT_EQ(sharer.OpenPort(), 2);
  EXPECT_TRUE(env.ui.Boxes().empty());

  sharerPort.SetOpenResult("COM2", 1);  // the owner has let go
  const int opensBefore = sharerPort.OpenCalls();
  sharerPort.SetStateResult(0);
  // The bus delivers within this call, so the sharing program has already reopened the port when
  // CloseLink returns.
  owner.CloseLink();
  EXPECT_EQ(owner.OpenPort(), 0);
  EXPECT_EQ(ownerPort.OpenCalls(), 1);  // the owner ignores its own notice
  EXPECT_EQ(sharer.OpenPort(), 2);
  EXPECT_EQ(sharerPort.OpenCalls(), opensBefore + 1);
  EXPECT_EQ(sharerPort.LastState().ctsTimeout, 800);
  EXPECT_FALSE(sharer.Busy());
  sharerPort.ClearWrites();
  sharer.SendDriveCommand(0, 79);
  EXPECT_EQ(sharerPort.SentBytes(), (std::vector<uint8_t>{0, 79}));
}

TEST_F(LinkTest, NoticeForAnotherPortIsIgnored) {
  Open(2);
  const int opens = fake.OpenCalls();
  // The return value tells whether the message was the link's to handle, not whether it acted: the
  // close notice for COM3 is consumed without effect, while the stop message is left to the
  // caller.
  EXPECT_TRUE(link.HandleMessage(link.CloseMessage(), 3));
  EXPECT_FALSE(link.HandleMessage(link.StopMessage(), 2));
  EXPECT_EQ(fake.OpenCalls(), opens);
}

// The configuration fails when the other program's port is opened again; the user
// chooses another port, and that one is what the program keeps as its port.
TEST_F(LinkTest, AnotherPortChosenAfterAFailedReopenBecomesTheConfiguredOne) {
  Open(2);
  std::vector<int> closed, opened;
  // The handlers are set after Open, so the lists hold only what the reopening reports.
  link.SetPortClosedHandler([&](int p) { closed.push_back(p); });
  link.SetPortOpenedHandler([&](int p) { opened.push_back(p); });
  fake.SetStateResult(-1);
  // The dialog is where the user plugs the adapter in again: COM3 then configures.
  class Replugging : public comlink::PortDialog {
   public:
    explicit Replugging(platform::FakeCommDriver& fake) : fake_(fake) {}
    int Run(void*, comlink::PortDialogRecord& record, const QString&, uint32_t) override {
      fake_.SetStateResult(0);
      record = comlink::RecordForPort(3);
      return platform::IDOK;
    }
    platform::FakeCommDriver& fake_;
  } replugging(fake);
  // The local dialog replaces the scripted one just for the reopening. It must be taken out again
  // before the test ends, since the registration would otherwise point to a destroyed object.
  comlink::SetPortDialog(&replugging);
  link.ReopenLink(2);
  comlink::SetPortDialog(&env.dialog);
  EXPECT_EQ(link.OpenPort(), 3);
  EXPECT_TRUE(link.LinkLamp());
  EXPECT_FALSE(link.Busy());
  // COM2 is reported closed exactly once, and it never appears among the opened ports because its
  // configuration failed.
  EXPECT_EQ(closed, std::vector<int>{2});
  EXPECT_EQ(opened, std::vector<int>{3})
      << "the owner must learn of the new port, or the next start has none";
  ASSERT_FALSE(env.ui.Boxes().empty());
  EXPECT_EQ(env.ui.Boxes()[0].text, QStringLiteral("Fehler beim Einstellen der Übertragungsparameter"));
}

// A reopening that fails in the open call itself also reports the old port as closed, so the
// program does not keep showing a port it no longer has.
TEST_F(LinkTest, ReopenThatFailsSaysWhyAndLeavesTheLinkClosed) {
  Open(2);
  int closedPort = 0;
  link.SetPortClosedHandler([&](int p) { closedPort = p; });
  fake.SetOpenResult("COM2", platform::IE_NOPEN);
  link.ReopenLink(2);
  ASSERT_EQ(env.ui.Boxes().size(), 1u);
  EXPECT_EQ(env.ui.Boxes()[0].text, QStringLiteral("Gerät nicht bereit"));
  EXPECT_EQ(link.OpenPort(), 0);
  EXPECT_FALSE(link.LinkLamp());
  EXPECT_EQ(closedPort, 2);
}

TEST_F(LinkTest, EmergencyBroadcastReachesEveryProgramWhichThenSendsItself) {
  Open();
  platform::FakeCommDriver otherPort;
  comlink::InterfaceLink other(otherPort, QStringLiteral("Loksteuerung"));
  int port = 1;
  other.OpenLink(port);
  otherPort.ClearWrites();
  // These subscribers act as the programs' main windows: word 0 asks for Stop, any other word for
  // Go. Each link then sends its own byte on its own line.
  for (auto* l : {&link, &other}) {
    env.bus.Subscribe([l](unsigned m, uint16_t w, int32_t) {
      if (m != l->StopMessage()) return;
      if (w == 0) {
        l->SendStop();
      } else {
        l->SendGo();
      }
    });
  }
  link.BroadcastEmergency(0);
  EXPECT_TRUE(link.StopActive());
  EXPECT_TRUE(other.StopActive());
  other.BroadcastEmergency(1);
  EXPECT_FALSE(link.StopActive());
  EXPECT_FALSE(other.StopActive());
  // The sender is a subscriber too and gets its byte that way. BroadcastEmergency adds none of its
  // own, or 0x61 would appear twice here.
  EXPECT_EQ(Sent(), (std::vector<uint8_t>{0x61, 0x60}));
  EXPECT_EQ(otherPort.SentBytes(), (std::vector<uint8_t>{0x61, 0x60}));
}

}  // namespace
}  // namespace linktest
