#pragma once
// Pages for the route search, put together cell by cell: elements placed on a
// 20-pixel grid and linked to their neighbours as a loaded page links them, with a
// switch queue, an address directory and a clock of their own. The benchmark builds
// its large pages with it as well.
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "diagrams/model/element_list.h"
#include "diagrams/route/route_search.h"
#include "elements/solenoid/address_directory.h"
#include "elements/solenoid/switch_queue.h"
#include "elements/tracks/track.h"
#include "platform/clock.h"
#include "tests/elements/fake_owner.h"
#include "tests/elements/switching_services.h"

namespace routepage {

inline constexpr int16_t kGrid = 20;

struct Cell {
  int col = 0;
  int row = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
  friend bool operator<(const Cell& a, const Cell& b) {
    return a.row != b.row ? a.row < b.row : a.col < b.col;
  }
};

inline Cell CellOf(const taviro::Element& e) {
  return {e.X / kGrid, e.Y / kGrid};
}

class Page : public taviro::test::SwitchingServices {
 public:
  Page() = default;
  ~Page() { list.Clear(); }
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;

  // Places an element at a cell and links it to the elements already there.
  template <class T>
  T& Put(int col, int row, uint8_t kind) {
    auto element = std::make_unique<T>(&owner, static_cast<int16_t>(col * kGrid),
                                       static_cast<int16_t>(row * kGrid), kGrid, kind);
    T& placed = *element;
    list.Insert(std::move(element));
    std::vector<taviro::Element*> candidates;
    for (int r = row - 2; r <= row + 2; ++r)
      for (int c = col - 2; c <= col + 2; ++c)
        if (auto it = cells_.find({c, r}); it != cells_.end())
          candidates.insert(candidates.end(), it->second.begin(), it->second.end());
    taviro::ConnectToNeighbours(placed, candidates);
    cells_[{col, row}].push_back(&placed);
    placed.RegisterContacts();
    return placed;
  }
  taviro::Track& Piece(int col, int row, uint8_t shape) { return Put<taviro::Track>(col, row, shape); }
  void Row(int row, int fromCol, int toCol) {
    for (int c = fromCol; c <= toCol; ++c)
      Piece(c, row, taviro::kTrackHorizontal);
  }
  void Column(int col, int fromRow, int toRow) {
    for (int r = fromRow; r <= toRow; ++r)
      Piece(col, r, taviro::kTrackVertical);
  }

  // Takes every element off the page.
  void Clear() {
    list.Clear();
    cells_.clear();
    queue.Reset();
    output.sent.clear();
  }

  // The first element placed at a cell (the track, where a signal stands beside it).
  taviro::Element& At(int col, int row) const { return *cells_.at({col, row}).front(); }
  template <class T>
  T& As(int col, int row) const {
    for (taviro::Element* e : cells_.at({col, row}))
      if (auto* t = dynamic_cast<T*>(e)) return *t;
    std::abort();  // the page has no such element there: the test itself is wrong
  }

  taviro::test::FakeOwner owner;
  taviro::ElementList list;

 private:
  std::map<Cell, std::vector<taviro::Element*>> cells_;
};

// Answers the route dialog from a script (then with Cancel), recording every route shown.
class ScriptedAnswerer : public taviro::RouteAnswerer {
 public:
  ScriptedAnswerer() = default;
  explicit ScriptedAnswerer(std::vector<taviro::RouteAnswer> script) : script_(std::move(script)) {}
  ScriptedAnswerer(std::initializer_list<taviro::RouteAnswer> script) : script_(script) {}
  taviro::RouteAnswer RouteShown(const taviro::RouteSearch& search) override {
    std::vector<Cell> route;
    for (const taviro::Element* e : search.Stack())
      route.push_back(CellOf(*e));
    shown.push_back(route);
    for (const taviro::Element* e : search.Stack())
      states.push_back(e->State);
    if (next_ < script_.size()) return script_[next_++];
    return {taviro::kRouteCancel, nullptr};
  }
  std::vector<std::vector<Cell>> shown;
  std::vector<uint8_t> states;  // of every element of every route shown, while shown

 private:
  std::vector<taviro::RouteAnswer> script_;
  size_t next_ = 0;
};

}  // namespace routepage
