#pragma once
// The connection points of a page's elements, so that an element being connected
// meets only the elements that offer one of its own points, instead of every
// element near it. Loading a page connects each element through it.
#include <cstdint>
#include <vector>

#include "elements/element.h"

namespace taviro {

class ConnectionIndex {
 public:
  // More elements offering one point than this are no drawing (a cell where five
  // tracks cross offers its centre fifteen times): the later ones are not offered
  // to others, so that a file stacking thousands of elements on one spot costs the
  // same per element as a real page. The first one offering a point is the one
  // that joins, so what a page can show is kept.
  static constexpr int kMaxPerPoint = 64;

  // expected: about how many elements will be added.
  explicit ConnectionIndex(size_t expected = 0);

  // Links element as ConnectToNeighbours would with the elements added before it
  // (in the order they were added) among the candidates whose columns overlap its
  // own, then adds it.
  void ConnectAndAdd(Element& element);

 private:
  struct Slot {
    uint64_t key = 0;
    int32_t first = -1;  // the last entry added; -1: the slot is free
    int32_t count = 0;
  };
  // An earlier element offering one of this element's points in the opposite direction.
  struct Match {
    int order;
    int direction;
    int point;
    Element* other;
  };
  struct Entry {
    int32_t order;
    int32_t next;  // the entry added before it at the same point
    int32_t direction;
    Element* element;
  };
  static uint64_t Key(platform::Point p);
  size_t FindOrAdd(uint64_t key);
  void Reserve(size_t keys);

  int32_t next_ = 0;
  size_t used_ = 0;
  std::vector<Slot> slots_;  // open addressing; the size is a power of two
  std::vector<Entry> entries_;
  std::vector<Match> matches_;  // kept from element to element
};

}  // namespace taviro
