// End to end: a train route set on the demonstration page with the mouse and the
// route dialog reaches the interface simulator as its turnouts' and signals'
// commands through the switch queue, and the contacts that the simulator reports
// free, one block after the other, release the route behind the train.
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "diagrams/demo/demo_page.h"
#include "diagrams/window/diagram_window.h"
#include "diagrams/window/route_dialog.h"
#include "elements/solenoid/signals.h"
#include "elements/solenoid/turnouts.h"
#include "platform/broadcast.h"
#include "platform/profile.h"
#include "platform/serial.h"
#include "platform/ui.h"
#include "shared/link/interface_link.h"
#include "signalbox/frame/frame_client.h"
#include "signalbox/frame/signal_box_frame.h"
#include "signalbox/pages/page_windows.h"
#include "signalbox/shell/layout_participants.h"
#include "simulator/sim_harness.h"

using taviro::Element;
using taviro::PageDocument;

namespace {

struct Cell {
  int col, row;
  friend bool operator<(const Cell& a, const Cell& b) {
    return a.row != b.row ? a.row < b.row : a.col < b.col;
  }
  friend bool operator==(const Cell&, const Cell&) = default;
};

std::set<Cell> Locked(const PageDocument& page) {
  std::set<Cell> cells;
  for (const auto& e : page.Elements().Elements())
    if (e->State == taviro::kStateLocked) cells.insert({e->X / 20, e->Y / 20});
  return cells;
}

std::vector<std::pair<int, int>> SwitchesSince(const sim::SimHarness& sim, size_t from) {
  std::vector<std::pair<int, int>> sent;
  const std::vector<QJsonObject> records = sim.Records("switch");
  for (size_t i = from; i < records.size(); ++i)
    sent.emplace_back(records[i]["address"].toInt(), records[i]["byte"].toInt());
  return sent;
}

}  // namespace

class RouteEndToEndTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  platform::LocalBus bus_;
  platform::ScriptedUi ui_;

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    platform::SetWindowsDirectory(dir_.path());
    qputenv("TAVIRO_LOCK_DIR", dir_.path().toLocal8Bit());
    platform::SetCurrentBus(&bus_);
    platform::SetCurrentUi(&ui_);
    QCOMPARE(taviro::demo::WriteDemoPage(dir_.filePath("demo.tvr")), QString());
  }
  void cleanupTestCase() {
    platform::SetCurrentBus(nullptr);
    platform::SetCurrentUi(nullptr);
  }

  void aTrainRouteToTheSecondStationIsSetOnTheLineAndReleasedBehindTheTrain();
};

