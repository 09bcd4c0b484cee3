// End to end: the signal box started on the simulated interface polls its
// feedback modules in its own cycle, and a contact track on an opened page turns
// red when the simulator sets its contact, and back when it clears it.
#include <QtTest>

#include <memory>

#include "assignment_fixture.h"
#include "platform/serial.h"
#include "simulator/sim_harness.h"
#include "tests/e2e/signal_box_run.h"
#include "tests/support/workplace.h"

using taviro::Track;
using taviro::window::DiagramWindow;

namespace {

bool IsRed(QRgb pixel) {
  return qRed(pixel) > 200 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
}

// Whether any pixel inside the element's middle row is red on the page's picture
// (the ends are left out: neighbours share them).
bool ShownRed(DiagramWindow& page, const taviro::Element& element) {
  const QImage picture = page.Client().Picture();
  const int y = element.Y + element.Height / 2;
  for (int x = element.X + 2; x < element.X + element.Width - 2; ++x)
    if (picture.valid(x, y) && IsRed(picture.pixel(x, y))) return true;
  return false;
}

}  // namespace

class ContactOnSimulatorTest : public QObject {
  Q_OBJECT

 private slots:
  void aContactTrackOnAnOpenedPageTurnsRedWhenItsContactIsSet() {
    platform::TestWorkplace place;
    QVERIFY(place.Install());
    sim::SimHarness sim;
    QVERIFY2(sim.Start(), sim.ErrorText().c_str());
    QVERIFY(e2e::UseLineOnCom1(sim));

    platform::ScriptedUi& ui = place.ui;
    auto driver = platform::CreateSystemCommDriver();
    e2e::SignalBoxRun box(*driver);
    box.frame.resize(800, 600);
    QVERIFY(box.StartUp());

    DiagramWindow* page = assignment::NewPage(box.pages);
    QVERIFY(page);
    page->resize(400, 300);
    Track& contact = assignment::AddTrack(*page, 2, 2, 3, 5);
    Track& plain = assignment::AddTrack(*page, 3, 2);
    Track& otherContact = assignment::AddTrack(*page, 4, 2, 3, 6);
    QVERIFY(box.link.FeedbackLamp());
    QVERIFY(!ShownRed(*page, contact));

    QVERIFY(sim.SetContact(3, 5, true));
    QTRY_COMPARE_WITH_TIMEOUT(contact.State, taviro::kStateOccupied, 5000);
    const QString png = QStringLiteral(TAVIRO_BIN_DIR "/contact_on_simulator.png");
    QVERIFY(page->Client().Picture().save(png));
    QVERIFY(ShownRed(*page, contact));
    QCOMPARE(plain.State, taviro::kStateNormal);
    QVERIFY(!ShownRed(*page, plain));
    QVERIFY(!ShownRed(*page, otherContact));

    QVERIFY(sim.SetContact(3, 5, false));
    QTRY_COMPARE_WITH_TIMEOUT(contact.State, taviro::kStateNormal, 5000);
    QVERIFY(!ShownRed(*page, contact));
    QVERIFY(ui.Boxes().empty());
  }
};

QTEST_MAIN(ContactOnSimulatorTest)
#include "contact_on_simulator_test.moc"
