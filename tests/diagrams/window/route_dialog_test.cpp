// The route dialog on a page window: the search waits for the double-click time and
// a double click drops it, the dialog stands above the page with its five buttons,
// "Schalter" sets the route, a right click on a turnout of the shown route restarts
// the search with the turnout's next way.
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyleHints>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

#include "diagrams/window/diagram_window.h"
#include "diagrams/window/route_dialog.h"
#include "elements/solenoid/switch_queue.h"
#include "elements/solenoid/turnouts.h"
#include "elements/tracks/track.h"
#include "platform/ui.h"

using namespace taviro;
using namespace taviro::window;

namespace {

// A track that counts the requests for its properties instead of opening a dialog, and reports
// that nothing changed. Station() lays it on the straight cells of row 2, which is why a test may
// cast the element at column 6 to this class.
class PropertiesTrack : public Track {
 public:
  using Track::Track;
  void EditProperties(PropertyDialogService*, bool& changed) override {
    ++edited;
    changed = false;
  }
  int edited = 0;
};

}  // namespace

// Each test gets its own window with the track plan of Station() and works in cells of 20 pixels.
// Two clicks on cells choose the ends of a route; the dialog appears later, out of the event loop,
// so a test hands its reactions to Answer() before it clicks and then waits until step_ has
// advanced and the editor reports the dialog closed.
class RouteDialogTest : public QObject {
  Q_OBJECT

 private:
  // Declared before scopedUi_, which is built on it, so that it is destroyed after it.
  platform::ScriptedUi ui_;
  std::unique_ptr<platform::ScopedUi> scopedUi_;
  std::unique_ptr<DiagramWindow> window_;

  window::DiagramClient& Client() { return window_->Client(); }

