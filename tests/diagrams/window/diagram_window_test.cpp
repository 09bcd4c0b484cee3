// The page window: painting every track shape, scrolling, zooming with its limits,
// the status strip, the mouse tools, the right button, the keyboard and the
// document-state messages to the frame.
#include <QDialog>
#include <QMdiArea>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

#include "diagrams/window/diagram_window.h"
#include "diagrams/window/page_painter.h"
#include "elements/feedback/contact_track_editor.h"
#include "elements/tracks/track.h"
#include "platform/ui.h"
#include "platform/widgets/menu_resource.h"

using namespace taviro;
using namespace taviro::window;  // DiagramClient is spelt window::DiagramClient: the page record has the same
                                 // name

namespace {

// A track that counts what the window asks of it.
class CountingTrack : public Track {
 public:
  using Track::Track;
  void Operate(unsigned keys) override {
    ++operated;
    lastKeys = keys;
  }
  void MouseDown(unsigned) override { ++pressed; }
  void SetFont(const platform::LogFont& f, platform::COLORREF c) override {
    font = f;
    colour = c;
  }
  platform::LogFont font;
  platform::COLORREF colour = 1;
  bool CanRestartRoute() const override { return canRestart; }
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

bool IsWhite(QRgb p) {
  return qRed(p) == 255 && qGreen(p) == 255 && qBlue(p) == 255;
}

// Pixels that are not white inside a rectangle of the picture.
int Inked(const QImage& image, const QRect& r) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom() && y < image.height(); ++y)
    for (int x = r.left(); x <= r.right() && x < image.width(); ++x)
      if (!IsWhite(image.pixel(x, y))) ++n;
  return n;
}

bool HasColour(const QImage& image, const QRect& r, int red, int green, int blue) {
  for (int y = r.top(); y <= r.bottom() && y < image.height(); ++y)
    for (int x = r.left(); x <= r.right() && x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (qRed(p) == red && qGreen(p) == green && qBlue(p) == blue) return true;
    }
  return false;
}

}  // namespace

class DiagramWindowTest : public QObject {
  Q_OBJECT

 private:
  platform::ScriptedUi ui_;
  std::unique_ptr<platform::ScopedUi> scopedUi_;
  std::unique_ptr<DiagramWindow> window_;

  window::DiagramClient& Client() { return window_->Client(); }
  PageDocument& Page() { return window_->Page(); }

  void Open(QSize size = QSize(420, 320), FrameConnection frame = {}) {
    window_ = std::make_unique<DiagramWindow>(frame);
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    window_->resize(size);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    Page().modified = false;
  }

  template <class T = Track>
  T& Add(int col, int row, uint8_t kind = kTrackHorizontal) {
    const int16_t g = Page().gridSize;
    auto track =
        std::make_unique<T>(&Client(), static_cast<int16_t>(col * g), static_cast<int16_t>(row * g), g, kind);
    return static_cast<T&>(Client().AddElement(std::move(track)));
  }

  // A mouse event on the drawing window at a diagram point.
  void Mouse(QEvent::Type type, Qt::MouseButton button, QPoint diagram,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const platform::Point s = Client().ScrollPosition();
    const QPointF local(diagram.x() - s.x, diagram.y() - s.y);
    Qt::MouseButtons held = button;
    if (type == QEvent::MouseButtonRelease) held = Qt::NoButton;
    if (type == QEvent::MouseMove) held = button;
    QMouseEvent event(type, local, Client().viewport()->mapToGlobal(local),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, modifiers);
    QCoreApplication::sendEvent(Client().viewport(), &event);
  }
  void Click(QPoint diagram, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             Qt::MouseButton button = Qt::LeftButton) {
    Mouse(QEvent::MouseButtonPress, button, diagram, modifiers);
    Mouse(QEvent::MouseButtonRelease, button, diagram, modifiers);
  }

 private slots:
  void init() {
    ui_.Clear();
    scopedUi_ = std::make_unique<platform::ScopedUi>(ui_);
  }
  void cleanup() {
    window_.reset();
    scopedUi_.reset();
  }

