// End to end with a virtual train: the simulator runs a train on the demonstration
// page it read itself, and the loco control's throttle drives it over the same line
// the signal box uses. A train route set in the signal box with the mouse and the
// route dialog switches the turnouts under the train's way; the exit signal (with
// train control here) holds the train until the route clears it; the train then runs
// along the route, its contacts turn the sections red ahead of it and free behind it,
// a command file reacts at one of them, and the route releases behind the train,
// with no contact set by a script.
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "diagrams/demo/demo_page.h"
#include "diagrams/model/page_file.h"
#include "diagrams/window/diagram_window.h"
#include "elements/solenoid/signals.h"
#include "locos/shell/loco_frame.h"
#include "locos/throttle/throttle.h"
#include "platform/serial.h"
#include "shared/link/interface_link.h"
#include "simulator/sim_harness.h"
#include "tests/e2e/line_fixture.h"
#include "tests/e2e/page_on_screen.h"
#include "tests/e2e/signal_box_run.h"
#include "tests/support/workplace.h"

using taviro::Element;
using taviro::PageDocument;

using e2e::Cell;
using e2e::LockedCells;

namespace {

const Element* At(const PageDocument& page, Cell c) {
  for (const auto& e : page.Elements().Elements())
    if (e->X / 20 == c.col && e->Y / 20 == c.row && e->HasLinks()) return e.get();
  return nullptr;
}

constexpr int kLoco = 5;

}  // namespace

class TrainEndToEndTest : public QObject {
  Q_OBJECT

 private:
  platform::TestWorkplace place_;
  platform::ScriptedUi& ui_ = place_.ui;

