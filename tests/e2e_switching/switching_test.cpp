// End to end: the demonstration page, a turnout and each signal class switched by a
// click on its page in the signal box, over the real serial driver, to the interface
// simulator, and a train passing the block borders of the page's loop.
#include <QFile>
#include <QImage>
#include <QtTest>

#include <map>
#include <memory>
#include <set>

#include "diagrams/demo/demo_page.h"
#include "diagrams/model/page_file.h"
#include "diagrams/window/diagram_window.h"
#include "diagrams/window/page_painter.h"
#include "elements/feedback/switching_track.h"
#include "elements/solenoid/signals.h"
#include "elements/solenoid/turnouts.h"
#include "elements/solenoid/uncoupler.h"
#include "elements/tracks/track.h"
#include "elements/turntables/digital_turntable.h"
#include "elements/turntables/transfer_table.h"
#include "elements/turntables/turntable_7186.h"
#include "platform/serial.h"
#include "simulator/sim_harness.h"
#include "tests/e2e/page_on_screen.h"
#include "tests/e2e/signal_box_run.h"
#include "tests/support/workplace.h"

using taviro::Element;
using taviro::PageDocument;
using taviro::SolenoidArticle;

namespace {

// Every address the demo page switches: the turnouts, the signals and the relays.
const std::set<int> kDemoAddresses = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                      14, 15, 16, 17, 18, 21, 22, 23, 24, 25, 26, 27, 28,
                                      29, 30, 31, 32, 33, 34, 35, 41, 42, 43, 44, 45, 46};

// The decoder addresses an element answers to, all of them.
std::vector<int> AddressesOf(const Element& e) {
  std::vector<int> addresses;
  if (const auto* a = dynamic_cast<const SolenoidArticle*>(&e)) addresses.push_back(a->decoderAddress);
  if (const auto* t = dynamic_cast<const taviro::ThreeWayTurnout*>(&e)) addresses.push_back(t->secondAddress);
  if (const auto* s = dynamic_cast<const taviro::DoubleSlipTwoDrives*>(&e))
    addresses.push_back(s->driveBAddress);
  if (const auto* s = dynamic_cast<const taviro::ThreeAspectSignal*>(&e)) addresses.push_back(s->slowAddress);
  if (const auto* t = dynamic_cast<const taviro::Turntable7186*>(&e)) {
    addresses.push_back(t->catchMagnetAddress);
    addresses.push_back(t->directionAddress);
  }
  if (const auto* t = dynamic_cast<const taviro::TransferTable*>(&e)) {
    for (int a : {t->stepAddress, t->polarityAddress1, t->polarityAddress2})
      addresses.push_back(a);
  }
  return addresses;
}

// What the picture shows: the position of each drive.
std::vector<int> ShownPositions(const SolenoidArticle& a) {
  std::vector<int> shown{a.shownPosition};
  if (const auto* s = dynamic_cast<const taviro::DoubleSlipTwoDrives*>(&a))
    shown.push_back(s->driveBShownPosition);
  return shown;
}