  void paintsEveryTrackShape() {
    Open(QSize(420, 200));
    Track* last = nullptr;
    for (int kind = 0; kind < kTrackShapeCount; ++kind)
      last = &Add(kind, 1, static_cast<uint8_t>(kind));
    Track& contact = Add(2, 3);
    contact.Decoder = 3;
    contact.Contact = 7;
    contact.Layout();
    contact.InvalidateSelf();
    const QImage page = RenderPage(Page(), 20);
    QTemporaryDir dir;
    QVERIFY(page.save(dir.filePath("shapes.png")));
    // Every shape draws inside its own cell, and row 0 and the gaps stay white.
    for (int kind = 0; kind < kTrackShapeCount; ++kind)
      QVERIFY2(Inked(page, QRect(kind * 20, 20, 20, 20)) > 5, qPrintable(QString::number(kind)));
    QCOMPARE(Inked(page, QRect(0, 0, 280, 19)), 0);
    QCOMPARE(Inked(page, QRect(0, 41, 40, 18)), 0);
    // The contact track shows its numbers in the contact-track colour (green).
    QVERIFY(HasColour(page, QRect(30, 50, 60, 40), 0, 255, 0));
    Page().client.fonts[kFontContacts].colour = platform::RGB(0, 0, 255);
    const QImage blue = RenderPage(Page(), 20);
    QVERIFY(HasColour(blue, QRect(30, 50, 60, 40), 0, 0, 255));
    QVERIFY(!HasColour(blue, QRect(30, 50, 60, 40), 0, 255, 0));
    Page().client.fonts[kFontContacts].colour = platform::RGB(0, 255, 0);

    // The window paints the same picture, and a picture at another grid leaves
    // the page at its own.
    const QImage shown = Client().Picture();
    QCOMPARE(shown.copy(0, 0, 280, 80), page.copy(0, 0, 280, 80).convertToFormat(shown.format()));
    const QImage larger = RenderPage(Page(), 40);
    if (qEnvironmentVariableIsSet("TAVIRO_KEEP_PICTURES"))
      larger.save(qEnvironmentVariable("TAVIRO_KEEP_PICTURES"));
    QVERIFY(Inked(larger, QRect(13 * 40, 40, 40, 40)) > 5);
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
    QCOMPARE(fromFile.width(), 6 * 26 + 1);

    const QImage missing = RenderPageFile(dir.filePath(QStringLiteral("fehlt.tvr")), 20, &error);
    QVERIFY(missing.isNull());
    QVERIFY2(error.contains(QStringLiteral("existiert nicht")), qPrintable(error));
    QVERIFY(ui_.Boxes().empty());  // nothing was shown
  }

  void occupiedTrackRepaintsRedOnInvalidate() {
    Open();
    Track& t = Add(1, 1);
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
    QCOMPARE(int(t.font.height), 13);  // the fonts follow the grid: 20 / 2 + 3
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
    QCOMPARE(Client().horizontalScrollBar()->maximum(), 1020);
    QCOMPARE(Client().verticalScrollBar()->maximum(), 620);
    QCOMPARE(Client().horizontalScrollBar()->singleStep(), 20);
    QCOMPARE(Client().horizontalScrollBar()->pageStep(), Client().viewport()->width() / 20 * 20 / 2);

    // Scrolled, the element appears shifted by the scroll origin.
    Client().ScrollTo(900, 500);
    QCOMPARE(Client().ScrollPosition(), (platform::Point{900, 500}));
    QVERIFY(Inked(Client().Picture(), QRect(100, 100, 20, 20)) > 5);
    QCOMPARE(Client().ToDiagram(QPoint(105, 110)), (platform::Point{1005, 610}));
    Click(QPoint(1005, 610));  // operating: the far track becomes the route start
    QCOMPARE(Client().RouteStart(), static_cast<Element*>(&far));

    // Once it is gone, the rest fits: no bars, back at the origin.
    Client().SetTool(kToolDelete);
    Click(QPoint(1005, 610));
    QVERIFY(!Client().ScrollBarsShown());
    QCOMPARE(Client().ScrollPosition(), (platform::Point{0, 0}));

    // Editing keeps the bars, reaching a window's width beyond the last element.
    Client().SetEditing(true);
    QVERIFY(Client().ScrollBarsShown());
    QCOMPARE(Client().horizontalScrollBar()->maximum(), 60 + Client().viewport()->width() / 20 * 20);
    Client().SetEditing(false);
    QVERIFY(!Client().ScrollBarsShown());
  }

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
    Page().gridSize = static_cast<int16_t>(start);
    Track& t = Add(3, 2, kTrackVertical);
    Page().modified = false;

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

