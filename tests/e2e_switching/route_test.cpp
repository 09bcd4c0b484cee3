// End to end: a train route set on the demonstration page with the mouse and the
// route dialog reaches the interface simulator as its turnouts' and signals'
// commands through the switch queue, and the contacts that the simulator reports
// free, one block after the other, release the route behind the train.
#include <QtTest>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "diagrams/demo/demo_page.h"
#include "diagrams/window/diagram_window.h"
#include "platform/serial.h"
#include "simulator/sim_harness.h"
#include "tests/e2e/page_on_screen.h"
#include "tests/e2e/signal_box_run.h"
#include "tests/support/workplace.h"

using e2e::Cell;
using e2e::LockedCells;
using taviro::PageDocument;

class RouteEndToEndTest : public QObject {
  Q_OBJECT

 private:
  platform::TestWorkplace place_;
  platform::ScriptedUi& ui_ = place_.ui;

 private slots:
  void initTestCase() {
    QVERIFY(place_.Install());
    QCOMPARE(taviro::demo::WriteDemoPage(place_.File("demo.tvr")), QString());
  }
  void cleanupTestCase() { place_.Uninstall(); }

  void aTrainRouteToTheSecondStationIsSetOnTheLineAndReleasedBehindTheTrain();
};

void RouteEndToEndTest::aTrainRouteToTheSecondStationIsSetOnTheLineAndReleasedBehindTheTrain() {
  sim::SimHarness sim;
  QVERIFY2(sim.Start(), sim.ErrorText().c_str());
  QVERIFY(e2e::UseLineOnCom1(sim));
  std::unique_ptr<platform::CommDriver> driver = platform::CreateSystemCommDriver();
  {
    e2e::SignalBoxRun box(*driver);
    box.frame.resize(1400, 700);
    QVERIFY(box.StartUp());
    taviro::window::DiagramWindow* window = box.OpenMaximised(place_.File("demo.tvr"));
    QVERIFY(window);
    // The positions the page opened with go out first.
    QTRY_VERIFY_WITH_TIMEOUT(sim.Records("switch").size() >= 17 && box.layout.SwitchQueueLength() == 0,
                             15000);
    QTest::qWait(300);
    const size_t before = sim.Records("switch").size();
    PageDocument& page = window->Page();

    // Start on the station's contact track 1.2, end on the second station's passing
    // track (contact 3.4): two left clicks, then "Schalter" in the dialog.
    QVERIFY(e2e::SetRouteByMouse(window->Client(), {16, 14}, {50, 13}));
    QVERIFY2(ui_.Boxes().empty(), ui_.Boxes().empty() ? "" : qPrintable(ui_.Boxes()[0].text));

    // Locked from behind the start to the end, through the branch at turnout 9, the
    // line and the second station's turnout 10.
    std::set<Cell> route = LockedCells(page);
    QVERIFY(route.count({17, 14}) && route.count({29, 14}) && route.count({34, 15}) &&
            route.count({46, 15}) && route.count({46, 13}) && route.count({50, 13}));
    QVERIFY(!route.count({16, 14}) && !route.count({30, 14}) && !route.count({47, 15}));

    // Turnouts 9 and 10 diverge; the exit and block signals clear; the entry signal
    // shows the slow aspect for the diverging way into the passing track (its two
    // impulses, each with the proceed command first). Signals against the route stay.
    const std::vector<std::pair<int, int>> expected{{9, 34},  {10, 34}, {12, 33}, {13, 33},
                                                    {14, 33}, {15, 33}, {14, 33}, {15, 33}};
    QTRY_VERIFY_WITH_TIMEOUT(
        e2e::SwitchesSince(sim, before).size() >= expected.size() && box.layout.SwitchQueueLength() == 0,
        10000);
    QCOMPARE(e2e::SwitchesSince(sim, before), expected);
    for (const QJsonObject& w : sim.Records("warning"))
      QVERIFY2(w["warning"].toString() != "energised", qPrintable(w["message"].toString()));

    // The train runs: each block reports occupied, then free, and the route behind it
    // goes back to normal up to that contact.
    struct Block {
      int module, contact;
      Cell at;
    };
    const Block blocks[] = {{3, 1, {34, 15}}, {3, 2, {40, 15}}, {3, 4, {50, 13}}};
    for (const Block& b : blocks) {
      QVERIFY(sim.SetContact(b.module, b.contact, true));
      QTRY_VERIFY_WITH_TIMEOUT(!LockedCells(page).count(b.at), 5000);
      QVERIFY(sim.SetContact(b.module, b.contact, false));
      // Everything of the route up to the freed contact is released, the rest is not.
      QTRY_VERIFY_WITH_TIMEOUT(std::none_of(route.begin(), route.end(),
                                            [&](Cell c) {
                                              const bool behind =
                                                  (c.row == 14 && c.col < 29) || c.col <= b.at.col;
                                              return behind && LockedCells(page).count(c);
                                            }),
                               5000);
      for (Cell c : route) {
        const bool ahead = !((c.row == 14 && c.col < 29) || c.col <= b.at.col);
        if (ahead)
          QVERIFY2(LockedCells(page).count(c),
                   qPrintable(QString("%1,%2 released early").arg(c.col).arg(c.row)));
      }
    }
    QVERIFY(LockedCells(page).empty());
  }
}

QTEST_MAIN(RouteEndToEndTest)
#include "route_test.moc"
