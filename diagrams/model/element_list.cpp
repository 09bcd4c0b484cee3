/*
 * Owns a page's elements in a vector ordered by draw order, then X, then Y, with equal keys in
 * order of arrival. Insert and InsertAll rely on that order already holding, since they search and
 * merge by it. Keys are computed from the elements on the spot, so changing one of these values on
 * a listed element can break the order. Read keeps the order of the file and does not sort.
 */
#include "diagrams/model/element_list.h"

#include <algorithm>
#include <tuple>

namespace taviro {
namespace {

auto SortKey(const Element& e) {
  return std::make_tuple(e.DrawOrder(), e.X, e.Y);
}

bool ByKey(const std::unique_ptr<Element>& a, const std::unique_ptr<Element>& b) {
  return SortKey(*a) < SortKey(*b);
}

}  // namespace

Element& ElementList::Insert(std::unique_ptr<Element> element) {
  const auto key = SortKey(*element);
  // Pages are mostly built in key order, so look from the end first.
  auto at = elements_.end();
  // Only a strictly smaller key needs the search; an equal one goes last, where upper_bound would
  // also put it.
  if (!elements_.empty() && key < SortKey(*elements_.back())) {
    at = std::upper_bound(elements_.begin(), elements_.end(), key,
                          [](const auto& k, const std::unique_ptr<Element>& e) { return k < SortKey(*e); });
  }
  return **elements_.insert(at, std::move(element));
}

void ElementList::InsertAll(std::vector<std::unique_ptr<Element>> elements) {
  // An index, because reserve may move the storage and invalidate iterators.
  const auto begin = static_cast<std::ptrdiff_t>(elements_.size());
  elements_.reserve(elements_.size() + elements.size());
  for (auto& e : elements)
    elements_.push_back(std::move(e));
  // A stable sort keeps equal keys in the order they came, the new ones after the old.
  if (!std::is_sorted(elements_.begin() + begin, elements_.end(), ByKey))
    std::stable_sort(elements_.begin() + begin, elements_.end(), ByKey);
  // Both halves must be sorted here; the merge is stable, so old elements stay ahead of new ones
  // with the same key.
  std::inplace_merge(elements_.begin(), elements_.begin() + begin, elements_.end(), ByKey);
}

void ElementList::SortInListOrder(std::vector<std::unique_ptr<Element>>& elements) {
  if (!std::is_sorted(elements.begin(), elements.end(), ByKey))
    std::stable_sort(elements.begin(), elements.end(), ByKey);
}

std::unique_ptr<Element> ElementList::Remove(const Element* element) {
  auto it = std::find_if(elements_.begin(), elements_.end(),
                         [element](const std::unique_ptr<Element>& e) { return e.get() == element; });
  if (it == elements_.end()) return nullptr;
  // Moved out first, as erase would otherwise destroy the element.
  std::unique_ptr<Element> taken = std::move(*it);
  elements_.erase(it);
  return taken;
}

std::vector<std::unique_ptr<Element>> ElementList::TakeAll() {
  std::vector<std::unique_ptr<Element>> all;
  all.swap(elements_);
  return all;
}

int16_t ElementList::WrittenLimit() const {
  const int step = delta > 0 ? delta : kDefaultDelta;
  int capacity = std::max<int>(limit, 0);
  // Grows in whole steps: limit 10, step 5 and 23 elements give 10 + ((13 + 4) / 5) * 5 = 25.
  if (capacity < Count()) capacity += ((Count() - capacity + step - 1) / step) * step;
  return static_cast<int16_t>(std::min(capacity, 32767));
}

void ElementList::Write(platform::OutStream& out) const {
  // The loop below stops at the same cap, so the stored count matches the objects that follow.
  out.PutInt16(static_cast<int16_t>(std::min(Count(), kMaxCount)));
  out.PutInt16(WrittenLimit());
  out.PutInt16(delta);
  for (int i = 0; i < std::min(Count(), kMaxCount); ++i)
    out.PutObject(*elements_[static_cast<size_t>(i)]);
  out.PutByte(duplicates);
}

bool ElementList::Read(platform::InStream& in) {
  elements_.clear();
  const int16_t count = in.GetInt16();
  limit = in.GetInt16();
  delta = in.GetInt16();
  // Every element takes at least its type number; a count the rest of the file cannot
  // hold is damage, found before anything is allocated.
  if (in.Failed() || count < 0 || !in.CheckCount(static_cast<uint32_t>(count), 2)) {
    in.Fail();
    return false;
  }
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<platform::Streamable> object = in.GetObject();
    // An object of another class gives null here; it still belongs to object and is destroyed on
    // return.
    auto* element = dynamic_cast<Element*>(object.get());
    if (in.Failed() || element == nullptr) {
      in.Fail();
      elements_.clear();
      return false;
    }
    object.release();
    elements_.emplace_back(element);
  }
  duplicates = in.GetByte();
  // Even a missing last byte discards the elements, so a failed read leaves the list empty.
  if (in.Failed()) {
    elements_.clear();
    return false;
  }
  return true;
}

}  // namespace taviro
