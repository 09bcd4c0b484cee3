// End to end: a command file on the demonstration page in the signal box, over the
// real serial driver to the interface simulator, whose contacts a "train" closes.
// The loco control shares the line, so that HALT can be seen to stop both programs.
#include <QFile>
#include <QtTest>

#include <memory>

#include "diagrams/demo/demo_page.h"
#include "diagrams/window/diagram_window.h"
#include "elements/solenoid/turnouts.h"
#include "locos/shell/loco_frame.h"
#include "platform/broadcast.h"
#include "platform/serial.h"
#include "platform/ui.h"
#include "shared/link/interface_link.h"
#include "tests/e2e/line_fixture.h"
#include "tests/e2e/page_on_screen.h"
#include "tests/e2e/signal_box_run.h"

using e2e::ArticleAt;
using taviro::SolenoidArticle;

namespace {

// The switching commands the simulator logged for an address after a mark.
std::vector<QJsonObject> SwitchesOf(const sim::SimHarness& sim, int address, size_t from) {
  std::vector<QJsonObject> out;
  const std::vector<QJsonObject> all = sim.Records("switch");
  for (size_t i = from; i < all.size(); ++i)
    if (all[i]["address"].toInt() == address) out.push_back(all[i]);
  return out;
}

// Waits (running the event loop) until the signal box has polled the line count
// more times: by then what those polls saw has had its effect, so the absence of a
// command afterwards means something.
bool PollsGoOn(const sim::SimHarness& sim, size_t count) {
  const size_t from = sim.Records("feedback").size();
  return QTest::qWaitFor([&] { return sim.Records("feedback").size() >= from + count; }, 10000);
}

}  // namespace

class AutomationTest : public QObject {
  Q_OBJECT

 private:
  platform::LocalBus bus_;
  platform::ScriptedUi ui_;

 private slots:
  void initTestCase() {
    platform::SetCurrentBus(&bus_);
    platform::SetCurrentUi(&ui_);
  }
  void cleanupTestCase() {
    platform::SetCurrentBus(nullptr);
    platform::SetCurrentUi(nullptr);
    platform::SetWindowsDirectory(QString());
  }

  void aCommandFileSwitchesTheDemoLayoutOnTheSimulator();
};