QString ClassOf(const Element& e) {
  if (dynamic_cast<const taviro::ThreeAspectSignal*>(&e)) return "ThreeAspectSignal";
  if (dynamic_cast<const taviro::TwoAspectSignal*>(&e)) return "TwoAspectSignal";
  if (dynamic_cast<const taviro::DoubleSlipTwoDrives*>(&e)) return "DoubleSlipTwoDrives";
  if (dynamic_cast<const taviro::DoubleSlip*>(&e)) return "DoubleSlip";
  if (dynamic_cast<const taviro::ThreeWayTurnout*>(&e)) return "ThreeWayTurnout";
  if (dynamic_cast<const taviro::TwoWayTurnout*>(&e)) return "TwoWayTurnout";
  if (dynamic_cast<const taviro::TwoAspectSignal*>(&e)) return "TwoAspectSignal";
  if (dynamic_cast<const taviro::SlowSignal*>(&e)) return "SlowSignal";
  if (dynamic_cast<const taviro::ThreeAspectSignal*>(&e)) return "ThreeAspectSignal";
  if (dynamic_cast<const taviro::BlockingSignal*>(&e)) return "BlockingSignal";
  if (dynamic_cast<const taviro::Relay*>(&e)) return "Relay";
  if (dynamic_cast<const taviro::Uncoupler*>(&e)) return "Uncoupler";
  if (dynamic_cast<const taviro::Turntable7186*>(&e)) return "Turntable7186";
  if (dynamic_cast<const taviro::TransferTable*>(&e)) return "TransferTable";
  if (dynamic_cast<const taviro::DigitalTurntable*>(&e)) return "DigitalTurntable";
  if (dynamic_cast<const taviro::SwitchingTrack*>(&e)) return "SwitchingTrack";
  if (dynamic_cast<const taviro::Track*>(&e)) return "Track";
  return "other";
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Whether the simulator's last switching command has been followed by a switch-off.
bool Released(const sim::SimHarness& sim) {
  const std::vector<QJsonObject> records = sim.Records();
  for (auto it = records.rbegin(); it != records.rend(); ++it) {
    const QString kind = (*it)["kind"].toString();
    if (kind == "switch_off") return true;
    if (kind == "switch") return false;
  }
  return true;
}

// The last lines of the simulator's log, for the message of a failure.
std::string LogTail(const sim::SimHarness& sim) {
  const std::vector<std::string> lines = sim.LogLines();
  std::string tail;
  size_t shown = 0;
  for (auto it = lines.rbegin(); it != lines.rend() && shown < 12; ++it) {
    if (it->find("\"feedback\"") != std::string::npos) continue;  // the polls drown the rest
    tail = "\n" + *it + tail;
    ++shown;
  }
  return tail;
}

}  // namespace

class SwitchingTest : public QObject {
  Q_OBJECT

 private:
  platform::TestWorkplace place_;
  platform::ScriptedUi& ui_ = place_.ui;

  QString DemoFile() { return place_.File("demo.tvr"); }

  // The page as a window would show it: read from the file and taken over, so its
  // elements are connected to their neighbours.
  std::unique_ptr<PageDocument> OpenHeadless(const QString& file) {
    QByteArray version;
    std::unique_ptr<PageDocument> read = taviro::ReadPageFile(file, false, &version);
    if (!read) return nullptr;
    auto page = std::make_unique<PageDocument>();
    page->TakeOver(*read, file, version);
    return page;
  }

 private slots:
  void initTestCase() {
    QVERIFY(place_.Install());
    QCOMPARE(taviro::demo::WriteDemoPage(DemoFile()), QString());
  }
  void cleanupTestCase() { place_.Uninstall(); }

  void theBuildTreeHoldsTheDemoPageAsItIsWrittenNow() {
    const QByteArray built = ReadAll(QStringLiteral(TAVIRO_DEMO_PAGE));
    QVERIFY2(!built.isEmpty(), TAVIRO_DEMO_PAGE);
    QCOMPARE(built, ReadAll(DemoFile()));
  }

