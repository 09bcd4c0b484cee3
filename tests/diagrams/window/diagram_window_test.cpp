// The page window: painting every track shape, scrolling, zooming with its limits,
// the status strip, the mouse and keys handed to the page editor, the cursor, and
// the document-state messages to the frame.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <vector>

#include "diagrams/window/diagram_window.h"
#include "diagrams/window/page_painter.h"
#include "elements/tracks/track.h"
#include "platform/ui.h"
#include "platform/widgets/menu_resource.h"

using namespace taviro;
using namespace taviro::window;

namespace {

// A track that counts what the window asks of it.
class CountingTrack : public Track {
 public:
  using Track::Track;
  // The key bits are kept as well as the count, so the mouse test can check that Shift and Control
  // arrived with the call.
  void Operate(unsigned keys) override {
    ++operated;
    lastKeys = keys;
  }
  void MouseDown(unsigned) override { ++pressed; }
  // Stores the font and colour just as they are handed over. The colour starts at 1, which is not
  // the value the font test expects, so that comparison cannot pass without a call.
  void SetFont(const platform::LogFont& f, platform::COLORREF c) override {
    font = f;
    colour = c;
  }
  platform::LogFont font;
  platform::COLORREF colour = 1;
  bool CanRestartRoute() const override { return canRestart; }
  // Opens no dialog: the service is ignored and the answer comes from reportChange. With false a
  // test can follow a double click up to this call without reporting a change.
  void EditProperties(PropertyDialogService*, bool& changed) override {
    ++edited;
    changed = reportChange;
  }
  int operated = 0;
  int pressed = 0;
  int edited = 0;
  unsigned lastKeys = 0;
  bool reportChange = true;
  bool canRestart = false;
};

// Alpha is ignored; the three colour channels alone decide.
bool IsWhite(QRgb p) {
  return qRed(p) == 255 && qGreen(p) == 255 && qBlue(p) == 255;
}

// Pixels that are not white inside a rectangle of the picture.
int Inked(const QImage& image, const QRect& r) {
  // QRect's right and bottom are inclusive, so QRect(0, 0, 280, 19) covers rows 0 to 18. The loops
  // stop at the picture's right and bottom edge, and a rectangle wholly beyond them counts 0, the
  // same as white paper. Left and top are not clipped and must not be negative.
  int n = 0;
  for (int y = r.top(); y <= r.bottom() && y < image.height(); ++y)
    for (int x = r.left(); x <= r.right() && x < image.width(); ++x)
      if (!IsWhite(image.pixel(x, y))) ++n;
  return n;
}

// The match is exact: a pixel blended with its background does not count. Clipping is as in Inked,
// so a rectangle beyond the picture gives false.
bool HasColour(const QImage& image, const QRect& r, int red, int green, int blue) {
  for (int y = r.top(); y <= r.bottom() && y < image.height(); ++y)
    for (int x = r.left(); x <= r.right() && x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (qRed(p) == red && qGreen(p) == green && qBlue(p) == blue) return true;
    }
  return false;
}

}  // namespace

// A slot calls Open first, because Client and Page reach through window_; Add then fills the page
// and Mouse or Click work on it. The last slot builds its own windows in an MDI area and leaves
// window_ empty.
class DiagramWindowTest : public QObject {
  Q_OBJECT

 private:
  // Declared before scopedUi_, which is built on a reference to it; members are destroyed in
  // reverse order, so ui_ outlives its user.
  platform::ScriptedUi ui_;
  std::unique_ptr<platform::ScopedUi> scopedUi_;
  std::unique_ptr<DiagramWindow> window_;

  window::DiagramClient& Client() { return window_->Client(); }
  PageDocument& Page() { return window_->Page(); }

  void Open(QSize size = QSize(420, 320), FrameConnection frame = {}) {
    window_ = std::make_unique<DiagramWindow>(frame);
    // window_ owns the window, so closing it must not delete it too; the unique_ptr would then
    // delete it a second time.
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    window_->resize(size);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    // Starts from an unmodified page, so a mark seen later comes from what the test itself did.
    Page().modified = false;
  }

