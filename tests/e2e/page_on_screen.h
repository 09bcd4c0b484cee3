#pragma once
// A page of the signal box as the user works on it in the tests: its cells on the
// grid of 20, the articles by their addresses, clicks on the page's view, a train
// route set with the mouse, and the switching commands the simulator got for it.
#include <QPoint>

#include <cstddef>
#include <set>
#include <utility>
#include <vector>

namespace sim {
class SimHarness;
}
namespace taviro {
class PageDocument;
class SolenoidArticle;
}  // namespace taviro
namespace taviro::window {
class DiagramClient;
}

namespace e2e {

// A cell of the page's grid of 20 pixels.
struct Cell {
  int col, row;
  friend bool operator<(const Cell& a, const Cell& b) {
    return a.row != b.row ? a.row < b.row : a.col < b.col;
  }
  friend bool operator==(const Cell&, const Cell&) = default;
};

// The cells of the elements that a route holds locked.
std::set<Cell> LockedCells(const taviro::PageDocument& page);

// The article that answers to the decoder address, or null.
taviro::SolenoidArticle* ArticleAt(const taviro::PageDocument& page, int address);

// The point of the page's view over the middle of a cell.
QPoint CellCentre(const taviro::window::DiagramClient& client, Cell cell);
// The point of the page's view over a point of the page.
QPoint ViewPoint(const taviro::window::DiagramClient& client, int x, int y);

// Operating: the right button pressed and released at a point of the page's view.
void Operate(taviro::window::DiagramClient& client, QPoint at);

// A train route from one cell to another: a left click on each, then "Schalter" in
// the route dialog. True once the dialog has been answered and is closed again.
bool SetRouteByMouse(taviro::window::DiagramClient& client, Cell from, Cell to);

// The switching commands the simulator logged from record `from` on: address and byte.
std::vector<std::pair<int, int>> SwitchesSince(const sim::SimHarness& sim, size_t from);

}  // namespace e2e
