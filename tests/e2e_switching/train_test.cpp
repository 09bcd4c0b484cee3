// End to end with a virtual train: the simulator runs a train on the demonstration
// page it read itself. A train route set in the signal box with the mouse and the
// route dialog switches the turnouts under the train's way; the exit signal (with
// train control here) holds the train until the route clears it; the train then runs
// along the route, its contacts turn the blocks red ahead of it and free behind it,
// and the route releases behind the train, with no contact set by a script.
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
#include "diagrams/model/page_file.h"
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

}  // namespace

class TrainEndToEndTest : public QObject {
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
    QFile file(dir_.filePath("demo.tvr"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(taviro::PageData(page));
  }
  void cleanupTestCase() {
    platform::SetCurrentBus(nullptr);
    platform::SetCurrentUi(nullptr);
  }

  void aTrainRunsAlongTheRouteAndReleasesItBehindItself();
};

void TrainEndToEndTest::aTrainRunsAlongTheRouteAndReleasesItBehindItself() {
  sim::SimHarness::Options options;
  options.layoutPages = {dir_.filePath("demo.tvr").toStdString()};
  sim::SimHarness sim(options);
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
    taviro::FrameOptions frameOptions;
    frameOptions.splash = false;
    taviro::SignalBoxFrame frame(link, frameOptions);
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
    QTRY_VERIFY_WITH_TIMEOUT(sim.Records("switch").size() >= 17 && layout.SwitchQueueLength() == 0, 15000);
    PageDocument& page = window->Page();

    // A two-cell train stands on the line in front of the exit signal, facing the line,
    // and gets full speed: the signal at stop holds it.
    QCOMPARE(sim.Command("train 5 at 30,15 right length 2 top 5"), std::string("ok"));
    QCOMPARE(sim.Command("train 5 speed 14"), std::string("ok"));
    QVERIFY(sim.WaitForLog("train", 3));
    QTest::qWait(500);
    auto events = [&sim](const QString& event) {
      std::vector<QJsonObject> out;
      for (const QJsonObject& r : sim.Records("train"))
        if (r["event"].toString() == event) out.push_back(r);
      return out;
    };
    QCOMPARE(events("move").size(), size_t(1));
    QCOMPARE(events("signal_stop").size(), size_t(1));
    QCOMPARE(events("signal_stop")[0]["at"].toString(), QString("31,15"));

    // The route from the station's contact track 1.2 to the second station's passing track.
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
    QVERIFY(Locked(page).count({34, 15}) && Locked(page).count({50, 13}));

    // The exit signal clears, the train runs on along the route into the passing track,
    // and the route is released behind it up to the last block.
    QTRY_VERIFY_WITH_TIMEOUT(!events("running").empty(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!Locked(page).count({40, 15}), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          for (const QJsonObject& r : events("move"))
            if (r["at"].toString() == "50,13") return true;
          return false;
        }(),
        15000);
    QCOMPARE(sim.Command("train 5 speed 0"), std::string("ok"));
    QVERIFY(events("derailed").empty());
    // Every block contact of the way went occupied and then free again, in the train's order.
    std::vector<QString> contacts;
    for (const QJsonObject& r : sim.Records("contact"))
      contacts.push_back(QString("%1.%2%3")
                             .arg(r["module"].toInt())
                             .arg(r["contact"].toInt())
                             .arg(r["occupied"].toBool() ? "+" : "-"));
    // (The train may have run a cell or two on before it stopped.)
    const std::vector<QString> expected{"3.1+", "3.1-", "3.2+", "3.2-", "3.4+"};
    QVERIFY(contacts.size() >= expected.size());
    contacts.resize(expected.size());
    QCOMPARE(contacts, expected);
    // The route is released behind the train up to the last contact it has left (3.2).
    for (Cell c : Locked(page))
      QVERIFY2(c.col > 40, qPrintable(QString("%1,%2 still locked").arg(c.col).arg(c.row)));

    qDeleteAll(frame.Client().subWindowList());
    frame.SetPages(nullptr);
    frame.SetCycleParticipants(nullptr);
  }
  link.CloseLink();
}

QTEST_MAIN(TrainEndToEndTest)
#include "train_test.moc"
