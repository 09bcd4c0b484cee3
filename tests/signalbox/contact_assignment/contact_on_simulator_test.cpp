// End to end: the signal box started on the simulated interface polls its
// feedback modules in its own cycle, and a contact track on an opened page turns
// red when the simulator sets its contact, and back when it clears it.
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "assignment_fixture.h"
#include "platform/broadcast.h"
#include "platform/profile.h"
#include "platform/serial.h"
#include "platform/ui.h"
#include "shared/link/interface_link.h"
#include "signalbox/shell/layout_participants.h"
#include "simulator/sim_harness.h"

using taviro::Track;
using taviro::window::DiagramWindow;

namespace {

// Drives the real frame, page windows and link over the system's serial driver against SimHarness.
// A contact set in the simulator is polled by the frame's cycle, changes the State of the track
// assigned to it and shows in the page's picture, which ShownRed samples with the colour limits of
// IsRed. The port entries have to be in the profile before the link is initialised, and the
// teardown goes from the page windows over the frame to the link and the bus.
bool IsRed(QRgb pixel) {
  return qRed(pixel) > 200 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
}

// Whether any pixel inside the element's middle row is red on the page's picture
// (the ends are left out: neighbours share them).
bool ShownRed(DiagramWindow& page, const taviro::Element& element) {
  const QImage picture = page.Client().Picture();
  const int y = element.Y + element.Height / 2;
  // Leaving two pixels out at each end means an element 4 pixels wide or less is never found red.
  for (int x = element.X + 2; x < element.X + element.Width - 2; ++x)
    if (picture.valid(x, y) && IsRed(picture.pixel(x, y))) return true;
  return false;
}

}  // namespace

class ContactOnSimulatorTest : public QObject {
  Q_OBJECT

 private slots:
  void aContactTrackOnAnOpenedPageTurnsRedWhenItsContactIsSet() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    platform::SetWindowsDirectory(dir.path());
    qputenv("TAVIRO_LOCK_DIR", dir.path().toLocal8Bit());
    sim::SimHarness sim;
    QVERIFY2(sim.Start(), sim.ErrorText().c_str());
    // COM1: is mapped to the simulator's end of the line, and COMx=1 below selects that port; both
    // must be written before InitLink and StartUp.
    QVERIFY(platform::WriteProfileString("ports", "COM1:", QString::fromStdString(sim.SlavePath())));
    QVERIFY(platform::WritePrivateProfileString("TAVIRO 1.00", "COMx", "1", "TAVIRO.INI"));

    platform::ScriptedUi ui;
    platform::ScopedUi scopedUi(ui);
    platform::LocalBus bus;
    platform::SetCurrentBus(&bus);
    auto driver = platform::CreateSystemCommDriver();
    {
      comlink::InterfaceLink link(*driver, QStringLiteral("Gleisbildstellwerk"));
      link.InitLink();
      taviro::LayoutParticipants layout(link);
      taviro::FrameOptions options;
      options.splash = false;
      {
        taviro::SignalBoxFrame frame(link, options);
        taviro::PageWindows pages(frame, {&layout.Feedback(), nullptr});
        frame.SetPages(&pages);
        frame.SetCycleParticipants(&layout);
        frame.resize(800, 600);
        frame.show();
        frame.StartUp();
        QVERIFY(link.LinkLamp());

        DiagramWindow* page = assignment::NewPage(pages);
        QVERIFY(page);
        page->resize(400, 300);
        // The last two numbers are the module and contact that SetContact uses below; otherContact
        // differs only in the contact, so a whole module turning red would be noticed.
        Track& contact = assignment::AddTrack(*page, 2, 2, 3, 5);
        Track& plain = assignment::AddTrack(*page, 3, 2);
        Track& otherContact = assignment::AddTrack(*page, 4, 2, 3, 6);
        QVERIFY(link.FeedbackLamp());
        QVERIFY(!ShownRed(*page, contact));

        QVERIFY(sim.SetContact(3, 5, true));
        // Runs the event loop while it waits, up to 5 seconds, because the frame's cycle needs it
        // to poll.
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

        // The page windows go while the frame and pages still exist.
        qDeleteAll(frame.Client().subWindowList());
        // pages is declared after frame and so destroyed before it; the frame must not keep the
        // pointer. layout outlives the frame and can stay registered.
        frame.SetPages(nullptr);
      }
      link.CloseLink();
    }
    platform::SetCurrentBus(nullptr);
  }
};

QTEST_MAIN(ContactOnSimulatorTest)
#include "contact_on_simulator_test.moc"