  void statusStripShowsNameStateAndGrid() {
    Open();
    StatusStrip& strip = window_->Strip();
    QCOMPARE(strip.height(), 19);
    QCOMPARE(strip.Text(), QStringLiteral("nicht gesichert"));
    QCOMPARE(strip.GridText(), QStringLiteral(" 20"));
    Page().fileName = QStringLiteral("/home/bahn/ANLAGE.tvr");
    QCOMPARE(strip.Text(), QStringLiteral("/home/bahn/ANLAGE.tvr"));
    // An edit marks the page and the strip says so.
    Client().SetTool(kToolInsert);
    Client().SetInsertSample(std::make_unique<Track>());
    Click(QPoint(45, 45));
    QVERIFY(Page().modified);
    QCOMPARE(strip.Text(), QStringLiteral("/home/bahn/ANLAGE.tvr - nicht gesichert"));
    // Saving clears the mark.
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("ANLAGE.tvr"));
    QVERIFY(Page().SaveTo(name, QString()));
    QCOMPARE(strip.Text(), name);
    QCOMPARE(window_->windowTitle(), Page().title);
    Page().fileName.clear();
    Page().modified = true;
    QCOMPARE(strip.Text(), QStringLiteral("nicht gesichert - nicht gesichert"));
    QCOMPARE(StatusStripHeight(350), 17);
  }

  void selectToolSelectsWithShiftAndMoves() {
    Open();
    Client().SetTool(kToolSelect);
    Track& a = Add(1, 1);
    Track& b = Add(4, 1);
    Click(QPoint(25, 25));
    QCOMPARE(Client().Selection(), (std::vector<Element*>{&a}));
    QCOMPARE(a.Mark, kMarkSelected);
    Click(QPoint(85, 25), Qt::ShiftModifier);
    QCOMPARE(Client().Selection().size(), size_t(2));
    // Shift on a selected element only takes it out of the selection.
    Click(QPoint(25, 25), Qt::ShiftModifier);
    QCOMPARE(Client().Selection(), (std::vector<Element*>{&b}));
    QCOMPARE(a.Mark, kMarkNone);
    QCOMPARE(b.Mark, kMarkSelected);
    // A plain click elsewhere clears the selection.
    Click(QPoint(200, 200));
    QVERIFY(Client().Selection().empty());
    QCOMPARE(b.Mark, kMarkNone);
    QVERIFY(!Page().modified);

    // Dragging b next to a moves it cell by cell and links the two.
    QCOMPARE(a.Links[1], nullptr);
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(85, 25));
    Mouse(QEvent::MouseMove, Qt::LeftButton, QPoint(72, 27));  // still in b's column of cells
    Mouse(QEvent::MouseMove, Qt::LeftButton, QPoint(45, 38));
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(45, 38));
    QCOMPARE(int(b.X), 40);
    QCOMPARE(int(b.Y), 20);
    QCOMPARE(b.Mark, kMarkSelected);
    QCOMPARE(a.Links[1], static_cast<Element*>(&b));
    QCOMPARE(b.Links[3], static_cast<Element*>(&a));
    QVERIFY(Page().modified);
    QCOMPARE(Client().Extent(), (platform::Size{60, 40}));
    // The list stays sorted by X after the move.
    QCOMPARE(&Page().Elements().At(1), static_cast<Element*>(&b));

    // Nothing moved: the page stays as it was.
    Page().modified = false;
    Click(QPoint(45, 25));
    QVERIFY(!Page().modified);
  }

  void insertToolRefusesASecondEqualElement() {
    Open();
    Client().SetTool(kToolInsert);
    Click(QPoint(30, 30));  // no palette choice yet
    QCOMPARE(Page().Elements().Count(), 0);
    Client().SetInsertSample(std::make_unique<Track>(nullptr, 0, 0, 20, kTrackDiagonalBottomRight));
    Click(QPoint(47, 33));
    QCOMPARE(Page().Elements().Count(), 1);
    Element& placed = Page().Elements().At(0);
    QCOMPARE(int(placed.X), 40);
    QCOMPARE(int(placed.Y), 20);
    QCOMPARE(placed.Owner, static_cast<ElementOwner*>(&Client()));
    QVERIFY(Page().modified);
    Click(QPoint(55, 25));
    QCOMPARE(Page().Elements().Count(), 1);
    QCOMPARE(ui_.Beeps(), 1);
    // Another shape on the same cell is a different element.
    Client().SetInsertSample(std::make_unique<Track>(nullptr, 0, 0, 20, kTrackDiagonalTopRight));
    Click(QPoint(55, 25));
    QCOMPARE(Page().Elements().Count(), 2);
    QCOMPARE(ui_.Beeps(), 1);
    QVERIFY(Inked(Client().Picture(), QRect(40, 20, 20, 20)) > 10);
  }

  void deleteToolRemovesTheElementHit() {
    Open();
    Track& a = Add(1, 1);
    Add(2, 1);
    Add(6, 4);
    QCOMPARE(a.Links[1], &Page().Elements().At(1));
    Client().SetTool(kToolDelete);
    Click(QPoint(300, 300));  // nothing there
    QCOMPARE(Page().Elements().Count(), 3);
    QVERIFY(!Page().modified);
    Click(QPoint(130, 90));
    QCOMPARE(Page().Elements().Count(), 2);
    QVERIFY(Page().modified);
    QCOMPARE(Client().Extent(), (platform::Size{60, 40}));
    Click(QPoint(45, 30));
    QCOMPARE(Page().Elements().Count(), 1);
    QCOMPARE(a.Links[1], nullptr);  // unlinked from the deleted neighbour
    QCOMPARE(Inked(Client().Picture(), QRect(41, 19, 30, 22)), 0);
  }

  void operatingToolChoosesRoutePoints() {
    Open();
    Track& a = Add(1, 1);
    Track& b = Add(5, 1);
    int searches = 0;
    Client().routeSearch = [&](window::DiagramClient& c) {
      ++searches;
      QCOMPARE(c.RouteStart(), static_cast<Element*>(&a));
      QCOMPARE(c.RouteEnd(), static_cast<Element*>(&b));
    };
    Click(QPoint(25, 25));
    QCOMPARE(Client().RouteStart(), static_cast<Element*>(&a));
    QCOMPARE(a.Mark, kMarkRouteStart);
    QCOMPARE(searches, 0);
    // A click that meets only marked elements hits nothing and clears the points.
    Click(QPoint(25, 25));
    QCOMPARE(Client().RouteStart(), nullptr);
    QCOMPARE(a.Mark, kMarkNone);
    Click(QPoint(25, 25));
    QCOMPARE(searches, 0);
    Click(QPoint(105, 25));
    QCOMPARE(searches, 1);
    QCOMPARE(b.Mark, kMarkRouteStart);
    // A click on the empty page clears the points and marks.
    Click(QPoint(300, 200));
    QCOMPARE(Client().RouteStart(), nullptr);
    QCOMPARE(a.Mark, kMarkNone);
    QCOMPARE(b.Mark, kMarkNone);
    QVERIFY(!Page().modified);
  }

  void rightButtonOperatesOnRelease() {
    Open();
    auto& t = Add<CountingTrack>(2, 2);
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, QPoint(45, 45));
    QCOMPARE(t.pressed, 1);
    QCOMPARE(t.operated, 0);
    Mouse(QEvent::MouseButtonRelease, Qt::RightButton, QPoint(150, 150));  // released elsewhere
    QCOMPARE(t.operated, 0);
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, QPoint(45, 45), Qt::ShiftModifier);
    Mouse(QEvent::MouseButtonRelease, Qt::RightButton, QPoint(50, 50), Qt::ShiftModifier);
    QCOMPARE(t.operated, 1);
    QCOMPARE(t.lastKeys & MK_SHIFT, MK_SHIFT);
    // A captured element is operated wherever the button comes up.
    t.Captured = 1;
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, QPoint(45, 45));
    Mouse(QEvent::MouseButtonRelease, Qt::RightButton, QPoint(200, 200));
    QCOMPARE(t.operated, 2);
    // Not operable: not pressed at all.
    t.Operable = 0;
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, QPoint(45, 45));
    Mouse(QEvent::MouseButtonRelease, Qt::RightButton, QPoint(45, 45));
    QCOMPARE(t.pressed, 3);
    QCOMPARE(t.operated, 2);
  }

  void routeDialogTakesARestartPointAndIgnoresTheLeftButton() {
    Open();
    auto& restart = Add<CountingTrack>(2, 2);
    auto& plain = Add<CountingTrack>(5, 2);
    restart.canRestart = true;
    QDialog dialog;
    dialog.setModal(false);
    dialog.show();
    Client().routeDialog = &dialog;
    Click(QPoint(45, 45));  // the left button does nothing while the dialog is open
    QCOMPARE(Client().RouteStart(), nullptr);
    QCOMPARE(restart.Mark, kMarkNone);
    // An element that cannot restart a route is operated as usual.
    Click(QPoint(105, 45), Qt::NoModifier, Qt::RightButton);
    QCOMPARE(plain.operated, 1);
    QVERIFY(dialog.isVisible());
    Click(QPoint(45, 45), Qt::NoModifier, Qt::RightButton);
    QCOMPARE(restart.operated, 0);
    QCOMPARE(Client().RouteRestart(), static_cast<Element*>(&restart));
    QCOMPARE(dialog.result(), 2);
    QVERIFY(!dialog.isVisible());
  }

  void contactToolTogglesTracksOfTheOpenAssignment() {
    Open();
    Track& contact = Add(1, 1);
    contact.Decoder = 2;
    contact.Contact = 5;
    Track& other = Add(2, 1);
    ContactTrackEditor editor;
    std::vector<Element*> page;
    for (const auto& e : Page().Elements().Elements())
      page.push_back(e.get());
    editor.Open(contact, page);
    Client().contactEditor = &editor;
    Client().SetTool(kToolContactTrack);
    QVERIFY(!editor.IsMember(other));
    Click(QPoint(45, 25));
    QVERIFY(editor.IsMember(other));
    Click(QPoint(45, 25));
    QVERIFY(!editor.IsMember(other));
    Click(QPoint(300, 200));  // nothing hit: nothing changes
    QVERIFY(editor.IsMember(contact));
    QCOMPARE(Page().Elements().Count(), 2);
    editor.Close();
    Client().contactEditor = nullptr;  // the editor ends here; the window lives on until cleanup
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
    Client().SetTool(tool);
    if (selected) Client().Select(t, kMarkSelected);
    Mouse(QEvent::MouseMove, Qt::NoButton, QPoint(25, 25));
    QCOMPARE(int(Client().viewport()->cursor().shape()), shape);
  }

  void doubleClickEditsTheSelectedElement() {
    Open();
    Client().SetTool(kToolSelect);
    auto& t = Add<CountingTrack>(2, 2);
    Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, QPoint(45, 45));  // not selected yet
    QCOMPARE(t.edited, 0);
    Click(QPoint(45, 45));
    t.reportChange = false;
    Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, QPoint(45, 45));
    QCOMPARE(t.edited, 1);
    QVERIFY(!Page().modified);
    t.reportChange = true;
    QVERIFY(window_->Command(kCmdElementProperties));
    QCOMPARE(t.edited, 2);
    QVERIFY(Page().modified);
    // With the contact-track tool a double click only beeps.
    Client().SetTool(kToolContactTrack);
    Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, QPoint(45, 45));
    QCOMPARE(t.edited, 2);
    QCOMPARE(ui_.Beeps(), 1);
  }

  void keyboardStopsAndRunsTheTrain() {
    int stops = 0;
    FrameConnection frame;
    frame.emergencyKey = [&] { ++stops; };
    Open(QSize(420, 320), frame);
    QSignalSpy train(&Client(), &window::DiagramClient::TrainRequested);
    // The space bar between the letters stops the layout and keeps the count.
    QTest::keyClicks(&Client(), QStringLiteral("Dampf"));
    QTest::keyClick(&Client(), Qt::Key_Space);
    QCOMPARE(stops, 1);
    QCOMPARE(Client().SequenceMatched(), 5);
    QTest::keyClicks(&Client(), QStringLiteral("lokzu"));
    QCOMPARE(train.count(), 0);
    QTest::keyClicks(&Client(), QStringLiteral("G"));  // letters are compared with their case
    QCOMPARE(Client().SequenceMatched(), 0);
    QTest::keyClicks(&Client(), QStringLiteral("DDampflokzug"));  // a wrong letter is no first letter
    QCOMPARE(train.count(), 0);
    QTest::keyClicks(&Client(), QStringLiteral("xDampflokzug"));
    QCOMPARE(train.count(), 1);
    QCOMPARE(Client().SequenceMatched(), 0);
  }

  void labelCommandsShowAndHideAGroup() {
    Open();
    Track& t = Add(2, 2);
    t.Decoder = 1;
    t.Contact = 2;
    QCOMPARE(int(t.LabelShown), 4);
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
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    auto* first = new DiagramWindow(frame);
    auto* second = new DiagramWindow(frame);
    area.addSubWindow(first);
    area.addSubWindow(second);
    first->show();
    second->show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    first->Page().modified = false;
    second->Page().modified = false;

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
    QCOMPARE(SetToolOfAllPages(area, kToolInsert), 1);
    QCOMPARE(second->Client().Tool(), kToolInsert);
  }
};

QTEST_MAIN(DiagramWindowTest)
#include "diagram_window_test.moc"
