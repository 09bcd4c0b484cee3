// The page windows as the host of their documents: a new page becomes a window of the frame's MDI
// client and enables the page commands, zoom greys the frame's own menu items, the
// space bar on a page stops the layout, and closing the last page greys them again.
#include <QtTest>

#include <algorithm>
#include <memory>

#include "diagrams/model/page_file.h"
#include "elements/tracks/track.h"
#include "platform/broadcast.h"
#include "platform/profile.h"
#include "platform/ui.h"
#include "platform/widgets/menu_resource.h"
#include "shared/link/interface_link.h"
#include "signalbox/frame/frame_client.h"
#include "signalbox/frame/signal_box_frame.h"
#include "signalbox/frame/taviro_menu.h"
#include "signalbox/pages/page_windows.h"
#include "tests/support/fake_serial.h"
#include "tests/support/workplace.h"

using namespace taviro;

// Tests the page windows together with the frame around them: menu state, page commands, the stop
// key, loading and window position. Each test starts a frame on a fake serial driver, attaches the
// host to it and opens pages through the host. A page exists as a document and as a window showing
// it; WindowOf leads from the first to the second, so a test can change one side and check the
// other. Events are processed before checks that depend on queued window work.
class PageHostTest : public QObject {
  Q_OBJECT

 private:
  platform::TestWorkplace place_;
  // Refers into place_, so place_ must come before it.
  platform::ScriptedUi& ui_ = place_.ui;
  std::unique_ptr<platform::FakeCommDriver> driver_;
  std::unique_ptr<comlink::InterfaceLink> link_;
  std::unique_ptr<SignalBoxFrame> frame_;
  std::unique_ptr<PageWindows> host_;