  // Places a track by cell, not by pixel: at grid 20, Add(50, 30) puts it at (1000, 600). The grid
  // is read at the time of the call, so a test that wants another grid sets it first. The page
  // takes the track over and the caller gets a reference to it.
  template <class T = Track>
  T& Add(int col, int row, uint8_t kind = kTrackHorizontal) {
    const int16_t g = Page().gridSize;
    auto track =
        std::make_unique<T>(&Client(), static_cast<int16_t>(col * g), static_cast<int16_t>(row * g), g, kind);
    return static_cast<T&>(Client().Editor().AddElement(std::move(track)));
  }

  // A mouse event on the drawing window at a diagram point.
  void Mouse(QEvent::Type type, Qt::MouseButton button, QPoint diagram,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Takes the scroll origin off again: scrolled to (900, 500), the diagram point (1005, 610)
    // becomes (105, 110) in the viewport.
    const platform::Point s = Client().ScrollPosition();
    const QPointF local(diagram.x() - s.x, diagram.y() - s.y);
    // Qt reports the buttons still down apart from the one that caused the event. A release
    // therefore holds nothing, while a move names no causing button and carries the pressed one
    // here, which is what makes it a drag.
    Qt::MouseButtons held = button;
    if (type == QEvent::MouseButtonRelease) held = Qt::NoButton;
    if (type == QEvent::MouseMove) held = button;
    QMouseEvent event(type, local, Client().viewport()->mapToGlobal(local),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, modifiers);
    // sendEvent delivers at once, so the caller can check the result on the next line without
    // running the event loop.
    QCoreApplication::sendEvent(Client().viewport(), &event);
  }
  void Click(QPoint diagram, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             Qt::MouseButton button = Qt::LeftButton) {
    Mouse(QEvent::MouseButtonPress, button, diagram, modifiers);
    Mouse(QEvent::MouseButtonRelease, button, diagram, modifiers);
  }

 private slots:
  // Runs before each test and each data row. The test object and its ui_ live through all of them,
  // so what an earlier test recorded is cleared here.
  void init() {
    ui_.Clear();
    scopedUi_ = std::make_unique<platform::ScopedUi>(ui_);
  }
  // The window goes first, while the scripted UI is still in place for whatever its destruction
  // asks for.
  void cleanup() {
    window_.reset();
    scopedUi_.reset();
  }

  void paintsEveryTrackShape() {
    Open(QSize(420, 200));
    Track* last = nullptr;
    // One shape per column of row 1, so shape 13, the last, starts at x = 260 and the row ends at
    // 280.
    for (int kind = 0; kind < kTrackShapeCount; ++kind)
      last = &Add(kind, 1, static_cast<uint8_t>(kind));
    Track& contact = Add(2, 3);
    contact.Decoder = 3;
    contact.Contact = 7;
    // The numbers were written straight into the fields, so the test asks for the new layout
    // itself before rendering.
    contact.Layout();
    contact.InvalidateSelf();
    const QImage page = RenderPage(Page(), 20);
    QTemporaryDir dir;
    QVERIFY(page.save(dir.filePath("shapes.png")));
    // Every shape draws inside its own cell, and row 0 and the gaps stay white.
    for (int kind = 0; kind < kTrackShapeCount; ++kind)
      QVERIFY2(Inked(page, QRect(kind * 20, 20, 20, 20)) > 5, qPrintable(QString::number(kind)));
    // The rectangle ends at row 18, one short of the cells that begin at 20, and so leaves the
    // border row out.
    QCOMPARE(Inked(page, QRect(0, 0, 280, 19)), 0);
    // The gap between row 1, which ends at 39, and the contact track at (40, 60); the rows next to
    // both are left out.
    QCOMPARE(Inked(page, QRect(0, 41, 40, 18)), 0);
    // The contact track shows its numbers in the contact-track colour (green).
    QVERIFY(HasColour(page, QRect(30, 50, 60, 40), 0, 255, 0));
    Page().client.fonts[kFontContacts].colour = platform::RGB(0, 0, 255);
    const QImage blue = RenderPage(Page(), 20);
    QVERIFY(HasColour(blue, QRect(30, 50, 60, 40), 0, 0, 255));
    // Green being gone shows that the green found before was the font's colour and not part of the
    // track.
    QVERIFY(!HasColour(blue, QRect(30, 50, 60, 40), 0, 255, 0));
    // The colour goes back because page was rendered with green; the comparison with the window's
    // picture below would fail with blue.
    Page().client.fonts[kFontContacts].colour = platform::RGB(0, 255, 0);

    // The window paints the same picture, and a picture at another grid leaves
    // the page at its own.
    const QImage shown = Client().Picture();
    // Pictures in different formats do not compare equal, hence the conversion. 280 x 80 is
    // fourteen columns by four rows, which takes in all the tracks; the rest of the window is left
    // out.
    QCOMPARE(shown.copy(0, 0, 280, 80), page.copy(0, 0, 280, 80).convertToFormat(shown.format()));
    const QImage larger = RenderPage(Page(), 40);
    // The variable's value is the file name under which the larger picture is kept for looking at.
    if (qEnvironmentVariableIsSet("TAVIRO_KEEP_PICTURES"))
      larger.save(qEnvironmentVariable("TAVIRO_KEEP_PICTURES"));
    QVERIFY(Inked(larger, QRect(13 * 40, 40, 40, 40)) > 5);
    // Rendering at 40 must not rescale the page itself: the grid is still 20 and the last track
    // still at 260.
    QCOMPARE(Page().gridSize, int16_t(20));
    QCOMPARE(last->X, int16_t(13 * 20));
  }

