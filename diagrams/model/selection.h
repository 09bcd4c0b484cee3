#pragma once
// The marked elements of a page, in the order they were marked. Marking shows on
// the element at once (its Mark and a repaint); the list never owns an element.
#include <cstdint>
#include <vector>

namespace taviro {

class Element;

class Selection {
 public:
  const std::vector<Element*>& Elements() const { return elements_; }
  bool Empty() const { return elements_.empty(); }
  bool Contains(const Element& element) const;

  // Adds the element (once) with the mark it shows.
  void Add(Element& element, int16_t mark);
  // Unmarks the element; false when it was not selected.
  bool Remove(Element& element);
  // Unmarks every element.
  void Clear();

 private:
  std::vector<Element*> elements_;
};

}  // namespace taviro