 private slots:
  void initTestCase() {
    QVERIFY(place_.Install());
    // One settings file serves all tests here. The local QFile closes at the end of the function,
    // which puts the text on disk before the first frame starts.
    QFile ini(place_.File("TAVIRO.INI"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[TAVIRO 1.00]\nCOMx=1\n");
  }
  void cleanupTestCase() { place_.Uninstall(); }
  void init() {
    driver_ = std::make_unique<platform::FakeCommDriver>();
    link_ = std::make_unique<comlink::InterfaceLink>(*driver_, "Gleisbildstellwerk");
    link_->InitLink();
    FrameOptions options;
    options.splash = false;
    frame_ = std::make_unique<SignalBoxFrame>(*link_, options);
    frame_->resize(900, 700);
    frame_->show();
    frame_->StartUp();
    QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
    host_ = std::make_unique<PageWindows>(*frame_);
    frame_->SetPages(host_.get());
    // Comes last so that bytes sent during start-up are not taken for the effect of a test.
    driver_->ClearWrites();
  }
  void cleanup() {
    // Pages close without questions.
    for (QMdiSubWindow* w : frame_->Client().subWindowList())
      if (auto* page = window::DiagramWindow::Of(w)) page->Page().modified = false;
    // Runs while the frame and the host are both still there, with the modified flags already
    // cleared so that no page asks about saving. Only afterwards is the host detached and the rest
    // taken down.
    frame_->Client().closeAllSubWindows();
    QCoreApplication::processEvents();
    frame_->SetPages(nullptr);
    frame_.reset();
    host_.reset();
    link_.reset();
    driver_.reset();
  }

  void newPageOpensInTheFrameAndEnablesItsCommands() {
    // Without a page there is nothing to zoom, so the command starts greyed; this makes the
    // enabled state below a real change.
    QVERIFY(!frame_->Menu().IsEnabled(CM_ZOOMIN));
    PageDocument* page = NewPage(*host_);
    QVERIFY(page != nullptr);
    QCoreApplication::processEvents();
    window::DiagramWindow* window = host_->WindowOf(*page);
    QVERIFY(window != nullptr);
    QCOMPARE(frame_->Client().subWindowList().size(), qsizetype(1));
    QCOMPARE(window->windowTitle(), QStringLiteral("Unbenanntes Gleisbild 1"));
    QVERIFY(window->isVisible());
    for (int id : {CM_FILESAVE, CM_FILESAVEAS, CM_BASICPOSITION, CM_ZOOMIN, CM_ZOOMOUT})
      QVERIFY2(frame_->Menu().IsEnabled(id), qPrintable(QString::number(id)));
    for (int id : {CM_PRINT, CM_PAGEPROPERTIES})
      QVERIFY2(frame_->Menu().IsEnabled(id), qPrintable(QString::number(id)));

    // The second page takes the tool of the first.
    window->Client().Editor().SetTool(kToolDelete);
    PageDocument* second = NewPage(*host_);
    QCOMPARE(second->title, QStringLiteral("Unbenanntes Gleisbild 2"));
    QCOMPARE(host_->WindowOf(*second)->Client().Editor().Tool(), kToolDelete);
  }

  void zoomGreysTheFramesCommandsAtTheLimit() {
    PageDocument* page = NewPage(*host_);
    window::DiagramWindow* window = host_->WindowOf(*page);
    // Set just below the upper limit, so a single step reaches it: 48 becomes 50, zooming in is
    // greyed, and the step back to 48 enables it again.
    page->gridSize = 48;
    QVERIFY(window->Command(CM_ZOOMIN));
    QCOMPARE(page->gridSize, int16_t(50));
    QVERIFY(!frame_->Menu().IsEnabled(CM_ZOOMIN));
    QVERIFY(frame_->Menu().IsEnabled(CM_ZOOMOUT));
    QVERIFY(window::DispatchPageCommand(frame_->Client(), CM_ZOOMOUT));
    QCOMPARE(page->gridSize, int16_t(48));
    QVERIFY(frame_->Menu().IsEnabled(CM_ZOOMIN));
    // A false result tells the caller that the command is not one for pages and is left to the
    // frame.
    QVERIFY(!window::DispatchPageCommand(frame_->Client(), CM_PORT));  // the frame's own
  }

  void spaceOnAPageStopsTheLayout() {
    PageDocument* page = NewPage(*host_);
    window::DiagramWindow* window = host_->WindowOf(*page);
    // The stop must be off beforehand, or the key press would prove nothing.
    QVERIFY(!link_->StopActive());
    QTest::keyClick(&window->Client(), Qt::Key_Space);
    QCoreApplication::processEvents();
    QVERIFY(link_->StopActive());
    const std::vector<uint8_t> sent = driver_->SentBytes();
    // Looks for the stop byte anywhere in what was sent, as other bytes may go out with it.
    QVERIFY(std::find(sent.begin(), sent.end(), comlink::protocol::kStop) != sent.end());
  }

  void closingTheLastPageGreysThePageCommands() {
    PageDocument* page = NewPage(*host_);
    QCoreApplication::processEvents();
    QVERIFY(frame_->Menu().IsEnabled(CM_FILESAVE));
    // An unmodified page closes without asking; otherwise the window could stay open.
    page->modified = false;
    host_->WindowOf(*page)->close();
    QCoreApplication::processEvents();
    QVERIFY(!frame_->Menu().IsEnabled(CM_FILESAVE));
    QVERIFY(!frame_->Menu().IsEnabled(CM_ZOOMIN));
  }

  void openedPageShowsItsElementsInANewWindow() {
    PageDocument* page = NewPage(*host_);
    window::DiagramWindow* window = host_->WindowOf(*page);
    // Three tracks side by side at x = 0, 20 and 40, y = 40, on a grid of 20. They are created
    // without an owner, so the owner checked later must come from adding or loading.
    for (int col = 0; col < 3; ++col)
      window->Client().Editor().AddElement(
          std::make_unique<Track>(nullptr, static_cast<int16_t>(col * 20), 40, 20));
    const QString name = place_.File(QStringLiteral("drei.tvr"));
    QVERIFY(page->SaveTo(name, QString()));

    QVERIFY(OpenPage(*host_, name, false));
    // Opening adds a window and leaves the page that was saved in place.
    QCOMPARE(frame_->Client().subWindowList().size(), qsizetype(2));
    window::DiagramWindow* opened = window::DiagramWindow::Of(frame_->Client().subWindowList().last());
    QVERIFY(opened != nullptr && opened != window);
    QCOMPARE(opened->Page().Elements().Count(), 3);
    Element& middle = opened->Page().Elements().At(1);
    QCOMPARE(middle.Owner, static_cast<ElementOwner*>(&opened->Client()));
    // Loading connects neighbours: the middle track at x = 20 is linked to the one at x = 0.
    QCOMPARE(middle.Links[3], &opened->Page().Elements().At(0));
    // The last track ends at 40 + 20 = 60 across, and the row at 40 + 20 = 60 down.
    QCOMPARE(opened->Client().Extent(), (platform::Size{60, 60}));
    QCOMPARE(opened->Strip().Text(), name);
    QVERIFY(ui_.Boxes().empty());
  }

  void savedPageKeepsTheWindowsPlace() {
    PageDocument* page = NewPage(*host_);
    window::DiagramWindow* window = host_->WindowOf(*page);
    window->setGeometry(30, 40, 500, 300);
    // The document does not follow the window by itself here; this call copies position and size
    // into it, ready for saving.
    host_->SyncPageState(*page);
    QCOMPARE(page->x, int16_t(30));
    QCOMPARE(page->y, int16_t(40));
    QCOMPARE(page->width, int16_t(500));
    QCOMPARE(page->height, int16_t(300));
    QVERIFY(!page->minimised);
  }
};

QTEST_MAIN(PageHostTest)
#include "page_host_test.moc"