 private slots:
  void initTestCase() {
    QVERIFY(place_.Install());
    // The demo page, with train control on the line's exit signal (address 12).
    PageDocument page;
    taviro::demo::BuildDemoPage(page);
    bool found = false;
    for (const auto& e : page.Elements().Elements())
      if (auto* s = dynamic_cast<taviro::Signal*>(e.get()); s && s->decoderAddress == 12) {
        s->trainControl = 1;
        found = true;
      }
    QVERIFY(found);
    QFile file(place_.File("demo.tvr"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(taviro::PageData(page));
    // The loco control's vehicle file: the train's loco, standing.
    QVERIFY(e2e::WriteLocoControlFiles(place_.Dir(), "V 100", kLoco));
    // A command file: the line's block signal for the other direction clears when the
    // train reaches the first block.
    QFile commands(place_.File("line.bef"));
    QVERIFY(commands.open(QIODevice::WriteOnly));
    commands.write("K(3,1) (16 GRUEN).\n");
  }
  void cleanupTestCase() { place_.Uninstall(); }

  void aTrainRunsAlongTheRouteAndReleasesItBehindItself();
  void theDemoTrainRunsFromPlatformToPlatformUnderTheDemoCommandFile();
};

void TrainEndToEndTest::aTrainRunsAlongTheRouteAndReleasesItBehindItself() {
  sim::SimHarness::Options options;
  options.layoutPages = {place_.File("demo.tvr").toStdString()};
  sim::SimHarness sim(options);
  QVERIFY2(sim.Start(), sim.ErrorText().c_str());
  QVERIFY(e2e::UseLineOnCom1(sim));
  std::unique_ptr<platform::CommDriver> driver = platform::CreateSystemCommDriver();
  // Both programs in one process and on one thread: their links share one serial driver,
  // as both programs share the system's driver under Windows, so that a drive command
  // sent from within the signal box's wait for a feedback answer does not wait for a
  // lock that only this very thread could release.
  comlink::InterfaceLink morantLink(*driver, QStringLiteral("Loksteuerung"));
  morantLink.InitLink();
  {
    e2e::SignalBoxRun box(*driver);
    box.RunAutomation();
    box.frame.resize(1400, 700);
    QVERIFY(box.StartUp());
    taviro::window::DiagramWindow* window = box.OpenMaximised(place_.File("demo.tvr"));
    QVERIFY(window);
    QTRY_VERIFY_WITH_TIMEOUT(sim.Records("switch").size() >= 17 && box.layout.SwitchQueueLength() == 0,
                             15000);
    PageDocument& page = window->Page();
    QCOMPARE(box.frame.Automation().Activate(place_.File("line.bef"), false), 1);
    ui_.Clear();

    // The loco control on the same line, with the train's loco in its throttle.
    morant::FrameOptions morantOptions;
    morantOptions.splash = false;
    morant::LocoFrame loco(morantLink, morantOptions);
    loco.show();
    loco.StartUp();
    QCOMPARE(morantLink.OpenPort(), 1);
    QCOMPARE(loco.Vehicles().Count(), 1);
    morant::Throttle* throttle = loco.OpenThrottle(*loco.Vehicles().At(0));
    QVERIFY(QTest::qWaitForWindowExposed(throttle));
    QTRY_VERIFY_WITH_TIMEOUT(loco.Queue().IsEmpty(), 5000);

    // A two-cell train stands on the line in front of the exit signal, facing the line.
    // The throttle takes it to full speed, step by step: the signal at stop holds it.
    QCOMPARE(sim.Command("train 5 at 30,15 right length 2 top 5"), std::string("ok"));
    const size_t drivesBefore = sim.Records("drive").size();
    throttle->activateWindow();
    for (int step = 0; step < 14; ++step)
      QTest::keyClick(throttle, Qt::Key_Right);
    auto events = [&sim](const QString& event) {
      std::vector<QJsonObject> out;
      for (const QJsonObject& r : sim.Records("train"))
        if (r["event"].toString() == event) out.push_back(r);
      return out;
    };
    QTRY_VERIFY_WITH_TIMEOUT(!events("signal_stop").empty(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(loco.Queue().IsEmpty() && sim.Records("drive").back()["speed"].toInt() == 14,
                             10000);
    QCOMPARE(events("move").size(), size_t(1));
    QCOMPARE(events("signal_stop")[0]["at"].toString(), QString("31,15"));
    // Every speed came from the throttle's drive commands, ramping up to 14.
    std::vector<int> steps;
    const std::vector<QJsonObject> drives = sim.Records("drive");
    for (size_t i = drivesBefore; i < drives.size(); ++i) {
      QVERIFY(!drives[i].contains("source"));
      if (drives[i]["address"].toInt() == kLoco) steps.push_back(drives[i]["speed"].toInt());
    }
    QCOMPARE(steps, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));

    // The states of the line's contact tracks and of the route's end while the train
    // runs, each change in order.
    const std::vector<Cell> watched{{34, 15}, {40, 15}, {50, 13}};
    std::vector<std::vector<int>> states(watched.size());
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
      for (size_t i = 0; i < watched.size(); ++i) {
        const Element* e = At(page, watched[i]);
        const int state = e ? e->State : -1;
        if (states[i].empty() || states[i].back() != state) states[i].push_back(state);
      }
    });
    watch.start(10);

    // The route from the station's contact track 1.2 to the second station's passing track.
    QVERIFY(e2e::SetRouteByMouse(window->Client(), {16, 14}, {50, 13}));
    QVERIFY2(ui_.Boxes().empty(), ui_.Boxes().empty() ? "" : qPrintable(ui_.Boxes()[0].text));
    QVERIFY(LockedCells(page).count({34, 15}) && LockedCells(page).count({50, 13}));

    // The exit signal clears, the train runs on along the route into the passing track,
    // and the route is released behind it up to the last block.
    QTRY_VERIFY_WITH_TIMEOUT(!events("running").empty(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!LockedCells(page).count({40, 15}), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          for (const QJsonObject& r : events("move"))
            if (r["at"].toString() == "50,13") return true;
          return false;
        }(),
        15000);
    // The throttle's stop button halts it.
    const size_t movesBeforeStop = events("move").size();
    QTest::mouseClick(throttle->Button(122), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!events("speed").empty() && events("speed").back()["speed"].toInt() == 0, 5000);
    const size_t movesAtStop = events("move").size();
    // (At 5 cells a second, a second's delay of a loaded machine at most.)
    QVERIFY2(movesAtStop - movesBeforeStop <= 5,
             qPrintable(QString("%1 cells after the stop button").arg(movesAtStop - movesBeforeStop)));
    QCOMPARE(sim.Records("drive").back()["address"].toInt(), kLoco);
    QCOMPARE(sim.Records("drive").back()["speed"].toInt(), 0);
    QTest::qWait(800);
    QCOMPARE(events("move").size(), movesAtStop);
    watch.stop();
    QVERIFY(events("derailed").empty());

    // Every block contact of the way went occupied and then free again, in the train's order.
    std::vector<QString> contacts;
    int firstBlockAt = -1;
    for (const QJsonObject& r : sim.Records("contact")) {
      contacts.push_back(QString("%1.%2%3")
                             .arg(r["module"].toInt())
                             .arg(r["contact"].toInt())
                             .arg(r["occupied"].toBool() ? "+" : "-"));
      if (contacts.back() == "3.1+" && firstBlockAt < 0) firstBlockAt = r["t"].toInt();
    }
    const std::vector<QString> expected{"3.1+", "3.1-", "3.2+", "3.2-", "3.4+"};
    QVERIFY(contacts.size() >= expected.size());
    contacts.resize(expected.size());
    QCOMPARE(contacts, expected);
    // Each contact track of the line turned green with the route, red when the train came
    // and free once it had left; the end of the route turned red under it.
    using taviro::kStateLocked, taviro::kStateNormal, taviro::kStateOccupied;
    const std::vector<int> passed{kStateNormal, kStateLocked, kStateOccupied, kStateNormal};
    QCOMPARE(states[0], passed);
    QCOMPARE(states[1], passed);
    QCOMPARE(states[2], (std::vector<int>{kStateNormal, kStateLocked, kStateOccupied}));
    // The route is released behind the train up to the last contact it has left (3.2).
    for (Cell c : LockedCells(page))
      QVERIFY2(c.col > 40, qPrintable(QString("%1,%2 still locked").arg(c.col).arg(c.row)));
    // The command file reacted at contact 3.1: signal 16 went green after the train got there.
    bool reacted = false;
    for (const QJsonObject& r : sim.Records("switch"))
      if (r["address"].toInt() == 16 && r["output"].toString() == "green" && r["t"].toInt() >= firstBlockAt)
        reacted = true;
    QVERIFY(firstBlockAt >= 0 && reacted);

    loco.close();
  }
  morantLink.CloseLink();
}

// What the demo shows a new user: the demo page as built, its command file as shipped,
// and the demo's train on the passing track. The command file holds it at the exit
// signal, sets turnout 1 and clears the signal after the stop, puts the signal back to
// stop behind it, and the train comes round the loop onto the main track.
void TrainEndToEndTest::theDemoTrainRunsFromPlatformToPlatformUnderTheDemoCommandFile() {
  const QString demo = place_.File("plain-demo.tvr");
  QCOMPARE(taviro::demo::WriteDemoPage(demo), QString());
  sim::SimHarness::Options options;
  options.layoutPages = {demo.toStdString()};
  sim::SimHarness sim(options);
  QVERIFY2(sim.Start(), sim.ErrorText().c_str());
  QVERIFY(e2e::UseLineOnCom1(sim));
  std::unique_ptr<platform::CommDriver> driver = platform::CreateSystemCommDriver();
  {
    e2e::SignalBoxRun box(*driver);
    box.RunAutomation();
    box.frame.resize(1400, 700);
    QVERIFY(box.StartUp());
    box.frame.OpenPages({demo});
    QCOMPARE(box.pages.Windows().size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(sim.Records("switch").size() >= 17 && box.layout.SwitchQueueLength() == 0,
                             15000);
    QCOMPARE(box.frame.Automation().Activate(QStringLiteral(TAVIRO_DEMO_COMMANDS), false), 10);
    QCOMPARE(ui_.Boxes().size(), size_t(1));  // the summary; no warning of a missing article
    ui_.Clear();

    QCOMPARE(sim.Command("train 50 at 16,12 left length 3 top 8"), std::string("ok"));
    QCOMPARE(sim.Command("train 50 speed 14"), std::string("ok"));
    auto first = [&sim](const QString& event, const QString& at, int after) {
      for (const QJsonObject& r : sim.Records("train"))
        if (r["event"].toString() == event && (at.isEmpty() || r["at"].toString() == at) &&
            r["t"].toInt() > after)
          return r["t"].toInt();
      return -1;
    };
    auto switched = [&sim](int address, const QString& output, int after) {
      for (const QJsonObject& r : sim.Records("switch"))
        if (r["address"].toInt() == address && r["output"].toString() == output && r["t"].toInt() > after)
          return r["t"].toInt();
      return -1;
    };
    auto contact = [&sim](int module, int number, int after) {
      for (const QJsonObject& r : sim.Records("contact"))
        if (r["module"].toInt() == module && r["contact"].toInt() == number && r["occupied"].toBool() &&
            r["t"].toInt() > after)
          return r["t"].toInt();
      return -1;
    };
    // Held at the passing track's exit signal 27, for the stop of the command file.
    QTRY_VERIFY_WITH_TIMEOUT(first("signal_stop", "10,12", 0) >= 0, 10000);
    const int held = first("signal_stop", "10,12", 0);
    QTRY_VERIFY_WITH_TIMEOUT(first("running", "", held) >= 0, 20000);
    const int departed = first("running", "", held);
    QVERIFY2(departed - held >= 7000, qPrintable(QString("stood %1 ms").arg(departed - held)));
    // Turnout 1 went to its branch for the way out before the signal cleared.
    const int turnout = switched(1, "red", held) >= 0 ? switched(1, "red", held) : switched(1, "green", held);
    QVERIFY(turnout >= 0 && turnout < departed);
    // On the left side (2.1) the exit signal goes back to stop behind the train.
    QTRY_VERIFY_WITH_TIMEOUT(contact(2, 1, departed) >= 0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(switched(27, "red", contact(2, 1, departed)) >= 0, 5000);
    // Round the loop, past the block signal 29 without a stop, onto the main track,
    // where the other exit signal holds it.
    QTRY_VERIFY_WITH_TIMEOUT(first("signal_stop", "10,14", departed) >= 0, 25000);
    QCOMPARE(first("signal_stop", "32,6", 0), -1);
    QCOMPARE(first("derailed", "", 0), -1);
    QVERIFY(contact(2, 2, departed) >= 0 && contact(1, 2, departed) >= 0);
    QVERIFY(sim.Records("train").size() > 40);
    QCOMPARE(sim.Command("train 50 remove"), std::string("ok"));
  }
}

QTEST_MAIN(TrainEndToEndTest)
#include "train_test.moc"
