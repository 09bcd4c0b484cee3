// The throttle windows on an offscreen screen: real mouse clicks and keys reach the
// vehicles, and the queued steps come out as the interface's drive commands.
#include <QPushButton>
#include <QtTest>

#include <memory>
#include <vector>

#include "locos/throttle/throttle.h"
#include "platform/clock.h"
#include "shared/link/link_outputs.h"
#include "throttle_fakes.h"

namespace morant {

namespace {

// Keeps each drive command as a (value, address) pair in sending order. Busy and StopActive stay
// false, so this output never gives the queue a reason to hold a step back.
class RecordingOutput : public DriveOutput {
 public:
  void SendDriveCommand(uint8_t value, uint16_t address) override { commands.push_back({value, address}); }
  void SendStop() override {}
  void SendGo() override {}
  bool Busy() const override { return false; }
  bool StopActive() const override { return false; }
  std::vector<std::pair<int, int>> commands;
};

}  // namespace

class ThrottleWindowTest : public QObject {
  Q_OBJECT

 private:
  // The host's list owns the vehicle, so the raw pointer is taken before the move; it is good
  // until cleanup() drops the host.
  template <class V>
  V* Add(const char* name, int address) {
    auto v = std::make_unique<V>();
    v->name = PadOem(name, kNameLength);
    v->address = static_cast<uint8_t>(address);
    V* raw = v.get();
    host_->vehicles.Append(std::move(v));
    return raw;
  }
  // Serves the queue until it is empty, as the frame's timer would.
  std::vector<std::pair<int, int>> Drain() {
    RecordingOutput out;
    uint32_t now = platform::GetTickCount();
    // The time handed to Serve jumps by 5000 a pass, so the test need not sleep between steps. The
    // limit of 200 passes ends the loop even if the queue never empties; what was recorded so far
    // is then returned.
    for (int i = 0; i < 200 && !host_->queue.IsEmpty(); ++i) {
      now += 5000;
      host_->queue.Serve(out, now);
    }
    return out.commands;
  }
  // A failing QVERIFY returns from this helper only: the test is marked as failed, but its caller
  // goes on.
  void Save(QWidget& w, const char* name) {
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QString path = QStringLiteral(TAVIRO_BIN_DIR "/../throttle_%1.png").arg(QLatin1String(name));
    QVERIFY(w.grab().save(path));
  }

  std::unique_ptr<test::FakeHost> host_;

 private slots:
  // QtTest calls init() and cleanup() around each test slot, so no vehicle or queued step carries
  // over. The windows are locals of the tests and are gone before the host is.
  void init() { host_ = std::make_unique<test::FakeHost>(); }
  void cleanup() { host_.reset(); }

  void speedClickLightAndReverseSendDriveCommands() {
    auto* loco = Add<FunctionLoco>("BR 212", 12);
    int y = 0;
    std::unique_ptr<Throttle> w(CreateThrottle(*loco, *host_, nullptr, 0, y));
    // CreateThrottle takes y by reference and changes it: 0 goes in, 42 comes back.
    QCOMPARE(y, 42);
    QVERIFY(qobject_cast<LocoThrottle*>(w.get()) != nullptr);
    QCOMPARE(w->size(), QSize(280, 110));
    QCOMPARE(w->windowTitle(), QStringLiteral("BR 212"));
    auto* stop = w->findChild<QPushButton*>(QStringLiteral("id122"));
    auto* reverse = w->findChild<QPushButton*>(QStringLiteral("id123"));
    auto* light = w->findChild<QPushButton*>(QStringLiteral("id120"));
    QVERIFY(stop && reverse && light);
    QCOMPARE(stop->text(), QStringLiteral("&Stop"));
    QCOMPARE(reverse->text(), QStringLiteral("<->"));
    QCOMPARE(light->text(), QStringLiteral("&Licht"));
    QCOMPARE(light->geometry(), QRect(44, 3, 70, 20));
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));

    // x = 3 * 18 + 4 = 58 picks speed 3. The click sets the target at once; the queue then climbs
    // from 0 with one command per step.
    QTest::mouseClick(w.get(), Qt::LeftButton, {}, QPoint(3 * 18 + 4, 60));
    QCOMPARE(int(loco->targetSpeed), 3);
    QCOMPARE(Drain(), (std::vector<std::pair<int, int>>{{1, 12}, {2, 12}, {3, 12}}));

    QTest::mouseClick(light, Qt::LeftButton);
    QCOMPARE(int(loco->auxBit), 16);
    // The light bit is added to the speed, 16 + 3 = 19. The speed stays as it was, so a single
    // command comes out.
    QCOMPARE(Drain(), (std::vector<std::pair<int, int>>{{16 + 3, 12}}));

    QTest::mouseClick(reverse, Qt::LeftButton);
    const auto commands = Drain();
    QVERIFY(!commands.empty());
    // Braking to a stand first, then the direction change, then standing.
    QCOMPARE(commands.front(), (std::pair<int, int>{16 + 2, 12}));
    const auto change = std::find(commands.begin(), commands.end(), std::pair<int, int>{16 + 15, 12});
    // This has to hold first: without a change command the next search would cover the whole list
    // and say nothing about the order.
    QVERIFY(change != commands.end());
    // With no match, find returns the end of its range, here change itself. Any other result
    // proves that a stand (16) was sent before the direction change (31).
    QVERIFY(std::find(commands.begin(), change, std::pair<int, int>{16 + 0, 12}) != change);
    QCOMPARE(commands.back(), (std::pair<int, int>{16 + 0, 12}));
    QCOMPARE(int(loco->currentSpeed), 0);

