// Both programs' main windows in one process on one simulated line, each with its
// own interface link over its own serial driver, as two programs would be: the
// second one finds the port open and shares it. What they send is read back from
// the simulator's log.
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "line_fixture.h"
#include "locos/shell/loco_frame.h"
#include "locos/shell/morant_menu.h"
#include "locos/shell/side_column.h"
#include "locos/throttle/throttle.h"
#include "platform/broadcast.h"
#include "platform/profile.h"
#include "platform/serial.h"
#include "platform/ui.h"
#include "platform/widgets/menu_resource.h"
#include "shared/dialogs/model/panel_button.h"
#include "shared/link/interface_link.h"
#include "signalbox/frame/control_panel.h"
#include "signalbox/frame/signal_box_frame.h"

namespace {

using dialogs::PanelButton;

// The drive and direction records of one address, in the order they arrived.
std::vector<QJsonObject> LocoRecords(sim::SimHarness& sim, int address, size_t from = 0) {
  std::vector<QJsonObject> out;
  const std::vector<QJsonObject> all = sim.Records();
  for (size_t i = from; i < all.size(); ++i) {
    const QString kind = all[i]["kind"].toString();
    if ((kind == "drive" || kind == "direction") && all[i]["address"].toInt() == address)
      out.push_back(all[i]);
  }
  return out;
}

QString Describe(const std::vector<QJsonObject>& records) {
  QStringList parts;
  for (const QJsonObject& r : records)
    parts << QStringLiteral("%1:%2%3")
                 .arg(r["kind"].toString())
                 .arg(r["speed"].toInt())
                 .arg(r["light"].toBool() ? "L" : "");
  return parts.join(' ');
}

}  // namespace

class TwoFramesTest : public QObject {
  Q_OBJECT

 private:
  e2e::PrivateBus privateBus_;
  platform::LocalBus localBus_;
  platform::ScriptedUi ui_;
  std::unique_ptr<e2e::SimulatedLine> line_;
  std::unique_ptr<platform::CommDriver> taviroDriver_;
  std::unique_ptr<platform::CommDriver> morantDriver_;
  std::unique_ptr<comlink::InterfaceLink> taviroLink_;
  std::unique_ptr<comlink::InterfaceLink> morantLink_;
  std::unique_ptr<taviro::SignalBoxFrame> taviro_;
  std::unique_ptr<morant::LocoFrame> morant_;
  size_t recordsAtStart_ = 0;

  sim::SimHarness& Sim() { return line_->Sim(); }

  void Open(bool pacing) {
    line_ = std::make_unique<e2e::SimulatedLine>(pacing);
    QVERIFY2(line_->Start(), line_->Error().c_str());
    platform::SetWindowsDirectory(line_->WindowsDir());
    qputenv("TAVIRO_LOCK_DIR", line_->LockDir().toLocal8Bit());

    taviroDriver_ = platform::CreateSystemCommDriver();
    taviroLink_ =
        std::make_unique<comlink::InterfaceLink>(*taviroDriver_, QStringLiteral("Gleisbildstellwerk"));
    taviroLink_->InitLink();
    taviro::FrameOptions taviroOptions;
    taviroOptions.splash = false;
    taviro_ = std::make_unique<taviro::SignalBoxFrame>(*taviroLink_, taviroOptions);
    taviro_->resize(640, 480);
    taviro_->show();
    taviro_->StartUp();
    QCOMPARE(taviroLink_->OpenPort(), 1);

    morantDriver_ = platform::CreateSystemCommDriver();
    morantLink_ = std::make_unique<comlink::InterfaceLink>(*morantDriver_, QStringLiteral("Loksteuerung"));
    morantLink_->InitLink();
    morant::FrameOptions morantOptions;
    morantOptions.splash = false;
    morant_ = std::make_unique<morant::LocoFrame>(*morantLink_, morantOptions);
    morant_->resize(640, 480);
    morant_->show();
    morant_->StartUp();
    QVERIFY(QTest::qWaitForWindowExposed(morant_.get()));
    // The second program got "already open" and shares the port under COM1's handle.
    QCOMPARE(morantLink_->OpenPort(), 1);
    QCOMPARE(morantLink_->Handle(), 0);
    QCOMPARE(morant_->Vehicles().Count(), 1);

    // Each opening tests the line with a Go byte; the loaded loco's state follows.
    QVERIFY(Sim().WaitForLog("go", 2));
    QTRY_VERIFY_WITH_TIMEOUT(morant_->Queue().IsEmpty(), 5000);
    QVERIFY(Sim().WaitForLog("drive", 1));
    recordsAtStart_ = Sim().Records().size();
    for (const auto& box : ui_.Boxes())
      qWarning() << "message box:" << box.caption << box.text;
    QVERIFY(ui_.Boxes().empty());
  }

