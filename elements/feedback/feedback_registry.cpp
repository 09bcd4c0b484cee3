/*
 * Turns the words read from the feedback modules into calls on the elements that listen to them.
 * Registrations sit in one sorted vector, and the highest registered decoder sets how many modules
 * are read. A poll fetches the words, Decode compares them with the remembered states and flags
 * the differences, and Notify passes each flagged contact to its elements through ContactChanged.
 * The flags last until the next Decode or reset, so Notify belongs directly after Decode.
 * FeedbackOwner forwards the elements' calls to this registry.
 */
#include "elements/feedback/feedback_registry.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "elements/element.h"

namespace taviro {
namespace {

constexpr size_t kInitialCapacity = 200;

// Registry order: element address, then decoder, then contact.
bool Before(const ContactRegistration& a, const ContactRegistration& b) {
  // std::less gives a total order even for unrelated pointers, which the built-in < does not
  // promise. The direct flag is not compared, so it does not make a registration different.
  if (a.element != b.element) return std::less<const Element*>()(a.element, b.element);
  if (a.decoder != b.decoder) return a.decoder < b.decoder;
  return a.contact < b.contact;
}

}  // namespace

FeedbackRegistry::FeedbackRegistry(comlink::FeedbackSource* source) : source_(source) {
  entries_.reserve(kInitialCapacity);
  ResetTables();
  if (source_) source_->SetModuleCount(moduleCount_);
}

void FeedbackRegistry::SetSource(comlink::FeedbackSource* source) {
  source_ = source;
  if (source_) source_->SetModuleCount(moduleCount_);
}

uint16_t FeedbackRegistry::ContactMask(int contact) {
  if (contact < 1 || contact > kHighestContact) return 0;
  // Contact 1 is the top bit: 1 << 15 = 0x8000; contact 16 is the lowest: 1 << 0 = 0x0001.
  return static_cast<uint16_t>(1u << (16 - contact));
}

bool FeedbackRegistry::Register(Element& element, uint16_t decoderContact, bool direct) {
  const uint8_t decoder = DecoderOf(decoderContact);
  const uint8_t contact = ContactOf(decoderContact);
  if (!ValidNumbers(decoder, contact)) return false;
  const ContactRegistration entry{decoder, contact, &element, static_cast<uint8_t>(direct ? 1 : 0)};
  auto at = std::lower_bound(entries_.begin(), entries_.end(), entry, Before);
  // lower_bound found the first entry not before the new one; if the new one is not before it
  // either, both are equal and only the direct flag is taken over.
  if (at != entries_.end() && !Before(entry, *at)) {
    at->direct = entry.direct;
    return true;
  }
  entries_.insert(at, entry);
  // Modules are read from 1 upward without gaps: with a count of 3, registering decoder 7 makes
  // each poll read modules 1 to 7.
  if (decoder > moduleCount_) {
    moduleCount_ = decoder;
    if (source_) source_->SetModuleCount(moduleCount_);
  }
  return true;
}

void FeedbackRegistry::Unregister(Element& element, uint16_t decoderContact) {
  const ContactRegistration key{DecoderOf(decoderContact), ContactOf(decoderContact), &element, 0};
  auto at = std::lower_bound(entries_.begin(), entries_.end(), key, Before);
  if (at == entries_.end() || Before(key, *at)) return;
  entries_.erase(at);
  UpdateModuleCount();
}

void FeedbackRegistry::UnregisterAll(const Element& element) {
  const auto removed = std::remove_if(entries_.begin(), entries_.end(),
                                      [&](const ContactRegistration& r) { return r.element == &element; });
  if (removed == entries_.end()) return;
  // remove_if kept the remaining entries in order, which the binary searches rely on.
  entries_.erase(removed, entries_.end());
  UpdateModuleCount();
}

void FeedbackRegistry::UpdateModuleCount() {
  // The vector is sorted by element first, so the highest decoder can be anywhere. An empty vector
  // gives 0, which stops the polling.
  uint8_t highest = 0;
  for (const ContactRegistration& r : entries_)
    highest = std::max(highest, r.decoder);
  if (highest == moduleCount_) return;
  moduleCount_ = highest;
  if (source_) source_->SetModuleCount(moduleCount_);
}

bool FeedbackRegistry::PollFeedback(uint16_t& count) {
  if (suspended_ || moduleCount_ == 0 || source_ == nullptr) return false;
  // Large enough for every request, since moduleCount_ only comes from decoders that passed
  // ValidNumbers.
  std::array<uint16_t, kHighestModule> words{};
  if (!source_->RequestFeedback(moduleCount_, words.data())) return false;
  ++count;
  if (!Decode(words.data(), moduleCount_)) return false;
  Notify();
  return true;
}

bool FeedbackRegistry::Decode(const uint16_t* words, int n) {
  n = std::clamp(n, 0, static_cast<int>(kHighestModule));
  bool any = false;
  for (int m = 1; m <= n; ++m) {
    words_[m] = words[m - 1];
    for (int c = 1; c <= kHighestContact; ++c) {
      const int i = Index(static_cast<uint8_t>(m), static_cast<uint8_t>(c));
      current_[i] = (words_[m] & ContactMask(c)) ? 1 : 0;
      // Must come before remembered_ is overwritten. A contact whose remembered state was inverted
      // differs here and counts as changed even if the module sent the same word.
      changed_[i] = current_[i] != remembered_[i] ? 1 : 0;
      remembered_[i] = current_[i];
      any = any || changed_[i];
    }
  }
  return any;
}

void FeedbackRegistry::Notify() {
  // An element may register or unregister while it reacts: work on a copy.
  const std::vector<ContactRegistration> entries = entries_;
  const ElementOwner* window = nullptr;
  std::unique_ptr<platform::DeviceContext> dc;
  for (const ContactRegistration& r : entries) {
    const int i = Index(r.decoder, r.contact);
    if (!changed_[i]) continue;
    // Skip an element that left the registry during this notification.
    if (!std::binary_search(entries_.begin(), entries_.end(), r, Before)) continue;
    const uint16_t decoderContact = MakeDecoderContact(r.decoder, r.contact);
    const bool occupied = current_[i] != 0;
    if (r.direct) {
      r.element->ContactChanged(decoderContact, occupied, nullptr);
      continue;
    }
    // One context per window while consecutive registrations share it.
    if (r.element->Owner != window || !dc) {
      // The old context is released before the next window opens its own. Entries are ordered by
      // element address, so a window may come up more than once.
      dc.reset();
      window = r.element->Owner;
      if (window) dc = r.element->Owner->OpenDrawingContext();
    }
    // The context is null when the element has no owner or its window cannot draw now; the element
    // is told anyway.
    r.element->ContactChanged(decoderContact, occupied, dc.get());
  }
}

void FeedbackRegistry::ResetTables() {
  current_.fill(0);
  // After this the next poll reports every occupied contact it reads as changed, and the free ones
  // as unchanged.
  remembered_.fill(0);
  changed_.fill(0);
  words_.fill(0);
}

void FeedbackRegistry::InvertRemembered(uint8_t decoder, uint8_t contact) {
  // A contact past 16 would land in the next decoder's row: decoder 1, contact 17 gives 1 * 17 +
  // 17 = 34, the index of decoder 2, contact 0.
  if (decoder >= kContactDecoders || contact > kHighestContact) return;
  uint8_t& r = remembered_[Index(decoder, contact)];
  r = r ? 0 : 1;
}

void FeedbackRegistry::SetRemembered(uint8_t decoder, uint8_t contact, bool occupied) {
  if (decoder >= kContactDecoders || contact > kHighestContact) return;
  // If the next poll reads this same state, the contact is not reported.
  remembered_[Index(decoder, contact)] = occupied ? 1 : 0;
}

bool FeedbackRegistry::Current(uint8_t decoder, uint8_t contact) const {
  return decoder < kContactDecoders && contact <= kHighestContact && current_[Index(decoder, contact)];
}

bool FeedbackRegistry::Remembered(uint8_t decoder, uint8_t contact) const {
  return decoder < kContactDecoders && contact <= kHighestContact && remembered_[Index(decoder, contact)];
}

bool FeedbackRegistry::Changed(uint8_t decoder, uint8_t contact) const {
  return decoder < kContactDecoders && contact <= kHighestContact && changed_[Index(decoder, contact)];
}

uint16_t FeedbackRegistry::ModuleWord(int module) const {
  return module >= 1 && module < kContactDecoders ? words_[module] : 0;
}

void FeedbackOwner::RegisterContact(Element& element, uint8_t decoder, uint8_t contact) {
  // Without a registry the request is dropped, and setting one later does not repeat it. The
  // direct flag stays false, so Notify tries to supply a drawing context.
  if (registry_) registry_->Register(element, MakeDecoderContact(decoder, contact));
}

void FeedbackOwner::UnregisterContact(Element& element, uint8_t decoder, uint8_t contact) {
  if (registry_) registry_->Unregister(element, MakeDecoderContact(decoder, contact));
}

void FeedbackOwner::InvertRememberedContact(uint8_t decoder, uint8_t contact) {
  if (registry_) registry_->InvertRemembered(decoder, contact);
}

void FeedbackOwner::SetRememberedContact(uint8_t decoder, uint8_t contact, bool occupied) {
  if (registry_) registry_->SetRemembered(decoder, contact, occupied);
}

}  // namespace taviro