    // The queue is not drained from here on: the keys and the middle click are checked by the
    // target speed they set at once.
    QTest::keyClick(w.get(), Qt::Key_Right);
    QTest::keyClick(w.get(), Qt::Key_Right);
    QCOMPARE(int(loco->targetSpeed), 2);
    QTest::mouseClick(w.get(), Qt::MiddleButton, {}, QPoint(150, 30));
    QCOMPARE(int(loco->targetSpeed), 0);
    QVERIFY(loco->stopPending);
    Save(*w, "loco");
  }

  void deltaLocoHasNoAuxiliaryButton() {
    auto* loco = Add<DeltaLoco>("Delta", 3);
    loco->currentSpeed = 4;
    loco->targetSpeed = 9;
    int y = 0;
    std::unique_ptr<Throttle> w(CreateThrottle(*loco, *host_, nullptr, 0, y));
    QVERIFY(w->findChild<QPushButton*>(QStringLiteral("id120")) == nullptr);
    QCOMPARE(w->Model().helpContext, uint16_t(502));
    Save(*w, "delta");
  }

  void functionCarButtonsSwitchFunctions() {
    auto* car = Add<FunctionCar>("Speisewagen", 40);
    int y = 0;
    std::unique_ptr<Throttle> w(CreateThrottle(*car, *host_, nullptr, 0, y));
    QVERIFY(qobject_cast<FunctionCarThrottle*>(w.get()) != nullptr);
    QCOMPARE(w->size(), QSize(280, 108));
    auto* f1 = w->findChild<QPushButton*>(QStringLiteral("id131"));
    auto* f3 = w->findChild<QPushButton*>(QStringLiteral("id133"));
    QVERIFY(f1 && f3);
    QCOMPARE(f3->text(), QStringLiteral("&f3"));
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QTest::mouseClick(f3, Qt::LeftButton);
    QCOMPARE(car->functions.states, (std::array<uint8_t, 4>{0, 0, 1, 0}));
    QTest::keyClick(w.get(), Qt::Key_F);  // the first button with the mnemonic F
    QCOMPARE(car->functions.states, (std::array<uint8_t, 4>{1, 0, 1, 0}));
    const auto commands = Drain();
    QVERIFY(!commands.empty());
    // The first and third states are on and add 1 and 4 to the 64, which makes 69. Only the last
    // command has to carry both functions.
    QCOMPARE(commands.back(), (std::pair<int, int>{64 + 1 + 4, 40}));
    Save(*w, "function_car");
  }

  void multiFunctionLocoShowsLocoAndFunctions() {
    auto* loco = Add<MultiFunctionLoco>("ICE", 60);
    loco->currentSpeed = 7;
    loco->targetSpeed = 10;
    loco->functions.states = {1, 0, 0, 1};
    int y = 84;
    std::unique_ptr<Throttle> w(CreateThrottle(*loco, *host_, nullptr, 10, y));
    QVERIFY(qobject_cast<MultiFunctionThrottle*>(w.get()) != nullptr);
    QCOMPARE(w->geometry(), QRect(10, 84, 280, 155));
    QCOMPARE(w->findChildren<QPushButton*>().size(), qsizetype(7));
    Save(*w, "multi_function");
  }

  void coupledPairShowsBothLocos() {
    auto* a = Add<FunctionLoco>("BR 218", 18);
    auto* b = Add<FunctionLoco>("BR 216", 16);
    b->auxBit = 16;
    a->targetSpeed = 5;
    a->currentSpeed = 5;
    int y = 0;
    std::unique_ptr<Throttle> w(CreateThrottle(*a, *host_, nullptr, 0, y));
    // The window is built for one loco and grows when the second joins, from 280 x 110 to 290 x
    // 133.
    QVERIFY(w->CoupleWith(b));
    QCOMPARE(w->size(), QSize(290, 133));
    QVERIFY(w->findChild<QPushButton*>(QStringLiteral("id121")) != nullptr);
    QCOMPARE(w->findChild<QPushButton*>(QStringLiteral("id206"))->text(), QStringLiteral("Tr&ennen"));
    QCOMPARE(w->findChild<QPushButton*>(QStringLiteral("id122"))->x(), 231);
    Save(*w, "coupled");
    // Separate hands back the partner. The button must be gone as soon as it returns, since no
    // events are processed before the search.
    QCOMPARE(w->Separate(), static_cast<Vehicle*>(b));
    QVERIFY(w->findChild<QPushButton*>(QStringLiteral("id206")) == nullptr);
    QCOMPARE(w->size(), QSize(280, 110));
  }

  void genericVehicleShowsOnlyItsIcon() {
    auto* v = Add<Vehicle>("Wagen", 5);
    int y = 0;
    std::unique_ptr<Throttle> w(CreateThrottle(*v, *host_, nullptr, 0, y));
    QVERIFY(w->findChildren<QPushButton*>().isEmpty());
    Save(*w, "generic");
  }
};

}  // namespace morant

// The Q_OBJECT class is defined in this source file, so its moc output must be included here too.
QTEST_MAIN(morant::ThrottleWindowTest)
#include "throttle_window_test.moc"
