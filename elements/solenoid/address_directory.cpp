/*
 * Keeps, for each decoder address, a list of pointers to the elements entered there, without
 * owning them. Forget only notes that an element is going; DropGone takes the noted ones out of
 * the lists before the next lookup, Add or Remove. The element switched last is held beside the
 * lists and follows its own path.
 */
#include "elements/solenoid/address_directory.h"

#include <algorithm>
#include <functional>

#include "elements/solenoid/solenoid_article.h"

namespace taviro {
namespace {

// Returns a reference to the pointer, so that SetCurrentAddressDirectory can assign through it.
AddressDirectory*& InstalledDirectory() {
  static AddressDirectory* installed = nullptr;
  return installed;
}

const std::vector<SolenoidArticle*>& EmptyList() {
  static const std::vector<SolenoidArticle*> empty;
  return empty;
}

}  // namespace

// Index 0 stays unused, because valid addresses start at 1.
AddressDirectory::AddressDirectory() {
  for (size_t a = 1; a < lists_.size(); ++a)
    lists_[a].reserve(2);
}

// The noted pointers are only compared, never followed, since their elements may no longer exist.
// Sorting and searching must use the same order; std::less gives one even for unrelated pointers.
void AddressDirectory::DropGone() const {
  if (gone_.empty()) return;
  std::sort(gone_.begin(), gone_.end(), std::less<>());
  for (auto& list : lists_) {
    std::erase_if(list, [this](const SolenoidArticle* e) {
      return std::binary_search(gone_.begin(), gone_.end(), e, std::less<>());
    });
  }
  // A new element may be made where a gone one lived: it is forgotten as gone before
  // the new one is entered.
  gone_.clear();
}

void AddressDirectory::Add(uint16_t address, SolenoidArticle& element) {
  if (!InRange(address)) return;
  DropGone();
  auto& list = lists_[address];
  if (std::find(list.begin(), list.end(), &element) == list.end()) list.push_back(&element);
}

bool AddressDirectory::Remove(uint16_t address, const SolenoidArticle& element) {
  DropGone();
  return InRange(address) && std::erase(lists_[address], &element) != 0;
}

void AddressDirectory::Add(SolenoidArticle& element) {
  Add(element.decoderAddress, element);
}

// An element entered under 12 that now carries 15 is not found in list 15, so all lists are
// searched. When it is found at its decoder address, an entry under a second address stays.
void AddressDirectory::Remove(const SolenoidArticle& element) {
  if (Remove(element.decoderAddress, element)) return;
  // An address changed without leaving the directory first: look everywhere, so no
  // list keeps a pointer to an element that may be deleted next.
  RemoveEverywhere(element);
}

void AddressDirectory::RemoveEverywhere(const SolenoidArticle& element) {
  for (auto& list : lists_)
    std::erase(list, &element);
}

// The result refers to the directory's own list, so a caller must not add or remove elements while
// walking through it.
const std::vector<SolenoidArticle*>& AddressDirectory::List(uint16_t address) const {
  DropGone();
  return InRange(address) ? lists_[address] : EmptyList();
}

bool AddressDirectory::Contains(const SolenoidArticle& element) const {
  DropGone();
  for (const auto& list : lists_) {
    if (std::find(list.begin(), list.end(), &element) != list.end()) return true;
  }
  return false;
}

SolenoidArticle* AddressDirectory::FindByAddress(uint16_t address, bool* switched) const {
  if (switched) *switched = false;
  const auto& list = List(address);
  if (list.empty()) return nullptr;
  for (SolenoidArticle* e : list) {
    if (e->justSwitched) {
      if (switched) *switched = true;
      return e;
    }
  }
  return list.front();
}

// Takes the flag from the earlier element but does not set it on the new one. Passing nullptr just
// ends the earlier one's turn.
void AddressDirectory::SetLastSwitched(SolenoidArticle* element) {
  if (lastSwitched_ && lastSwitched_ != element) lastSwitched_->justSwitched = 0;
  lastSwitched_ = element;
}

void AddressDirectory::ClearLastSwitched() {
  if (!lastSwitched_) return;
  lastSwitched_->justSwitched = 0;
  lastSwitched_ = nullptr;
}

void AddressDirectory::Forget(const SolenoidArticle& element) {
  // Every list, not just the decoder address's: a second drive's entry must go too.
  gone_.push_back(&element);
  // This cannot wait for DropGone: SetLastSwitched and ClearLastSwitched write through the pointer
  // without calling it.
  if (lastSwitched_ == &element) lastSwitched_ = nullptr;
}

void AddressDirectory::Reset() {
  for (auto& list : lists_)
    list.clear();
  gone_.clear();
  lastSwitched_ = nullptr;
}

AddressDirectory& CurrentAddressDirectory() {
  static AddressDirectory programDirectory;
  AddressDirectory* installed = InstalledDirectory();
  return installed ? *installed : programDirectory;
}

void SetCurrentAddressDirectory(AddressDirectory* directory) {
  InstalledDirectory() = directory;
}

}  // namespace taviro
