#pragma once
// The address directory: for each solenoid-decoder address 1..512 the elements that
// carry it. One physical article may be drawn on several pages; the directory lets
// one command redraw all of them. It also holds the element switched last, kept for
// one timer cycle so automation conditions and address lookups see what just moved.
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

  // Enters the element in the list of its decoder address (only 1..512, once).
  void Add(SolenoidArticle& element);
  // Takes the element out of whatever list holds it, even if its address changed meanwhile.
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
  // The element is going away: no list and no reference may keep it.
  void Forget(const SolenoidArticle& element);

  void Reset();

 private:
  std::array<std::vector<SolenoidArticle*>, kMaxAddress + 1> lists_;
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