  morant::FunctionLoco& Loco() { return static_cast<morant::FunctionLoco&>(*morant_->Vehicles().At(0)); }

  // A left click on a picture button of MORANT's column (column coordinates).
  void ClickColumnButton(int id) {
    const PanelButton* button = morant_->Column().Buttons().Find(id);
    QVERIFY(button && button->visible);
    QTest::mouseClick(&morant_->Column(), Qt::LeftButton, {},
                      QPoint(button->x + button->width / 2, button->y + button->height / 2));
  }

  int TaviroButton(int id) { return taviro_->Panel().Buttons().Find(id)->state; }
  int MorantButton(int id) { return morant_->Column().Buttons().Find(id)->state; }

 private slots:
  void initTestCase() {
    // Our own bus, so that stops broadcast by other tests never reach these frames.
    if (privateBus_.Start()) qputenv("DBUS_SESSION_BUS_ADDRESS", privateBus_.Address().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) platform::SetCurrentBus(&localBus_);
    platform::SetCurrentUi(&ui_);
  }
  void cleanupTestCase() {
    platform::SetCurrentBus(nullptr);
    platform::SetCurrentUi(nullptr);
    platform::SetWindowsDirectory(QString());
  }
  void cleanup() {
    morant_.reset();
    taviro_.reset();
    morantLink_.reset();
    taviroLink_.reset();
    morantDriver_.reset();
    taviroDriver_.reset();
    line_.reset();
    ui_.Clear();
  }

