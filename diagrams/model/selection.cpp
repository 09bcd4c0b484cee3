/*
 * Keeps the marked elements as raw pointers and changes each element's Mark together with its
 * place in the list. The repaint is requested after the new Mark is set.
 */
#include "diagrams/model/selection.h"

#include <algorithm>

#include "elements/element.h"

namespace taviro {

bool Selection::Contains(const Element& element) const {
  return std::find(elements_.begin(), elements_.end(), &element) != elements_.end();
}

void Selection::Add(Element& element, int16_t mark) {
  // An element already listed still takes the new mark, and Remove can stop at one erase.
  if (!Contains(element)) elements_.push_back(&element);
  element.Mark = mark;
  element.InvalidateSelf();
}

bool Selection::Remove(Element& element) {
  auto it = std::find(elements_.begin(), elements_.end(), &element);
  if (it == elements_.end()) return false;
  elements_.erase(it);
  element.Mark = kMarkNone;
  element.InvalidateSelf();
  return true;
}

void Selection::Clear() {
  for (Element* e : elements_) {
    e->Mark = kMarkNone;
    e->InvalidateSelf();
  }
  elements_.clear();
}

}  // namespace taviro