  void theDemoPageHasEveryArticleClassAndALineWithSignalsToASecondStation() {
    std::unique_ptr<PageDocument> page = OpenHeadless(DemoFile());
    QVERIFY(page);
    QVERIFY(ui_.Boxes().empty());
    QCOMPARE(page->title, taviro::demo::kDemoTitle);

    std::map<QString, int> classes;
    std::map<QString, std::set<int>> styles;
    std::multiset<int> addresses;
    std::set<int> modules;
    for (const auto& e : page->Elements().Elements()) {
      ++classes[ClassOf(*e)];
      if (const auto* s = dynamic_cast<const taviro::Signal*>(e.get()))
        styles[ClassOf(*e)].insert(s->pictureStyle);
      for (int a : AddressesOf(*e))
        addresses.insert(a);
      if (dynamic_cast<const SolenoidArticle*>(e.get()))
        QVERIFY2(e->LabelShown != 0, qPrintable(ClassOf(*e) + " without its address label"));
      if (const auto* t = dynamic_cast<const taviro::TrackElement*>(e.get()); t && t->Contact != 0)
        modules.insert(t->Decoder);
      if (const auto* s = dynamic_cast<const taviro::SwitchingTrack*>(e.get()))
        for (const auto& c : s->Contacts)
          modules.insert(c.decoder);
    }
    QCOMPARE(classes["TwoWayTurnout"], 6);
    QCOMPARE(classes["ThreeWayTurnout"], 1);
    QCOMPARE(classes["DoubleSlip"], 1);
    QCOMPARE(classes["DoubleSlipTwoDrives"], 1);
    QCOMPARE(classes["SwitchingTrack"], 1);
    QCOMPARE(classes["TwoAspectSignal"], 8);
    QCOMPARE(classes["SlowSignal"], 2);
    QCOMPARE(classes["ThreeAspectSignal"], 4);
    QCOMPARE(classes["BlockingSignal"], 2);
    QCOMPARE(classes["Relay"], 2);
    for (const char* one : {"Uncoupler", "Turntable7186", "TransferTable", "DigitalTurntable"})
      QCOMPARE(classes[one], 1);
    for (const char* main : {"TwoAspectSignal", "SlowSignal", "ThreeAspectSignal", "BlockingSignal"})
      QCOMPARE(styles[main], (std::set<int>{0, 1}));
    QCOMPARE(classes["other"], 0);
    // One element for each address.
    QCOMPARE(addresses, std::multiset<int>(kDemoAddresses.begin(), kDemoAddresses.end()));
    QCOMPARE(modules, (std::set<int>{1, 2, 3}));
  }

  void everyEndOfTheDemoTrackIsJoinedToItsNeighbour() {
    // A sensible layout has no open ends: the loop is closed and every siding ends
    // at its buffer stop, so every side an element offers a point on is linked.
    std::unique_ptr<PageDocument> page = OpenHeadless(DemoFile());
    QVERIFY(page);
    for (const auto& e : page->Elements().Elements()) {
      // A turntable's unused positions are open by nature; no route passes it.
      if (dynamic_cast<const taviro::TurntableBase*>(e.get())) continue;
      for (int d = 0; d < 4; ++d) {
        taviro::ConnectionPoints points{};
        if (e->GetConnectionPoints(d, points) == 0) continue;
        QVERIFY2(
            e->Link(d) != nullptr,
            qPrintable(QString("%1 at %2,%3 open towards %4").arg(ClassOf(*e)).arg(e->X).arg(e->Y).arg(d)));
      }
    }
  }

  void theDemoPagePaintsItsTracksAndLabels() {
    std::unique_ptr<PageDocument> page = OpenHeadless(DemoFile());
    QVERIFY(page);
    const QImage picture = taviro::window::RenderPage(*page, page->gridSize);
    QVERIFY(picture.width() >= 33 * 20 && picture.height() >= 19 * 20);
    // Set TAVIRO_DEMO_PICTURE to a file name to look at the page.
    if (qEnvironmentVariableIsSet("TAVIRO_DEMO_PICTURE"))
      picture.save(qEnvironmentVariable("TAVIRO_DEMO_PICTURE"));
    // Each turnout is drawn inside its cell: something else than white there.
    for (int address : {1, 2, 3, 4, 6, 7}) {
      SolenoidArticle* a = e2e::ArticleAt(*page, address);
      QVERIFY(a);
      const QImage cell = picture.copy(a->X, a->Y, a->Width, a->Height);
      bool drawn = false;
      for (int y = 0; y < cell.height() && !drawn; ++y)
        for (int x = 0; x < cell.width() && !drawn; ++x)
          drawn = cell.pixel(x, y) != qRgb(255, 255, 255);
      QVERIFY2(drawn, qPrintable(QString("address %1 not painted").arg(address)));
    }
  }

  void aClickOnATurnoutSwitchesItOnTheSimulator();
  void aTrainAtABlockBorderMarksTheBlockAheadAndFreesTheBlockBehind();
};