void AutomationTest::aCommandFileSwitchesTheDemoLayoutOnTheSimulator() {
  e2e::SimulatedLine line(false);
  QVERIFY2(line.Start(), line.Error().c_str());
  sim::SimHarness& sim = line.Sim();
  platform::SetWindowsDirectory(line.WindowsDir());
  qputenv("TAVIRO_LOCK_DIR", line.LockDir().toLocal8Bit());
  const QString demo = QDir(line.WindowsDir()).filePath("demo.tvr");
  QCOMPARE(taviro::demo::WriteDemoPage(demo), QString());

  std::unique_ptr<platform::CommDriver> driver = platform::CreateSystemCommDriver();
  std::unique_ptr<platform::CommDriver> morantDriver = platform::CreateSystemCommDriver();
  comlink::InterfaceLink morantLink(*morantDriver, QStringLiteral("Loksteuerung"));
  morantLink.InitLink();
  {
    e2e::SignalBoxRun box(*driver);
    box.RunAutomation();
    box.frame.resize(900, 600);
    QVERIFY2(box.StartUp(), "the port to the simulator is open");
    comlink::InterfaceLink& link = box.link;
    morant::FrameOptions morantOptions;
    morantOptions.splash = false;
    morant::LocoFrame loco(morantLink, morantOptions);
    loco.show();
    loco.StartUp();
    QCOMPARE(morantLink.OpenPort(), 1);

    taviro::window::DiagramWindow* window = box.OpenMaximised(demo);
    QVERIFY(window);
    taviro::PageDocument& page = window->Page();
    // Opened on a live line, the page sends every position first; let it run out.
    QTRY_VERIFY_WITH_TIMEOUT(box.layout.SwitchQueueLength() == 0 && link.Energised() == 0, 10000);

    SolenoidArticle* one = ArticleAt(page, 1);
    SolenoidArticle* two = ArticleAt(page, 2);
    SolenoidArticle* three = ArticleAt(page, 3);
    QVERIFY(one && two && three);
    // The keywords that move each turnout away from where the page put it.
    auto other = [](const SolenoidArticle* a) -> QByteArray {
      return a->sentPosition == taviro::kTurnoutLeft ? "RECHTS" : "LINKS";
    };
    auto same = [](const SolenoidArticle* a) -> QByteArray {
      return a->sentPosition == taviro::kTurnoutLeft ? "LINKS" : "RECHTS";
    };
    const int8_t oneAtStart = one->sentPosition;
    const QByteArray away = three->sentPosition == taviro::kTurnoutLeft ? "RECHTS" : "LINKS";
    const QByteArray back = three->sentPosition == taviro::kTurnoutLeft ? "LINKS" : "RECHTS";
    const QString commands = QDir(line.WindowsDir()).filePath("demo.bef");
    {
      QFile file(commands);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(
          "{ the demo's own contacts: 1.1, 1.2, 1.3 and 2.1 }\n"
          "K(1,1) (1 " +
          other(one) +
          ").\n"
          "K(1,2) (3 " +
          away + ") PAUSE(2) (3 " + back +
          ").\n"
          "NICHT K(1,3) (1 " +
          same(one) +
          ").\n"
          "W(2 " +
          other(two) +
          ") \"Weiche 2 umgestellt\".\n"
          "K(2,1) HALT.\n");
    }
    ui_.Clear();
    QCOMPARE(box.frame.Automation().Activate(commands, false), 5);
    QCOMPARE(ui_.Boxes().size(), size_t(1));
    QCOMPARE(ui_.Boxes()[0].text, QStringLiteral("5 Befehle in 6 Zeilen gelesen."));
    ui_.Clear();

    // A train closes contact 1.1: turnout 1 goes to "LINKS" once, and not again while
    // the contact stays closed.
    size_t mark = sim.Records("switch").size();
    QVERIFY(sim.SetContact(1, 1, true));
    QTRY_COMPARE_WITH_TIMEOUT(SwitchesOf(sim, 1, mark).size(), size_t(1), 5000);
    QVERIFY(PollsGoOn(sim, 3));
    QCOMPARE(SwitchesOf(sim, 1, mark).size(), size_t(1));
    QVERIFY(one->sentPosition != oneAtStart);
    const int oneAway = SwitchesOf(sim, 1, mark)[0]["byte"].toInt();

    // Contact 1.2: turnout 3 away at once and back two seconds later.
    mark = sim.Records("switch").size();
    QVERIFY(sim.SetContact(1, 2, true));
    QTRY_COMPARE_WITH_TIMEOUT(SwitchesOf(sim, 3, mark).size(), size_t(2), 8000);
    const std::vector<QJsonObject> pair = SwitchesOf(sim, 3, mark);
    // The pause runs from the poll that saw the contact, which comes after the contact closed.
    const int closed = sim.Records("contact").back()["t"].toInt();
    const int delayed = pair[1]["t"].toInt() - closed;
    const int gap = pair[1]["t"].toInt() - pair[0]["t"].toInt();
    QVERIFY2(delayed >= 1990 && gap < 4000,
             qPrintable(QString("the second command came %1 ms after the contact, %2 ms after the first")
                            .arg(delayed)
                            .arg(gap)));
    QVERIFY2(pair[0]["t"].toInt() - closed < 1500, "the first command went at once");
    QVERIFY(pair[0]["byte"].toInt() != pair[1]["byte"].toInt());

    // Contact 1.3 closes (nothing) and opens: the negated condition fires.
    mark = sim.Records("switch").size();
    QVERIFY(sim.SetContact(1, 3, true));
    QVERIFY(PollsGoOn(sim, 3));
    QCOMPARE(SwitchesOf(sim, 1, mark).size(), size_t(0));
    QVERIFY(sim.SetContact(1, 3, false));
    QTRY_COMPARE_WITH_TIMEOUT(SwitchesOf(sim, 1, mark).size(), size_t(1), 5000);
    QVERIFY(SwitchesOf(sim, 1, mark)[0]["byte"].toInt() != oneAway);
    QCOMPARE(one->sentPosition, oneAtStart);

    // Turnout 2 switched by a click: the article condition fires when its command goes out.
    taviro::window::DiagramClient& client = window->Client();
    e2e::Operate(client, e2e::ViewPoint(client, two->X + 10, two->Y + 10));
    QTRY_COMPARE_WITH_TIMEOUT(ui_.Boxes().size(), size_t(1), 5000);
    QCOMPARE(ui_.Boxes()[0].text, QStringLiteral("Weiche 2 umgestellt"));
    QCOMPARE(ui_.Beeps(), 1);
    QVERIFY(PollsGoOn(sim, 3));
    QCOMPARE(ui_.Boxes().size(), size_t(1));

    // Contact 2.1: HALT stops the line and both programs.
    const size_t stops = line.Count("stop");
    QVERIFY(sim.SetContact(2, 1, true));
    QTRY_VERIFY_WITH_TIMEOUT(link.StopActive() && loco.StopActive(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(line.Count("stop"), stops + 2, 3000);  // 0x61 from each program
    // While stopped nothing is polled, so nothing fires.
    mark = sim.Records("switch").size();
    QVERIFY(sim.SetContact(1, 1, false));
    QVERIFY(sim.SetContact(1, 1, true));
    QTest::qWait(600);  // no poll to wait for: a stopped line is quiet
    QCOMPARE(sim.Records("switch").size(), mark);
    link.BroadcastEmergency(1);
    QTRY_VERIFY_WITH_TIMEOUT(!link.StopActive() && !loco.StopActive(), 3000);

    for (const QJsonObject& w : sim.Records("warning"))
      QVERIFY2(w["warning"].toString() != "energised", qPrintable(w["message"].toString()));
  }
}

QTEST_MAIN(AutomationTest)
#include "automation_test.moc"
