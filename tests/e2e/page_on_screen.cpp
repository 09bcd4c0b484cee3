/*
 * Turns grid cells and page coordinates into mouse events on a diagram's viewport, and reads the
 * outcome back from the page's elements and the simulator's log. A cell becomes a page point,
 * ViewPoint makes that a viewport point, and the clicks go there. Nothing is kept between calls.
 */
#include "tests/e2e/page_on_screen.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "diagrams/model/page_document.h"
#include "diagrams/window/diagram_client.h"
#include "diagrams/window/route_dialog.h"
#include "elements/solenoid/solenoid_article.h"
#include "simulator/sim_harness.h"

namespace e2e {

std::set<Cell> LockedCells(const taviro::PageDocument& page) {
  std::set<Cell> cells;
  // Integer division maps a position to its cell: X 45 gives column 2. Locked elements sharing a
  // cell yield one entry.
  for (const auto& e : page.Elements().Elements())
    if (e->State == taviro::kStateLocked) cells.insert({e->X / 20, e->Y / 20});
  return cells;
}

taviro::SolenoidArticle* ArticleAt(const taviro::PageDocument& page, int address) {
  for (const auto& e : page.Elements().Elements()) {
    auto* a = dynamic_cast<taviro::SolenoidArticle*>(e.get());
    if (a != nullptr && a->decoderAddress == address) return a;
  }
  return nullptr;
}

// The page point under the view's corner is subtracted, so scrolling is allowed for: with the
// corner at (100, 40), page point (130, 50) becomes (30, 10).
QPoint ViewPoint(const taviro::window::DiagramClient& client, int x, int y) {
  const platform::Point origin = client.ToDiagram(QPoint(0, 0));
  return QPoint(x - origin.x, y - origin.y);
}

QPoint CellCentre(const taviro::window::DiagramClient& client, Cell cell) {
  return ViewPoint(client, cell.col * 20 + 10, cell.row * 20 + 10);
}

void Operate(taviro::window::DiagramClient& client, QPoint at) {
  QTest::mousePress(client.viewport(), Qt::RightButton, {}, at);
  QTest::mouseRelease(client.viewport(), Qt::RightButton, {}, at);
}

bool SetRouteByMouse(taviro::window::DiagramClient& client, Cell from, Cell to) {
  // The dialog is modal: it is answered from a timer while the second click waits for it.
  bool answered = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
    if (answered || !client.Editor().RouteDialogOpen()) return;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<taviro::window::RouteDialog*>(w); dialog && dialog->isVisible()) {
        // Set before the click, so that a later tick cannot press the button again while the
        // dialog is closing.
        answered = true;
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("id401")), Qt::LeftButton);
      }
  });
  // Must run before the clicks, as the second one may not return until the dialog is answered.
  poll.start(20);
  QTest::mouseClick(client.viewport(), Qt::LeftButton, {}, CellCentre(client, from));
  QTest::mouseClick(client.viewport(), Qt::LeftButton, {}, CellCentre(client, to));
  return QTest::qWaitFor([&] { return answered && !client.Editor().RouteDialogOpen(); }, 10000);
}

// The index counts switch records alone, not the whole log; one past the end gives an empty list.
std::vector<std::pair<int, int>> SwitchesSince(const sim::SimHarness& sim, size_t from) {
  std::vector<std::pair<int, int>> sent;
  const std::vector<QJsonObject> records = sim.Records("switch");
  for (size_t i = from; i < records.size(); ++i)
    sent.emplace_back(records[i]["address"].toInt(), records[i]["byte"].toInt());
  return sent;
}

}  // namespace e2e