  void throttleClicksReachTheLineAsPacedDriveCommands() {
    Open(false);
    morant::Throttle* throttle = morant_->OpenThrottle(Loco());
    QVERIFY(QTest::qWaitForWindowExposed(throttle));

    // A click on speed step 3: the queue ramps up one step at a time.
    size_t mark = Sim().Records().size();
    QTest::mouseClick(throttle, Qt::LeftButton, {}, QPoint(3 * 18 + 4, 60));
    QCOMPARE(int(Loco().targetSpeed), 3);
    QTRY_COMPARE_WITH_TIMEOUT(LocoRecords(Sim(), e2e::kLocoAddress, mark).size(), size_t(3), 5000);
    std::vector<QJsonObject> got = LocoRecords(Sim(), e2e::kLocoAddress, mark);
    QCOMPARE(Describe(got), QStringLiteral("drive:1 drive:2 drive:3"));
    for (size_t i = 1; i < got.size(); ++i) {
      // The loco's acceleration 1 allows one step per 120 ms; allow for the timer's grain.
      const int gap = got[i]["t"].toInt() - got[i - 1]["t"].toInt();
      QVERIFY2(gap >= 100, qPrintable(QStringLiteral("steps %1 ms apart").arg(gap)));
    }

    // The light button: the same speed, light on.
    mark = Sim().Records().size();
    QTest::mouseClick(throttle->Button(120), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(LocoRecords(Sim(), e2e::kLocoAddress, mark).size(), size_t(1), 3000);
    QCOMPARE(Describe(LocoRecords(Sim(), e2e::kLocoAddress, mark)), QStringLiteral("drive:3L"));

    // "<->": brake to a stand, change the direction, stand with the light on.
    mark = Sim().Records().size();
    QTest::mouseClick(throttle->Button(123), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(morant_->Queue().IsEmpty() && Loco().currentSpeed == 0 && !Loco().reversePending,
                             5000);
    QTRY_VERIFY_WITH_TIMEOUT(!Sim().Records("direction").empty(), 3000);
    got = LocoRecords(Sim(), e2e::kLocoAddress, mark);
    const QString sequence = Describe(got);
    QVERIFY2(sequence.startsWith(QStringLiteral("drive:2L drive:1L drive:0L")), qPrintable(sequence));
    QVERIFY2(sequence.contains(QStringLiteral("direction:0L")), qPrintable(sequence));
    const QJsonObject change = Sim().Records("direction").back();
    QCOMPARE(change["address"].toInt(), e2e::kLocoAddress);
    QCOMPARE(change["direction"].toString(), QStringLiteral("reverse"));
    QVERIFY(change["light"].toBool());
    // The simulator's state agrees: standing, light on, reversed.
    const QJsonObject state = QJsonDocument::fromJson(QByteArray::fromStdString(Sim().StateJson())).object();
    QJsonObject loco;
    for (const QJsonValue& v : state["locos"].toArray())
      if (v.toObject()["address"].toInt() == e2e::kLocoAddress) loco = v.toObject();
    QCOMPARE(loco["speed"].toInt(), 0);
    QCOMPARE(loco["light"].toBool(), true);
    QCOMPARE(loco["direction"].toString(), QStringLiteral("reverse"));
    QVERIFY(Sim().Records("broken").empty());
  }

  void emergencyStopInOneProgramStopsBoth() {
    Open(false);
    const size_t stops = line_->Count("stop");
    const size_t goes = line_->Count("go");
    QCOMPARE(MorantButton(morant::SideColumn::kStopButton), int(PanelButton::kNormal));
    QCOMPARE(MorantButton(morant::SideColumn::kContinueButton), int(PanelButton::kInactive));

    ClickColumnButton(morant::SideColumn::kStopButton);
    // The bus delivers from the event loop: wait while it runs.
    QTRY_COMPARE_WITH_TIMEOUT(line_->Count("stop"), stops + 2, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(taviroLink_->StopActive() && morant_->StopActive(), 3000);
    QCOMPARE(line_->Count("stop"), stops + 2);  // one from each program, no more
    QCOMPARE(TaviroButton(taviro::ControlPanel::kStopButton), int(PanelButton::kInactive));
    QCOMPARE(TaviroButton(taviro::ControlPanel::kGoButton), int(PanelButton::kNormal));
    QCOMPARE(MorantButton(morant::SideColumn::kStopButton), int(PanelButton::kInactive));
    QCOMPARE(MorantButton(morant::SideColumn::kContinueButton), int(PanelButton::kNormal));
    QVERIFY(!morant_->Menu().IsEnabled(morant::CM_EMERGENCYSTOP));
    QVERIFY(morant_->Menu().IsEnabled(morant::CM_CONTINUE));

    ClickColumnButton(morant::SideColumn::kContinueButton);
    QTRY_COMPARE_WITH_TIMEOUT(line_->Count("go"), goes + 2, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!taviroLink_->StopActive() && !morant_->StopActive(), 3000);
    QCOMPARE(line_->Count("go"), goes + 2);
    QCOMPARE(TaviroButton(taviro::ControlPanel::kStopButton), int(PanelButton::kNormal));
    QCOMPARE(TaviroButton(taviro::ControlPanel::kGoButton), int(PanelButton::kInactive));
    QCOMPARE(MorantButton(morant::SideColumn::kStopButton), int(PanelButton::kNormal));
    QCOMPARE(MorantButton(morant::SideColumn::kContinueButton), int(PanelButton::kInactive));
    QCOMPARE(line_->Count("stop"), stops + 2);
    QVERIFY(Sim().Records("broken").empty());
  }

  void feedbackPollingAndDriveCommandsNeverInterleave() {
    // At 2400 baud, so that a request and its answer take long enough for the
    // other program's commands to arrive in between if nothing held them back.
    Open(true);
    QVERIFY(Sim().SetContact(2, 3, true));
    morant::Throttle* throttle = morant_->OpenThrottle(Loco());
    QVERIFY(QTest::qWaitForWindowExposed(throttle));
    const size_t mark = Sim().Records().size();

    // The signal box polls four modules on a thread of its own, as its cycle
    // would in the other process, while the loco control drives on this one.
    constexpr int kPollGapMs = 0;
    std::atomic<bool> done{false};
    std::atomic<int> polls{0};
    std::atomic<int> wrong{0};
    // Joins the poller on every way out of this test, failures included.
    struct Joiner {
      std::atomic<bool>& done;
      std::thread& thread;
      ~Joiner() {
        done = true;
        if (thread.joinable()) thread.join();
      }
    };
    std::thread poller;
    Joiner joiner{done, poller};
    poller = std::thread([&] {
      while (!done.load()) {
        uint16_t words[4] = {1, 1, 1, 1};
        const bool ok = taviroLink_->RequestFeedback(4, words);
        if (!ok || words[0] != 0 || words[1] != 0x2000 || words[2] != 0 || words[3] != 0) ++wrong;
        ++polls;
        // None: the signal box polls as fast as the line allows, and the
        // drivers still let the drive commands in between.
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollGapMs));
      }
    });
    QElapsedTimer driving;
    driving.start();
    QTest::mouseClick(throttle, Qt::LeftButton, {}, QPoint(14 * 18 + 4, 60));
    QTRY_VERIFY_WITH_TIMEOUT(Loco().currentSpeed == 14 && morant_->Queue().IsEmpty(), 15000);
    done = true;
    poller.join();
    // A starved drive command waits seconds for the line before it goes out
    // unlocked; QTRY counts its polls, not the time such waits take.
    QVERIFY2(driving.elapsed() < 15000, qPrintable(QString::number(driving.elapsed())));

    QTRY_COMPARE_WITH_TIMEOUT(LocoRecords(Sim(), e2e::kLocoAddress, mark).size(), size_t(14), 3000);
    QStringList expected;
    for (int s = 1; s <= 14; ++s)
      expected << QStringLiteral("drive:%1").arg(s);
    QCOMPARE(Describe(LocoRecords(Sim(), e2e::kLocoAddress, mark)), expected.join(' '));
    QVERIFY2(polls.load() >= 10, qPrintable(QString::number(polls.load())));
    QCOMPARE(wrong.load(), 0);
    QVERIFY(Sim().WaitForLog("feedback", size_t(polls.load())));

    // The polls really ran between the drive commands, and nothing broke.
    const std::vector<QJsonObject> drives = LocoRecords(Sim(), e2e::kLocoAddress, mark);
    const int first = drives.front()["t"].toInt();
    const int last = drives.back()["t"].toInt();
    int between = 0;
    for (const QJsonObject& r : Sim().Records("feedback")) {
      const int t = r["t"].toInt();
      if (t > first && t < last) ++between;
      QCOMPARE(r["answer"].toString(), QStringLiteral("0000200000000000"));
    }
    QVERIFY2(between >= 5, qPrintable(QString::number(between)));
    for (const QJsonObject& r : Sim().Records("broken"))
      qWarning() << r;
    QVERIFY(Sim().Records("broken").empty());
    QVERIFY(Sim().Records("ignored").empty());
  }
};

QTEST_MAIN(TwoFramesTest)
#include "two_frames_test.moc"