void RouteEndToEndTest::aTrainRouteToTheSecondStationIsSetOnTheLineAndReleasedBehindTheTrain() {
  sim::SimHarness sim;
  QVERIFY2(sim.Start(), sim.ErrorText().c_str());
  QVERIFY(platform::WriteProfileString("ports", "COM1:", QString::fromStdString(sim.SlavePath())));
  {
    QFile ini(dir_.filePath("TAVIRO.INI"));
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write("[TAVIRO 1.00]\nCOMx=1\n");
  }
  std::unique_ptr<platform::CommDriver> driver = platform::CreateSystemCommDriver();
  comlink::InterfaceLink link(*driver, QStringLiteral("Gleisbildstellwerk"));
  link.InitLink();
  taviro::LayoutParticipants layout(link);
  {
    taviro::FrameOptions options;
    options.splash = false;
    taviro::SignalBoxFrame frame(link, options);
    taviro::PageWindows pages(frame, {&layout.Feedback(), nullptr});
    frame.SetPages(&pages);
    frame.SetCycleParticipants(&layout);
    frame.resize(1400, 700);
    frame.show();
    frame.StartUp();
    QVERIFY(link.LinkLamp());
    frame.OpenPages({dir_.filePath("demo.tvr")});
    QCOMPARE(pages.Windows().size(), 1);
    taviro::window::DiagramWindow* window = pages.Windows().front();
    window->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // The positions the page opened with go out first.
    QTRY_VERIFY_WITH_TIMEOUT(sim.Records("switch").size() >= 17 && layout.SwitchQueueLength() == 0, 15000);
    QTest::qWait(300);
    const size_t before = sim.Records("switch").size();
    PageDocument& page = window->Page();

    // Start on the station's contact track 1.2, end on the second station's passing
    // track (contact 3.4): two left clicks, then "Schalter" in the dialog.
    taviro::window::DiagramClient& client = window->Client();
    QWidget* view = client.viewport();
    const platform::Point origin = client.ToDiagram(QPoint(0, 0));
    auto at = [&](Cell c) { return QPoint(c.col * 20 + 10 - origin.x, c.row * 20 + 10 - origin.y); };
    bool answered = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
      if (answered || !client.Editor().RouteDialogOpen()) return;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<taviro::window::RouteDialog*>(w); dialog && dialog->isVisible()) {
          answered = true;
          QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("id401")), Qt::LeftButton);
        }
    });
    poll.start(20);
    QTest::mouseClick(view, Qt::LeftButton, {}, at({16, 14}));
    QTest::mouseClick(view, Qt::LeftButton, {}, at({50, 13}));
    QTRY_VERIFY_WITH_TIMEOUT(answered && !client.Editor().RouteDialogOpen(), 10000);
    poll.stop();
    QVERIFY2(ui_.Boxes().empty(), ui_.Boxes().empty() ? "" : qPrintable(ui_.Boxes()[0].text));

    // Locked from behind the start to the end, through the branch at turnout 9, the
    // line and the second station's turnout 10.
    std::set<Cell> route = Locked(page);
    QVERIFY(route.count({17, 14}) && route.count({29, 14}) && route.count({34, 15}) &&
            route.count({46, 15}) && route.count({46, 13}) && route.count({50, 13}));
    QVERIFY(!route.count({16, 14}) && !route.count({30, 14}) && !route.count({47, 15}));

    // Turnouts 9 and 10 diverge; the exit and block signals clear; the entry signal
    // shows the slow aspect for the diverging way into the passing track (its two
    // impulses, each with the proceed command first). Signals against the route stay.
    const std::vector<std::pair<int, int>> expected{{9, 34},  {10, 34}, {12, 33}, {13, 33},
                                                    {14, 33}, {15, 33}, {14, 33}, {15, 33}};
    QTRY_VERIFY_WITH_TIMEOUT(
        SwitchesSince(sim, before).size() >= expected.size() && layout.SwitchQueueLength() == 0, 10000);
    QCOMPARE(SwitchesSince(sim, before), expected);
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
      QTRY_VERIFY_WITH_TIMEOUT(!Locked(page).count(b.at), 5000);
      QVERIFY(sim.SetContact(b.module, b.contact, false));
      // Everything of the route up to the freed contact is released, the rest is not.
      QTRY_VERIFY_WITH_TIMEOUT(std::none_of(route.begin(), route.end(),
                                            [&](Cell c) {
                                              const bool behind =
                                                  (c.row == 14 && c.col < 29) || c.col <= b.at.col;
                                              return behind && Locked(page).count(c);
                                            }),
                               5000);
      for (Cell c : route) {
        const bool ahead = !((c.row == 14 && c.col < 29) || c.col <= b.at.col);
        if (ahead)
          QVERIFY2(Locked(page).count(c), qPrintable(QString("%1,%2 released early").arg(c.col).arg(c.row)));
      }
    }
    QVERIFY(Locked(page).empty());

    qDeleteAll(frame.Client().subWindowList());
    frame.SetPages(nullptr);
    frame.SetCycleParticipants(nullptr);
  }
  link.CloseLink();
}

QTEST_MAIN(RouteEndToEndTest)
#include "route_test.moc"
