#pragma once
// The address directory: for each solenoid-decoder address 1..512 the elements that
// carry it. One physical article may be drawn on several pages; the directory lets
// one command redraw all of them. It also holds the element switched last, kept for
// one timer cycle so automation conditions and address lookups see what just moved.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace taviro {

class SolenoidArticle;

class AddressDirectory {
 public:
  static constexpr uint16_t kMaxAddress = 512;

  AddressDirectory();
  AddressDirectory(const AddressDirectory&) = delete;
  AddressDirectory& operator=(const AddressDirectory&) = delete;

  static bool InRange(uint16_t address) { return address >= 1 && address <= kMaxAddress; }
  // The highest address the parameter dialogs take under the setting MaxMagAdr:
  // the setting, kept within 0..kMaxAddress.
  static int DialogMax(int maxMagAdr) { return std::clamp(maxMagAdr, 0, static_cast<int>(kMaxAddress)); }

  // Enters the element in the list of an address it carries (only 1..512, once per
  // list). An article with two drives is entered under each of its addresses.
  void Add(uint16_t address, SolenoidArticle& element);
  // Takes the element out of that address's list only; false if it was not there.
  bool Remove(uint16_t address, const SolenoidArticle& element);
  // The same for the element's decoder address.
  void Add(SolenoidArticle& element);
  // Takes the element out of its decoder address's list; if its address changed
  // meanwhile and it is not found there, out of every list that holds it.
  void Remove(const SolenoidArticle& element);
  // The elements at an address in the order they were entered; empty outside 1..512.
  const std::vector<SolenoidArticle*>& List(uint16_t address) const;
  bool Contains(const SolenoidArticle& element) const;

  // The first element at the address that has just been switched (switched is then
  // true), else the first element there; nullptr outside 1..512 or for an empty list.
  SolenoidArticle* FindByAddress(uint16_t address, bool* switched = nullptr) const;

  SolenoidArticle* LastSwitched() const { return lastSwitched_; }
  // Only one element is the one just switched: an earlier one still marked loses its flag.
  void SetLastSwitched(SolenoidArticle* element);
  // Clears that element's just-switched flag and the reference.
  void ClearLastSwitched();
  // The element is going away: no list, under any of its addresses, and no reference
  // may keep it. Its entries go before the directory is next read or changed, all of
  // the elements gone meanwhile in one pass: a page of thousands of articles closes in
  // one pass over the lists, not one per article.
  void Forget(const SolenoidArticle& element);

  void Reset();

 private:
  void RemoveEverywhere(const SolenoidArticle& element);
  // Takes the entries of the elements gone since the last look out of every list.
  void DropGone() const;

  // Mutable: the entries of gone elements are dropped when the directory is next looked at.
  mutable std::array<std::vector<SolenoidArticle*>, kMaxAddress + 1> lists_;
  mutable std::vector<const SolenoidArticle*> gone_;
  SolenoidArticle* lastSwitched_ = nullptr;
};

// The directory of the running program; a test may install its own.
AddressDirectory& CurrentAddressDirectory();
void SetCurrentAddressDirectory(AddressDirectory* directory);  // nullptr restores the program's own

inline SolenoidArticle* LastSwitched() {
  return CurrentAddressDirectory().LastSwitched();
}
inline void ClearLastSwitched() {
  CurrentAddressDirectory().ClearLastSwitched();
}
inline SolenoidArticle* FindByAddress(uint16_t address, bool* switched = nullptr) {
  return CurrentAddressDirectory().FindByAddress(address, switched);
}

}  // namespace taviro
