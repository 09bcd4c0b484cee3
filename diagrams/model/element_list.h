#pragma once
// The elements of one page (record type 2502), kept sorted by DrawOrder, then X,
// then Y, so that the page paints in layers and equal keys stay in insertion order.
#include <cstdint>
#include <memory>
#include <vector>

#include "elements/element.h"
#include "platform/stream.h"

namespace taviro {

inline constexpr uint16_t kElementListStreamType = 2502;

class ElementList : public platform::Streamable {
 public:
  static constexpr int16_t kDefaultLimit = 200;
  static constexpr int16_t kDefaultDelta = 50;
  // The most elements a file can count (the count is a signed 16-bit number).
  static constexpr int kMaxCount = 32767;

  // Inserts after every element with an equal key; returns the element.
  Element& Insert(std::unique_ptr<Element> element);
  // Inserts them all, as one Insert after the other would, in one sort.
  void InsertAll(std::vector<std::unique_ptr<Element>> elements);
  // Puts them in the order a list keeps them (equal keys in the order they came).
  static void SortInListOrder(std::vector<std::unique_ptr<Element>>& elements);
  // Takes the element out of the list; null when it is not in it.
  std::unique_ptr<Element> Remove(const Element* element);
  void Clear() { elements_.clear(); }
  int Count() const { return static_cast<int>(elements_.size()); }
  bool Empty() const { return elements_.empty(); }
  Element& At(int index) const { return *elements_[static_cast<size_t>(index)]; }
  const std::vector<std::unique_ptr<Element>>& Elements() const { return elements_; }
  // Hands the elements over, leaving the list empty.
  std::vector<std::unique_ptr<Element>> TakeAll();

  // The capacity written: the limit the list was made or read with, grown by delta.
  int16_t WrittenLimit() const;

  uint16_t StreamType() const override { return kElementListStreamType; }
  void Write(platform::OutStream& out) const override;
  bool Read(platform::InStream& in) override;

  int16_t limit = kDefaultLimit;
  int16_t delta = kDefaultDelta;
  uint8_t duplicates = 1;

 private:
  std::vector<std::unique_ptr<Element>> elements_;
};

}  // namespace taviro