  void pageFileRendersAsItsPageDoes() {
    Open();
    for (int kind = 0; kind < 6; ++kind)
      Add(kind, kind % 2, static_cast<uint8_t>(kind));
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("bild.tvr"));
    QVERIFY(Page().SaveTo(name, QString()));
    QString error;
    const QImage fromFile = RenderPageFile(name, 26, &error);
    QVERIFY(error.isEmpty());
    QCOMPARE(fromFile, RenderPage(Page(), 26));
    // Six columns of 26 and one pixel more: 157.
    QCOMPARE(fromFile.width(), 6 * 26 + 1);

    // error is still empty from the call before, so the text found in it comes from this one. A
    // failure is told by a null picture and this text, not by a message box.
    const QImage missing = RenderPageFile(dir.filePath(QStringLiteral("fehlt.tvr")), 20, &error);
    QVERIFY(missing.isNull());
    QVERIFY2(error.contains(QStringLiteral("existiert nicht")), qPrintable(error));
    QVERIFY(ui_.Boxes().empty());  // nothing was shown
  }

  void occupiedTrackRepaintsRedOnInvalidate() {
    Open();
    Track& t = Add(1, 1);
    // Without red here, the red found after the message can be put down to the state.
    QVERIFY(!HasColour(Client().Picture(), QRect(20, 20, 20, 20), 255, 0, 0));
    t.State = kStateOccupied;
    Client().HandleMessage(WM_INVALIDATEELEMENT, kInvalidateUpdateNow, &t);
    QVERIFY(HasColour(Client().Picture(), QRect(20, 20, 20, 20), 255, 0, 0));
  }

  void textFontMessageGivesThePagesTextFont() {
    Open();
    auto& t = Add<CountingTrack>(1, 1);
    Page().client.fonts[kFontLabels].colour = platform::RGB(10, 20, 30);
    Page().client.fonts[kFontLabels].font.height = 40;
    Client().HandleMessage(WM_APPLYTEXTFONT, 0, &t);
    QCOMPARE(t.colour, platform::RGB(10, 20, 30));
    // With the automatic size on, the height of 40 set above is passed over; the colour is still
    // the page's.
    QCOMPARE(int(t.font.height), 13);  // the fonts follow the grid: 20 / 2 + 3
    // With the automatic size off, the same message hands over the page's own height.
    Page().client.automaticFontSize = 0;
    Client().HandleMessage(WM_APPLYTEXTFONT, 0, &t);
    QCOMPARE(int(t.font.height), 40);
  }

  void scrollBarsFollowTheExtent() {
    Open(QSize(300, 240));
    Add(2, 2);
    QVERIFY(!Client().ScrollBarsShown());
    QCOMPARE(Client().ScrollPosition(), (platform::Point{0, 0}));

    Track& far = Add(50, 30);  // 1020 x 620: far beyond the window
    QVERIFY(Client().ScrollBarsShown());
    // The maximum is the whole extent, not the extent less the viewport, so the page can be
    // scrolled until its last element has left the window.
    QCOMPARE(Client().horizontalScrollBar()->maximum(), 1020);
    QCOMPARE(Client().verticalScrollBar()->maximum(), 620);
    QCOMPARE(Client().horizontalScrollBar()->singleStep(), 20);
    // Half the viewport, counted in whole cells: a width of 295 would give 14 cells, 280 pixels
    // and a page step of 140.
    QCOMPARE(Client().horizontalScrollBar()->pageStep(), Client().viewport()->width() / 20 * 20 / 2);

    // Scrolled, the element appears shifted by the scroll origin.
    Client().ScrollTo(900, 500);
    QCOMPARE(Client().ScrollPosition(), (platform::Point{900, 500}));
    // The far track at (1000, 600) less the origin (900, 500) appears at (100, 100).
    QVERIFY(Inked(Client().Picture(), QRect(100, 100, 20, 20)) > 5);
    QCOMPARE(Client().ToDiagram(QPoint(105, 110)), (platform::Point{1005, 610}));
    Click(QPoint(1005, 610));  // operating: the far track becomes the route start
    QCOMPARE(Client().Editor().RouteStart(), static_cast<Element*>(&far));

    // Once it is gone, the rest fits: no bars, back at the origin.
    Client().Editor().SetTool(kToolDelete);
    Click(QPoint(1005, 610));
    QVERIFY(!Client().ScrollBarsShown());
    QCOMPARE(Client().ScrollPosition(), (platform::Point{0, 0}));

    // Editing keeps the bars, reaching a window's width beyond the last element.
    Client().SetEditing(true);
    QVERIFY(Client().ScrollBarsShown());
    // 60 is the right edge of the track left at column 2. The viewport is read now, with the bars
    // shown, because they can take some of its width.
    QCOMPARE(Client().horizontalScrollBar()->maximum(), 60 + Client().viewport()->width() / 20 * 20);
    Client().SetEditing(false);
    QVERIFY(!Client().ScrollBarsShown());
  }

  // The limits are 14 and 50 and a step is 2. A command is greyed as soon as its limit is reached,
  // so "in from 48" already ends with zooming in disabled.
  void zoomStopsAtTheLimitsAndGreysItsCommands_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("inEnabled");
    QTest::addColumn<bool>("outEnabled");
    QTest::newRow("in from 48") << 48 << int(kCmdZoomIn) << 50 << false << true;
    QTest::newRow("in at 50") << 50 << int(kCmdZoomIn) << 50 << false << true;
    QTest::newRow("out from 16") << 16 << int(kCmdZoomOut) << 14 << true << false;
    QTest::newRow("out at 14") << 14 << int(kCmdZoomOut) << 14 << true << false;
    QTest::newRow("in from 20") << 20 << int(kCmdZoomIn) << 22 << true << true;
    QTest::newRow("out from 20") << 20 << int(kCmdZoomOut) << 18 << true << true;
  }
  void zoomStopsAtTheLimitsAndGreysItsCommands() {
    QFETCH(int, start);
    QFETCH(int, command);
    QFETCH(int, result);
    QFETCH(bool, inEnabled);
    QFETCH(bool, outEnabled);
    QMenuBar bar;
    platform::MenuResource menu(
        &bar, {platform::MenuItem::Popup(QStringLiteral("&Ansicht"),
                                         {{kCmdZoomIn, QStringLiteral("ver&größern"), 0, {}},
                                          {kCmdZoomOut, QStringLiteral("ver&kleinern"), 0, {}}})});
    FrameConnection frame;
    frame.menu = &menu;
    Open(QSize(420, 320), frame);
    // The grid is set before Add, which reads it. From 48 the track starts at (144, 96); zoomed to
    // 50 it lies at (150, 100) and the extent is 200 x 150.
    Page().gridSize = static_cast<int16_t>(start);
    Track& t = Add(3, 2, kTrackVertical);
    // Adding the track is an edit too; the mark is cleared so that it can come from the zoom
    // alone.
    Page().modified = false;

    // The command counts as handled even at the limit, where nothing changes and the page stays
    // unmodified.
    QVERIFY(window_->Command(command));
    QCOMPARE(int(Page().gridSize), result);
    QCOMPARE(int(t.Scale), result);
    QCOMPARE(int(t.X), 3 * result);
    QCOMPARE(int(t.Y), 2 * result);
    QCOMPARE(Client().Extent(), (platform::Size{4 * result, 3 * result}));
    QCOMPARE(Page().modified, result != start);
    QCOMPARE(window_->IsCommandEnabled(kCmdZoomIn), inEnabled);
    QCOMPARE(window_->IsCommandEnabled(kCmdZoomOut), outEnabled);
    QCOMPARE(menu.IsEnabled(kCmdZoomIn), inEnabled);
    QCOMPARE(menu.IsEnabled(kCmdZoomOut), outEnabled);
    QCOMPARE(window_->Strip().GridText(), QStringLiteral("%1").arg(result, 3));
  }

  // The page dialog's OK is one edit, however much it changes: one undo gives the
  // name, the grid and every element back, one redo takes them again.
  void pageDialogIsOneUndoStep() {
    Open();
    Page().title = QStringLiteral("Bahnhof");
    window_->Refresh();
    Track& t = Add(3, 2, kTrackVertical);
    // Adding the track must not count as a step, or the single undo step expected below would not
    // be the dialog's.
    Client().Editor().ResetHistory();
    Page().modified = false;
    bool filled = false;
    // The command does not return while the dialog is open. The timer is set beforehand and fires
    // in the dialog's own event loop, where the dialog is the active modal widget.
    QTimer::singleShot(0, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      if (dialog == nullptr) return;
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("id100"));
      auto* grid = dialog->findChild<QLineEdit*>(QStringLiteral("id110"));
      auto* autoFont = dialog->findChild<QCheckBox*>(QStringLiteral("id112"));
      if (name == nullptr || grid == nullptr || autoFont == nullptr) return;
      name->setText(QStringLiteral("Güterbahnhof"));
      // An odd grid on purpose: 31 comes out as 30, and the track in column 3 moves to 90.
      grid->setText(QStringLiteral("31"));
      autoFont->setChecked(false);
      filled = true;
      // Queued, so the dialog closes after this function has returned and not in the middle of it.
      QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    QVERIFY(window_->Command(kCmdPageProperties));
    // Tells a dialog that was really filled in from one whose fields were not found.
    QVERIFY(filled);
    QCOMPARE(window_->windowTitle(), QStringLiteral("Güterbahnhof"));
    QCOMPARE(int(Page().gridSize), 30);
    QCOMPARE(int(t.X), 90);
    QCOMPARE(Client().Editor().History().UndoSteps(), 1);

    QVERIFY(window_->Command(kCmdUndo));
    QCOMPARE(window_->windowTitle(), QStringLiteral("Bahnhof"));
    QCOMPARE(int(Page().gridSize), 20);
    QCOMPARE(int(Page().client.automaticFontSize), 1);
    // The element is read from the page again after the undo, not through the reference t taken
    // before it.
    QCOMPARE(int(Page().Elements().At(0).X), 60);
    QCOMPARE(window_->Strip().GridText(), QStringLiteral("%1").arg(20, 3));
    // The page was unmodified before the dialog, so undoing back to that point takes the mark away
    // and the redo sets it again.
    QVERIFY(!Page().modified);
    QVERIFY(window_->Command(kCmdRedo));
    QCOMPARE(window_->windowTitle(), QStringLiteral("Güterbahnhof"));
    QCOMPARE(int(Page().gridSize), 30);
    QCOMPARE(int(Page().Elements().At(0).Scale), 30);
    QVERIFY(Page().modified);
  }

  void statusStripShowsNameStateAndGrid() {
    Open();
    StatusStrip& strip = window_->Strip();
    QCOMPARE(strip.height(), 19);
    QCOMPARE(strip.Text(), QStringLiteral("nicht gesichert"));
    QCOMPARE(strip.GridText(), QStringLiteral(" 20"));
    // The strip builds its text when asked, so writing the field is enough and no refresh is
    // needed.
    Page().fileName = QStringLiteral("/home/bahn/ANLAGE.tvr");
    QCOMPARE(strip.Text(), QStringLiteral("/home/bahn/ANLAGE.tvr"));
    // An edit marks the page and the strip says so.
    Client().Editor().SetTool(kToolInsert);
    Client().Editor().SetInsertSample(std::make_unique<Track>());
    Click(QPoint(45, 45));
    QVERIFY(Page().modified);
    QCOMPARE(strip.Text(), QStringLiteral("/home/bahn/ANLAGE.tvr - nicht gesichert"));
    // Saving clears the mark.
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("ANLAGE.tvr"));
    QVERIFY(Page().SaveTo(name, QString()));
    // Saving has also made the new path the page's file name.
    QCOMPARE(strip.Text(), name);
    QCOMPARE(window_->windowTitle(), Page().title);
    Page().fileName.clear();
    Page().modified = true;
    // The same words twice: the first stand in for the missing file name, the second for the
    // unsaved edit.
    QCOMPARE(strip.Text(), QStringLiteral("nicht gesichert - nicht gesichert"));
    QCOMPARE(StatusStripHeight(350), 17);
  }

  // The window hands its mouse to the editor in diagram pixels (the scroll origin
  // added) with the buttons and modifiers as key bits; what the tools then do is
  // the editor's own test.
  void mouseReachesTheEditorAsDiagramPointsAndKeys() {
    Open(QSize(300, 240));
    Client().Editor().SetTool(kToolSelect);
    Track& near = Add(1, 1);
    auto& far = Add<CountingTrack>(50, 30);
    Client().ScrollTo(900, 500);
    // Where the near track is on the page, the window now shows the empty page.
    QTest::mouseClick(Client().viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(25, 25));
    QVERIFY(Client().Editor().Selection().empty());
    Click(QPoint(1005, 610));
    QCOMPARE(Client().Editor().Selection(), (std::vector<Element*>{&far}));
    QVERIFY(Client().Editor().Dragging() == false);
    // A drag moves it, in diagram pixels.
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(1005, 610));
    QVERIFY(Client().Editor().Dragging());
    // The pointer moves by (-40, -20), two cells left and one up, which takes the track from
    // (1000, 600) to (960, 580).
    Mouse(QEvent::MouseMove, Qt::LeftButton, QPoint(965, 590));
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(965, 590));
    QCOMPARE(int(far.X), 960);
    QCOMPARE(int(far.Y), 580);
    QVERIFY(!Client().Editor().Dragging());
    // The right button with Shift and Control, and the double click.
    Click(QPoint(965, 590), Qt::ShiftModifier | Qt::ControlModifier, Qt::RightButton);
    QCOMPARE(far.operated, 1);
    // Masked because the key bits carry the mouse buttons as well as the modifiers.
    QCOMPARE(far.lastKeys & (MK_SHIFT | MK_CONTROL), MK_SHIFT | MK_CONTROL);
    far.reportChange = false;
    Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, QPoint(965, 590));
    QCOMPARE(far.edited, 1);
    // The near track has stayed unmarked through all of this.
    QCOMPARE(near.Mark, kMarkNone);
  }

  void editsShowInThePicture() {
    Open();
    Client().Editor().SetTool(kToolInsert);
    // The sample has no owner and stands at (0, 0). The click gives it both: (47, 33) falls in the
    // cell at (40, 20), and the inserted track belongs to the client.
    Client().Editor().SetInsertSample(std::make_unique<Track>(nullptr, 0, 0, 20, kTrackDiagonalBottomRight));
    Click(QPoint(47, 33));
    QCOMPARE(Page().Elements().Count(), 1);
    QCOMPARE(Page().Elements().At(0).Owner, static_cast<ElementOwner*>(&Client()));
    QVERIFY(Inked(Client().Picture(), QRect(40, 20, 20, 20)) > 10);
    Client().Editor().SetTool(kToolDelete);
    Click(QPoint(47, 33));
    QCOMPARE(Page().Elements().Count(), 0);
    // One pixel wider than the cell on each side, so a leftover edge would show too.
    QCOMPARE(Inked(Client().Picture(), QRect(39, 19, 22, 22)), 0);
  }

  void cursorFollowsTheTool_data() {
    QTest::addColumn<int>("tool");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<int>("shape");
    QTest::newRow("operating") << kToolOperate << false << int(Qt::ArrowCursor);
    QTest::newRow("select over a selected element") << kToolSelect << true << int(Qt::SizeAllCursor);
    QTest::newRow("select elsewhere") << kToolSelect << false << int(Qt::ArrowCursor);
    QTest::newRow("insert") << kToolInsert << false << int(Qt::CrossCursor);
    QTest::newRow("delete") << kToolDelete << false << int(Qt::ForbiddenCursor);
  }
  void cursorFollowsTheTool() {
    QFETCH(int, tool);
    QFETCH(bool, selected);
    QFETCH(int, shape);
    Open();
    Track& t = Add(1, 1);
    Client().Editor().SetTool(tool);
    if (selected) Client().Editor().Select(t, kMarkSelected);
    // A move with no button down. The pointer is over the same track in all rows, so the tool and
    // the selection alone decide the shape.
    Mouse(QEvent::MouseMove, Qt::NoButton, QPoint(25, 25));
    QCOMPARE(int(Client().viewport()->cursor().shape()), shape);
  }

  void keyboardStopsAndRunsTheTrain() {
    int stops = 0;
    FrameConnection frame;
    frame.emergencyKey = [&] { ++stops; };
    Open(QSize(420, 320), frame);
    QSignalSpy train(&Client(), &window::DiagramClient::TrainRequested);
    QTest::keyClicks(&Client(), QStringLiteral("Dampf"));
    QTest::keyClick(&Client(), Qt::Key_Space);
    QCOMPARE(stops, 1);
    // The space bar calls the emergency stop and leaves the letters typed so far standing: five
    // are matched, and the next six complete the word.
    QCOMPARE(Client().Editor().SequenceMatched(), 5);
    QTest::keyClicks(&Client(), QStringLiteral("lokzug"));
    QCOMPARE(train.count(), 1);
  }

  void labelCommandsShowAndHideAGroup() {
    Open();
    Track& t = Add(2, 2);
    t.Decoder = 1;
    t.Contact = 2;
    QCOMPARE(int(t.LabelShown), 4);
    // Nothing is selected, so the command reaches the track by its group; 427 brings back the same
    // 4 that was shown before.
    QVERIFY(window_->Command(428));
    QCOMPARE(int(t.LabelShown), 0);
    QVERIFY(Page().modified);
    QVERIFY(window_->Command(427));
    QCOMPARE(int(t.LabelShown), 4);
    QVERIFY(window_->Command(kCmdDelete));  // nothing selected: nothing goes
    QCOMPARE(Page().Elements().Count(), 1);
  }

  void tellsTheFrameAboutTheDocumentState() {
    std::vector<std::pair<unsigned, uint16_t>> sent;
    FrameConnection frame;
    frame.message = [&](unsigned message, uint16_t wParam, int32_t) {
      sent.emplace_back(message, wParam);
      return 0L;
    };
    // Declared after sent and frame and so destroyed before them: pages that still report while
    // the area goes down find both alive.
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    // Made with new because the area takes the pages over. first is not used again after it is
    // closed.
    auto* first = new DiagramWindow(frame);
    auto* second = new DiagramWindow(frame);
    area.addSubWindow(first);
    area.addSubWindow(second);
    first->show();
    second->show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    first->Page().modified = false;
    second->Page().modified = false;

    // Cleared before each step so that the last message belongs to that step; the check for empty
    // comes first because back() needs an element.
    sent.clear();
    second->showMinimized();
    QVERIFY(!sent.empty());
    QCOMPARE(sent.back(), (std::pair<unsigned, uint16_t>{WM_PAGESTATE, 1}));  // the first is still shown
    sent.clear();
    first->close();
    QVERIFY(!sent.empty());
    QCOMPARE(sent.back(), (std::pair<unsigned, uint16_t>{WM_PAGESTATE, 0}));  // only a minimised page is left
    sent.clear();
    second->showNormal();
    QVERIFY(!sent.empty());
    QCOMPARE(sent.back().second, uint16_t(1));
    // The result is the number of pages reached, and only the second is left.
    QCOMPARE(SetToolOfAllPages(area, kToolInsert), 1);
    QCOMPARE(second->Client().Editor().Tool(), kToolInsert);
  }
};

// Supplies main with a QApplication, which the widgets need. The moc file is included because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(DiagramWindowTest)
#include "diagram_window_test.moc"