void SwitchingTest::aClickOnATurnoutSwitchesItOnTheSimulator() {
  // A solenoid energised longer than this is reported by the simulator as harmful.
  sim::SimHarness::Options simOptions;
  simOptions.maxEnergisedMs = 2000;
  sim::SimHarness sim(simOptions);
  QVERIFY2(sim.Start(), sim.ErrorText().c_str());
  QVERIFY(e2e::UseLineOnCom1(sim));
  ui_.Clear();

  std::unique_ptr<platform::CommDriver> driver = platform::CreateSystemCommDriver();
  {
    e2e::SignalBoxRun box(*driver);
    box.frame.resize(900, 600);
    QVERIFY2(box.StartUp(), "the port to the simulator is open");
    taviro::window::DiagramWindow* window = box.OpenMaximised(DemoFile());
    QVERIFY(window);

    // Opened on a live line, the page tells the layout where its turnouts stand,
    // every address of it; let that run out, the last output released, before the click.
    auto settled = [&] {
      std::set<int> addresses;
      for (const QJsonObject& r : sim.Records("switch"))
        addresses.insert(r["address"].toInt());
      // The signals stand at stop: their slow aspect's addresses stay quiet.
      std::set<int> stored = kDemoAddresses;
      for (int slow : {15, 26, 28, 30})
        stored.erase(slow);
      // The 7186 holds its bridge with the catch magnet, the transfer table releases
      // its step, the digital turntable goes to its track (229 on keyboard 15); their
      // other outputs and the uncoupler stay quiet.
      for (int quiet : {42, 44, 45, 46})
        stored.erase(quiet);
      stored.insert(229);
      return addresses == stored && box.layout.SwitchQueueLength() == 0 && box.link.Energised() == 0 &&
             Released(sim);
    };
    QTRY_VERIFY2_WITH_TIMEOUT(settled(),
                              qPrintable(QString("%1 switched, %2 queued, log: %3")
                                             .arg(sim.Records("switch").size())
                                             .arg(box.layout.SwitchQueueLength())
                                             .arg(QString::fromStdString(LogTail(sim)))),
                              10000);
    const size_t switchesBefore = sim.Records("switch").size();
    const size_t offsBefore = sim.Records("switch_off").size();

    PageDocument& page = window->Page();
    auto* turnout = dynamic_cast<taviro::TwoWayTurnout*>(e2e::ArticleAt(page, 1));
    QVERIFY(turnout);
    QCOMPARE(turnout->rightHand, uint8_t{0});
    QCOMPARE(turnout->shownPosition, taviro::kTurnoutRight);  // straight

    taviro::window::DiagramClient& client = window->Client();
    QWidget* view = client.viewport();
    const QRect cell(e2e::ViewPoint(client, turnout->X, turnout->Y), QSize(turnout->Width, turnout->Height));
    QVERIFY(view->rect().contains(cell));
    const QImage before = view->grab(cell).toImage();

    // Operating is the right button, pressed and released on the turnout.
    const QPoint centre = cell.center();
    e2e::Operate(client, centre);
    QCOMPARE(turnout->shownPosition, taviro::kTurnoutLeft);  // the picture follows the click at once
    QCOMPARE(turnout->setPosition, taviro::kTurnoutLeft);
    QCoreApplication::processEvents();
    QVERIFY2(view->grab(cell).toImage() != before, "the turnout is drawn diverging");

    // A left-hand turnout diverges on "LINKS": command byte 34, then the switch-off.
    QTRY_VERIFY_WITH_TIMEOUT(sim.Records("switch").size() > switchesBefore, 5000);
    const QJsonObject command = sim.Records("switch").at(switchesBefore);
    QCOMPARE(command["address"].toInt(), 1);
    QCOMPARE(command["byte"].toInt(), 34);
    QTRY_VERIFY_WITH_TIMEOUT(sim.Records("switch_off").size() > offsBefore, 5000);
    const QJsonObject off = sim.Records("switch_off").at(offsBefore);
    QCOMPARE(off["address"].toInt(), 1);
    QVERIFY(off["t"].toInt() >= command["t"].toInt());
    QCOMPARE(sim.Records("switch").size(), switchesBefore + 1);  // one impulse, nothing else
    QCOMPARE(turnout->sentPosition, taviro::kTurnoutLeft);
    for (const QJsonObject& w : sim.Records("warning"))
      QVERIFY2(w["warning"].toString() != "energised", "no solenoid left energised");

    // Back again: straight is byte 33.
    e2e::Operate(client, centre);
    QCOMPARE(turnout->shownPosition, taviro::kTurnoutRight);
    QTRY_VERIFY_WITH_TIMEOUT(sim.Records("switch").size() > switchesBefore + 1, 5000);
    QCOMPARE(sim.Records("switch").at(switchesBefore + 1)["byte"].toInt(), 33);
    QCOMPARE(sim.Records("switch").at(switchesBefore + 1)["address"].toInt(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(sim.Records("switch_off").size() > offsBefore + 1, 5000);

    // The other classes, each clicked once: the commands of every address they
    // drive, every impulse, in order, and the switch-off after the last.
    const QPoint kMiddle(-1000, -1000);  // the middle of the element's rectangle
    struct Case {
      int address;
      QPoint offset;  // from the element's corner; the two-drive slip's left cell is drive a
      std::vector<std::pair<int, int>> commands;  // address, byte
    };
    const std::vector<Case> cases = {
        {2, {10, 10}, {{2, 34}}},                             // right-hand: diverging on "RECHTS"
        {4, {10, 10}, {{4, 34}, {5, 33}}},                    // three-way from "MITTE" to "LINKS"
        {6, {20, 10}, {{6, 34}, {6, 34}}},                    // slip to "ABZWEIG", two impulses
        {7, {10, 10}, {{7, 34}, {7, 34}, {8, 33}, {8, 33}}},  // drive a to "LINKS", drive b stays
        {7, {30, 10}, {{7, 34}, {7, 34}, {8, 34}, {8, 34}}},  // the right cell: drive b to "LINKS"
        // Each signal class from stop, clicked in the middle of its half cells.
        {21, kMiddle, {{21, 33}}},  // two-aspect to proceed
        {23, kMiddle, {{23, 33}}},  // slow signal to the slow aspect
        // The entry signal sees turnout 2 set diverging ahead (clicked above): the slow
        // aspect, proceed and slow address once per impulse.
        {25, kMiddle, {{25, 33}, {26, 33}, {25, 33}, {26, 33}}},
        {27, kMiddle, {{27, 33}, {28, 33}, {27, 33}, {28, 33}}},  // leaves over turnout 1's branch
        {32, kMiddle, {{32, 33}}},                                // blocking signal to proceed
        {34, kMiddle, {{34, 33}}},                                // relay
        {34, kMiddle, {{34, 34}}},                                // and back
        {21, kMiddle, {{21, 34}}},                                // two-aspect back to stop
    };
    for (const Case& c : cases) {
      SolenoidArticle* article = e2e::ArticleAt(page, c.address);
      QVERIFY(article);
      const std::vector<int> shown = ShownPositions(*article);
      const size_t switches = sim.Records("switch").size();
      const size_t offs = sim.Records("switch_off").size();
      const QPoint offset = c.offset != kMiddle ? c.offset
                                                : QPoint((article->InsetX + article->Width) / 2,
                                                         (article->InsetY + article->Height) / 2);
      e2e::Operate(client, e2e::ViewPoint(client, article->X + offset.x(), article->Y + offset.y()));
      QVERIFY2(ShownPositions(*article) != shown,
               qPrintable(QString("address %1 shown at once").arg(c.address)));
      QTRY_VERIFY_WITH_TIMEOUT(sim.Records("switch").size() >= switches + c.commands.size() &&
                                   box.layout.SwitchQueueLength() == 0 &&
                                   sim.Records("switch_off").size() > offs && Released(sim),
                               5000);
      QCOMPARE(e2e::SwitchesSince(sim, switches), c.commands);
      QCOMPARE(sim.Records("switch_off").back()["address"].toInt(), c.commands.back().first);
    }
    for (const QJsonObject& w : sim.Records("warning")) {
      QVERIFY2(w["warning"].toString() != "energised", qPrintable(w["message"].toString()));
      QVERIFY2(w["warning"].toString() != "repeat_without_off", qPrintable(w["message"].toString()));
    }
    QVERIFY2(ui_.Boxes().empty(), ui_.Boxes().empty() ? "" : qPrintable(ui_.Boxes()[0].text));
  }
}

void SwitchingTest::aTrainAtABlockBorderMarksTheBlockAheadAndFreesTheBlockBehind() {
  sim::SimHarness sim;
  QVERIFY2(sim.Start(), sim.ErrorText().c_str());
  QVERIFY(e2e::UseLineOnCom1(sim));
  // A fresh copy: the other test left its switch positions in the page.
  QFile::remove(DemoFile());
  QCOMPARE(taviro::demo::WriteDemoPage(DemoFile()), QString());
  ui_.Clear();

  std::unique_ptr<platform::CommDriver> driver = platform::CreateSystemCommDriver();
  {
    e2e::SignalBoxRun box(*driver);
    QVERIFY2(box.StartUp(), "the port to the simulator is open");
    taviro::window::DiagramWindow* window = box.OpenMaximised(DemoFile());
    QVERIFY(window);
    PageDocument& page = window->Page();
    // What the window shows of a cell: the number of red pixels.
    auto redIn = [window](int col, int row) {
      taviro::window::DiagramClient& client = window->Client();
      const QImage cell =
          client.viewport()->grab(QRect(e2e::ViewPoint(client, col * 20, row * 20), QSize(20, 20))).toImage();
      int red = 0;
      for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x)
          red += (cell.pixel(x, y) & 0xFFFFFF) == 0xFF0000 ? 1 : 0;
      return red;
    };
    // The track (not a relay or signal beside it) in a cell of the page.
    auto stateAt = [&page](int col, int row) {
      for (const auto& e : page.Elements().Elements()) {
        if (dynamic_cast<const taviro::Track*>(e.get()) && e->X == col * 20 && e->Y == row * 20)
          return int(e->State);
      }
      return -1;
    };
    QCOMPARE(stateAt(32, 10), int(taviro::kStateNormal));

    // Contact 2.2 on the right side: its block down the side and along the main track
    // to the station's border 1.2 is marked, nothing beyond that border.
    QVERIFY(sim.SetContact(2, 2, true));
    QTRY_COMPARE_WITH_TIMEOUT(stateAt(32, 8), int(taviro::kStateOccupied), 5000);
    for (const auto& [col, row] :
         std::vector<std::pair<int, int>>{{32, 10}, {32, 13}, {30, 14}, {20, 14}, {17, 14}})
      QVERIFY2(stateAt(col, row) == taviro::kStateOccupied, qPrintable(QString("%1,%2").arg(col).arg(row)));
    QCOMPARE(stateAt(12, 14), int(taviro::kStateNormal));
    QCOMPARE(stateAt(2, 10), int(taviro::kStateNormal));
    // The window shows the marked block red, not only the contact's own track.
    QTRY_VERIFY_WITH_TIMEOUT(redIn(32, 10) > 10 && redIn(20, 14) > 10, 2000);
    QCOMPARE(redIn(12, 14), 0);

    // The train reaches the station's border: the block ahead, round to 2.1 on the left
    // side, is marked; the block behind it is free again.
    QVERIFY(sim.SetContact(2, 2, false));
    QVERIFY(sim.SetContact(1, 2, true));
    QTRY_COMPARE_WITH_TIMEOUT(stateAt(16, 14), int(taviro::kStateOccupied), 5000);
    for (const auto& [col, row] : std::vector<std::pair<int, int>>{{12, 14}, {4, 14}, {2, 12}, {2, 9}})
      QVERIFY2(stateAt(col, row) == taviro::kStateOccupied, qPrintable(QString("%1,%2").arg(col).arg(row)));
    for (const auto& [col, row] : std::vector<std::pair<int, int>>{{32, 8}, {32, 10}, {30, 14}, {20, 14}})
      QVERIFY2(stateAt(col, row) == taviro::kStateNormal, qPrintable(QString("%1,%2").arg(col).arg(row)));
    QCOMPARE(stateAt(2, 5), int(taviro::kStateNormal));  // beyond border 2.1
    QTRY_VERIFY_WITH_TIMEOUT(redIn(2, 12) > 10 && redIn(32, 10) == 0, 2000);
    QVERIFY2(ui_.Boxes().empty(), ui_.Boxes().empty() ? "" : qPrintable(ui_.Boxes()[0].text));
  }
}

QTEST_MAIN(SwitchingTest)
#include "switching_test.moc"
