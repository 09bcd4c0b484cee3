#include "elements/connection_index.h"

#include <algorithm>
#include <array>

namespace taviro {
namespace {

// Neighbouring points differ in a few low bits of x or y: every bit is mixed into all.
size_t Hash(uint64_t key) {
  key = (key ^ (key >> 30)) * 0xBF58476D1CE4E5B9ULL;
  key = (key ^ (key >> 27)) * 0x94D049BB133111EBULL;
  return static_cast<size_t>(key ^ (key >> 31));
}

}  // namespace

ConnectionIndex::ConnectionIndex(size_t expected) {
  // An element offers its points at two to four places, most of them shared with a
  // neighbour; the table grows when a page has more.
  Reserve(expected * 2);
  entries_.reserve(expected * 5);
}

uint64_t ConnectionIndex::Key(platform::Point p) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(p.x)) << 32) | static_cast<uint32_t>(p.y);
}

void ConnectionIndex::Reserve(size_t keys) {
  size_t size = std::max<size_t>(slots_.size(), 64);
  while (size < keys * 2)
    size *= 2;
  if (size == slots_.size()) return;
  std::vector<Slot> old(size);
  old.swap(slots_);
  const size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.first < 0) continue;
    size_t i = Hash(slot.key) & mask;
    while (slots_[i].first >= 0)
      i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

size_t ConnectionIndex::FindOrAdd(uint64_t key) {
  const size_t mask = slots_.size() - 1;
  for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.first < 0 && slot.count == 0) {
      // Taken now; it counts as used once an entry is added.
      slot.key = key;
      slot.count = -1;
      ++used_;
      return i;
    }
    if (slot.key == key) return i;
  }
}

void ConnectionIndex::ConnectAndAdd(Element& element) {
  std::array<ConnectionPoints, 8> points;
  std::array<int, 8> count{};
  int total = 0;
  for (int d = -4; d <= 3; ++d) {
    count[d + 4] = std::clamp<int>(element.GetConnectionPoints(d, points[d + 4]), 0, kMaxConnectionPoints);
    total += count[d + 4];
  }
  // No slot moves while this element is looked up and added.
  Reserve(used_ + static_cast<size_t>(total));
  // The slots are far apart in a large page: asked for together, they arrive together.
  const size_t mask = slots_.size() - 1;
  for (int d = -4; d <= 3; ++d) {
    for (int i = 0; i < count[d + 4]; ++i)
      __builtin_prefetch(&slots_[Hash(Key(points[d + 4][i])) & mask]);
  }

  // Every pairing of one of the element's points with an earlier element offering it
  // in the opposite direction, replayed in the order a scan of the candidates makes them:
  // by candidate, then direction, then point.
  std::vector<Match>& matches = matches_;
  matches.clear();
  std::array<std::array<size_t, kMaxConnectionPoints>, 8> slotOf{};
  for (int d = -4; d <= 3; ++d) {
    const int opposite = Element::OppositeIndex(d);
    for (int i = 0; i < count[d + 4]; ++i) {
      const size_t at = FindOrAdd(Key(points[d + 4][i]));
      slotOf[d + 4][i] = at;
      for (int32_t e = slots_[at].first; e >= 0; e = entries_[static_cast<size_t>(e)].next) {
        const Entry& entry = entries_[static_cast<size_t>(e)];
        if (entry.direction != opposite) continue;
        const Element& o = *entry.element;
        // The candidates of the page window: columns that overlap.
        if (o.X - 1 > element.X + element.Width || element.X - 1 > o.X + o.Width) continue;
        matches.push_back({entry.order, d, i, entry.element});
      }
    }
  }
  std::sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.direction != b.direction) return a.direction < b.direction;
    return a.point < b.point;
  });
  std::array<int, 8> left = count;
  const Match* previous = nullptr;
  for (const Match& m : matches) {
    // A point offered twice by one element matches it once.
    if (previous && previous->order == m.order && previous->direction == m.direction &&
        previous->point == m.point)
      continue;
    previous = &m;
    if (left[m.direction + 4] <= 0) continue;
    const platform::Point p = points[m.direction + 4][m.point];
    element.ConnectTo(*m.other, m.direction, Element::OppositeIndex(m.direction), p, p,
                      left[m.direction + 4]);
  }

  const int32_t order = next_++;
  for (int d = -4; d <= 3; ++d) {
    for (int i = 0; i < count[d + 4]; ++i) {
      Slot& slot = slots_[slotOf[d + 4][i]];
      if (slot.count < 0) slot.count = 0;
      if (slot.count >= kMaxPerPoint) continue;
      // The same point offered twice in one direction is one entry.
      bool known = false;
      for (int32_t e = slot.first; e >= 0 && entries_[static_cast<size_t>(e)].order == order;
           e = entries_[static_cast<size_t>(e)].next)
        known = known || entries_[static_cast<size_t>(e)].direction == d;
      if (known) continue;
      const auto added = static_cast<int32_t>(entries_.size());
      entries_.push_back({order, slot.first, d, &element});
      slot.first = added;
      ++slot.count;
    }
  }
}

}  // namespace taviro