  template <class T = Track>
  T& Add(int col, int row, uint8_t kind = kTrackHorizontal) {
    // Cells become pixels here: column 3, row 2 is placed at 60, 40.
    auto e = std::make_unique<T>(&Client(), static_cast<int16_t>(col * 20), static_cast<int16_t>(row * 20),
                                 20, kind);
    // The page owns the element from here on; the cast is valid because the element was made as a
    // T just above.
    return static_cast<T&>(Client().Editor().AddElement(std::move(e)));
  }
  // Row 2: a line through a left-hand turnout at column 3 and a right-hand one at
  // column 9; row 1 a passing track between them.
  void Station() {
    for (int c = 0; c <= 12; ++c) {
      if (c == 3) {
        Add<TwoWayTurnout>(c, 2, 0).decoderAddress = 1;
      } else if (c == 9) {
        Add<TwoWayTurnout>(c, 2, 2).decoderAddress = 2;
      } else {
        Add<PropertiesTrack>(c, 2);
      }
    }
    Add(3, 1, kTrackDiagonalBottomRight);
    for (int c = 4; c <= 8; ++c)
      Add(c, 1);
    Add(9, 1, kTrackDiagonalLeftBottom);
  }
  // Looks at the middle of the cell, so column 3, row 2 is asked for at 70, 50. The result is
  // dereferenced unchecked: the cell must hold an element.
  Element& At(int col, int row) { return *Client().Editor().ElementAt({col * 20 + 10, row * 20 + 10}); }
  void Mouse(QEvent::Type type, Qt::MouseButton button, QPoint cell) {
    const QPointF local(cell.x() * 20 + 10, cell.y() * 20 + 10);
    // Qt reports the buttons held after the event, so a release carries none while a press or
    // double click carries its own.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, local, Client().viewport()->mapToGlobal(local), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(Client().viewport(), &event);
  }
  void Click(QPoint cell, Qt::MouseButton button = Qt::LeftButton) {
    Mouse(QEvent::MouseButtonPress, button, cell);
    Mouse(QEvent::MouseButtonRelease, button, cell);
  }
  // Lists the cells in the page's element order, not along the route; two results compare equal
  // only if that order is the same.
  std::vector<QPoint> Green() {
    std::vector<QPoint> cells;
    for (const auto& e : window_->Page().Elements().Elements())
      if (e->State == kStateLocked) cells.emplace_back(e->X / 20, e->Y / 20);
    return cells;
  }
  // Answers every dialog shown with the next step of the script.
  void Answer(std::vector<std::function<void(RouteDialog&)>> script) {
    // Replaces any earlier script and starts again at its first step. The steps usually capture
    // locals of the test by reference, so they may run only while the test is waiting.
    script_ = std::move(script);
    step_ = 0;
    poll_ = std::make_unique<QTimer>();
    connect(poll_.get(), &QTimer::timeout, this, [this] {
      // Once the script is used up, a further dialog is left unanswered.
      if (!Client().Editor().RouteDialogOpen() || step_ >= script_.size()) return;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<RouteDialog*>(w); dialog != nullptr && dialog->isVisible()) {
          // The step counter moves on before the step runs, so a timer tick during the step cannot
          // run it twice. It also means that step_ says a step has begun, not that the dialog has
          // closed.
          script_[step_++](*dialog);
          return;
        }
    });
    poll_->start(10);
  }
  static void Press(RouteDialog& dialog, int id) {
    // The buttons are found by object name, "id" and the number, such as id401. A failed check
    // leaves only this helper, not the test that called it.
    auto* button = dialog.findChild<QPushButton*>(QStringLiteral("id%1").arg(id));
    QVERIFY(button != nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
  }
  std::vector<std::function<void(RouteDialog&)>> script_;
  size_t step_ = 0;
  std::unique_ptr<QTimer> poll_;

 private slots:
  void init() {
    ui_.Clear();
    scopedUi_ = std::make_unique<platform::ScopedUi>(ui_);
    window_ = std::make_unique<DiagramWindow>();
    // window_ owns the window. If closing deleted it as well, the pointer would be left dangling
    // and cleanup() would delete it again.
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    window_->resize(400, 200);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    Station();
  }
  void cleanup() {
    // The timer goes first so that no step meets a window being destroyed, and the scripted UI
    // goes last so that it is still in place while the window is torn down. The switch queue is
    // shared between tests, and commands left in it would upset those that expect it empty.
    poll_.reset();
    window_.reset();
    CurrentSwitchQueue().Reset();
    scopedUi_.reset();
  }

  void schalterSetsTheShownRoute() {
    std::vector<std::vector<QPoint>> shown;
    QStringList buttons;
    Answer({[&](RouteDialog& d) {
      // Taken before the button is pressed, to compare with what stays green after the dialog has
      // closed.
      shown.push_back(Green());
      for (auto* b : d.findChildren<QPushButton*>())
        buttons << b->objectName() + "=" + b->text();
      QCOMPARE(d.objectName(), QStringLiteral("FAHRSTRASSE"));
      QCOMPARE(d.windowTitle(), QStringLiteral("Fahrstraße einstellen"));
      Press(d, kRouteTrain);
    }});
    Click({1, 2});
    Click({11, 2});
    QTRY_COMPARE(step_, size_t{1});
    // Pressing the button is the last thing the step does, so the end of the dialog has to be
    // waited for separately.
    QTRY_VERIFY(!Client().Editor().RouteDialogOpen());
    QCOMPARE(buttons, (QStringList{"id998=&Hilfe", "id401=&Schalter", "id402=&Rangier", "id3=&Anderer Weg",
                                   "id1=Abbrechen"}));
    // Columns 1 to 11 of row 2 are eleven cells, so ten green ones cannot be that whole stretch
    // with both clicked cells.
    QCOMPARE(shown[0].size(), size_t{10});
    QCOMPARE(Green(), shown[0]);
    // The route points and marks are gone; nothing is left to search.
    QCOMPARE(Client().Editor().RouteStart(), nullptr);
    QCOMPARE(At(1, 2).Mark, kMarkNone);
    QCOMPARE(At(11, 2).Mark, kMarkNone);
    QVERIFY(ui_.Boxes().empty());
  }

  void aRightClickOnATurnoutOfTheShownRouteTriesItsNextWay() {
    std::vector<std::vector<QPoint>> shown;
    Answer({[&](RouteDialog&) {
              shown.push_back(Green());
              // No button is pressed in this step: the click goes to the page below the dialog,
              // and the second step runs when a dialog is found again.
              Click({3, 2}, Qt::RightButton);
            },
            [&](RouteDialog& d) {
              shown.push_back(Green());
              Press(d, kRouteCancel);
            }});
    Click({1, 2});
    Click({11, 2});
    QTRY_COMPARE(step_, size_t{2});
    QTRY_VERIFY(!Client().Editor().RouteDialogOpen());
    QCOMPARE(shown.size(), size_t{2});
    // Column 5 lies between the turnouts and tells the two ways apart: row 2 is the straight line,
    // row 1 the passing track.
    QVERIFY(std::find(shown[0].begin(), shown[0].end(), QPoint(5, 2)) != shown[0].end());
    QVERIFY(std::find(shown[1].begin(), shown[1].end(), QPoint(5, 1)) != shown[1].end());
    // Cancelled: nothing green, no command, the turnout not switched by the click.
    QVERIFY(Green().empty());
    QVERIFY(CurrentSwitchQueue().Empty());
    QCOMPARE(static_cast<TwoWayTurnout&>(At(3, 2)).sentPosition, kTurnoutRight);
  }

  void aDoubleClickOpensThePropertiesAndStartsNoSearch() {
    int searches = 0;
    // Stands in for the real search, so a search that did start would be counted and open no
    // dialog.
    Client().Editor().routeSearch = [&](PageEditor&) { ++searches; };
    Click({1, 2});
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, {6, 2});
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, {6, 2});
    QVERIFY(Client().Editor().RouteSearchPending());
    // Qt sends a double click in place of the second press, hence the order press, release, double
    // click, release.
    Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, {6, 2});
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, {6, 2});
    QVERIFY(!Client().Editor().RouteSearchPending());
    // Waits 100 ms beyond the double-click time, so that a search still pending would have started
    // by now.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
    QCOMPARE(searches, 0);
    QCOMPARE(static_cast<PropertiesTrack&>(At(6, 2)).edited, 1);
    QCOMPARE(Client().Editor().RouteStart(), nullptr);
    QCOMPARE(At(1, 2).Mark, kMarkNone);
  }

  void theDialogStandsAboveThePageWindowOnTheScreen() {
    RouteDialog dialog(Client());
    dialog.adjustSize();
    const int h = dialog.frameGeometry().height();
    const QRect screen(0, 0, 1600, 1000);
    // The lower edge of the dialog meets the window's upper edge at 300, and the left edges agree.
    QCOMPARE(dialog.PlaceFor(QRect(100, 300, 400, 300), screen), QPoint(100, 300 - h));
    // Never above or left of the screen, never past its right edge.
    QCOMPARE(dialog.PlaceFor(QRect(-50, 10, 400, 300), screen), QPoint(0, 0));
    // At 1590 only 10 pixels remain to the right, so the dialog moves left until it ends at 1600.
    QCOMPARE(dialog.PlaceFor(QRect(1590, 300, 400, 300), screen).x(), 1600 - dialog.frameGeometry().width());
  }

  void closingThePageWhileARouteIsShownDropsTheRouteFirst() {
    ui_.Answer(platform::IDNO);  // the new page is not saved when it closes
    bool heldBack = false;
    Answer({[&](RouteDialog&) {
      window_->close();
      // The step presses no button; the request to close must itself end the dialog.
      heldBack = window_->isVisible();  // no page closes under a shown route
    }});
    Click({1, 2});
    Click({11, 2});
    QTRY_COMPARE(step_, size_t{1});
    QTRY_VERIFY(!Client().Editor().RouteDialogOpen());
    // The window was still visible right after close(). The test does not call it again, so the
    // page has to close later on the strength of that first request.
    QVERIFY(heldBack);
    // The search put everything back, then the page closed, asking first as usual.
    QTRY_VERIFY(!window_->isVisible());
    QCOMPARE(ui_.Boxes().size(), size_t{1});
    QVERIFY(Green().empty());
    QVERIFY(CurrentSwitchQueue().Empty());
  }

  void whileARouteIsShownTheFrameWaitsButItsStopButtonsDoNot() {
    QWidget frame;
    auto* menuLike = new QPushButton(QStringLiteral("Datei"), &frame);
    auto* stop = new QPushButton(QStringLiteral("STOP"), &frame);
    stop->move(100, 0);
    // This property is the only thing that sets the button apart from the other one in how the
    // frame treats it.
    stop->setProperty(kEmergencyControls, true);
    window_->setParent(&frame);
    window_->move(0, 40);
    frame.resize(600, 400);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    int menuClicks = 0;
    int stopClicks = 0;
    connect(menuLike, &QPushButton::clicked, this, [&] { ++menuClicks; });
    connect(stop, &QPushButton::clicked, this, [&] { ++stopClicks; });
    Answer({[&](RouteDialog& d) {
      QTest::mouseClick(menuLike, Qt::LeftButton);
      QTest::mouseClick(stop, Qt::LeftButton);
      Press(d, kRouteCancel);
    }});
    Click({1, 2});
    Click({11, 2});
    QTRY_COMPARE(step_, size_t{1});
    QTRY_VERIFY(!Client().Editor().RouteDialogOpen());
    QCOMPARE(menuClicks, 0);
    QCOMPARE(stopClicks, 1);
    // The same click counts now, which shows that the zero above came from the open dialog and not
    // from a dead button.
    QTest::mouseClick(menuLike, Qt::LeftButton);
    QCOMPARE(menuClicks, 1);
    // A widget deletes its children, and the frame ends with this function while window_ still
    // owns the page window.
    window_->setParent(nullptr);
  }

  void aFailedSearchSaysWhy() {
    // The station ends at column 12, so this track touches no other. The middle of its cell, x
    // 410, lies outside the window of width 400; the click arrives because Mouse() sends events
    // straight to the viewport.
    Add(20, 5);
    Click({1, 2});
    Click({20, 5});
    // The box cannot be expected at once, as the search starts only after the double-click time.
    QTRY_COMPARE(ui_.Boxes().size(), size_t{1});
    QCOMPARE(ui_.Boxes()[0].text, QStringLiteral("Keinen Weg gefunden!\n\r"));
    QCOMPARE(ui_.Boxes()[0].caption, QStringLiteral("Fahrstraße suchen"));
    QVERIFY(!Client().Editor().RouteDialogOpen());
  }
};

QTEST_MAIN(RouteDialogTest)
#include "route_dialog_test.moc"
