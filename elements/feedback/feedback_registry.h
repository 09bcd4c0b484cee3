#pragma once
// FeedbackRegistry: which element listens to which contact of the feedback modules.
// Every poll reads the module words through the interface link, decodes the sixteen
// contacts of each module, compares them with what was seen last and tells the
// registered elements about every contact that changed.
#include <array>
#include <cstdint>
#include <vector>

#include "elements/element_owner.h"
#include "shared/link/link_outputs.h"
#include "shared/link/protocol.h"

namespace taviro {

class Element;

// Contact tables hold decoders 0..32 and contacts 0..16 (index decoder * 17 + contact).
inline constexpr int kContactDecoders = 33;
inline constexpr int kContactsPerDecoder = 17;
inline constexpr int kContactTableSize = kContactDecoders * kContactsPerDecoder;
// The interface reads at most 31 modules in one request.
inline constexpr uint8_t kHighestModule = comlink::protocol::kMaxModules;
inline constexpr uint8_t kHighestContact = comlink::protocol::kContactsPerModule;

// The decoder travels in the low byte, the contact in the high byte.
constexpr uint16_t MakeDecoderContact(uint8_t decoder, uint8_t contact) {
  return static_cast<uint16_t>(decoder | (contact << 8));
}
constexpr uint8_t DecoderOf(uint16_t decoderContact) {
  return static_cast<uint8_t>(decoderContact & 0xFF);
}
constexpr uint8_t ContactOf(uint16_t decoderContact) {
  return static_cast<uint8_t>(decoderContact >> 8);
}

struct ContactRegistration {
  uint8_t decoder = 0;
  uint8_t contact = 0;
  Element* element = nullptr;
  uint8_t direct = 0;  // 1: notified without a device context
};

class FeedbackRegistry {
 public:
  explicit FeedbackRegistry(comlink::FeedbackSource* source = nullptr);
  FeedbackRegistry(const FeedbackRegistry&) = delete;
  FeedbackRegistry& operator=(const FeedbackRegistry&) = delete;

  // Where the module words come from (the interface link; may be null). The registry
  // keeps its module count up to date.
  void SetSource(comlink::FeedbackSource* source);
  comlink::FeedbackSource* Source() const { return source_; }

  // Adds (element, decoder, contact); decoder 0, contact 0 and numbers beyond the
  // modules' range are never registered, an identical registration is kept once.
  // Returns whether the registration is now present.
  bool Register(Element& element, uint16_t decoderContact, bool direct = false);
  void Unregister(Element& element, uint16_t decoderContact);
  // Drops every registration of an element (one that is going away).
  void UnregisterAll(const Element& element);

  // Reads modules 1..n unless suspended or nothing is registered; adds 1 to count for
  // every successful read and answers whether a contact changed. A failed read
  // changes nothing.
  bool PollFeedback(uint16_t& count);
  // Decodes module words 1..n (words[0] is module 1) into the tables; true when a
  // contact changed. PollFeedback uses it; a test may feed words directly.
  bool Decode(const uint16_t* words, int n);
  // Tells the registered elements of every changed contact, in registry order.
  void Notify();

  // Clears the three contact tables and the module words.
  void ResetTables();
  void SetSuspended(bool suspended) { suspended_ = suspended; }
  bool Suspended() const { return suspended_; }

  // Inverts the remembered state so the next poll reports the contact again.
  void InvertRemembered(uint8_t decoder, uint8_t contact);
  void SetRemembered(uint8_t decoder, uint8_t contact, bool occupied);

  uint8_t ModuleCount() const { return moduleCount_; }
  bool Current(uint8_t decoder, uint8_t contact) const;
  bool Remembered(uint8_t decoder, uint8_t contact) const;
  bool Changed(uint8_t decoder, uint8_t contact) const;
  uint16_t ModuleWord(int module) const;
  const std::vector<ContactRegistration>& Registrations() const { return entries_; }

  // The mask of contact c (1..16) in its module's word.
  static uint16_t ContactMask(int contact);

 private:
  static bool ValidNumbers(uint8_t decoder, uint8_t contact) {
    return decoder >= 1 && decoder <= kHighestModule && contact >= 1 && contact <= kHighestContact;
  }
  static int Index(uint8_t decoder, uint8_t contact) { return decoder * kContactsPerDecoder + contact; }
  void UpdateModuleCount();

  comlink::FeedbackSource* source_ = nullptr;
  std::vector<ContactRegistration> entries_;
  std::array<uint8_t, kContactTableSize> current_{};
  std::array<uint8_t, kContactTableSize> remembered_{};
  std::array<uint8_t, kContactTableSize> changed_{};
  std::array<uint16_t, kContactDecoders> words_{};  // index = module number
  uint8_t moduleCount_ = 0;
  bool suspended_ = false;
};

// An owner window whose elements register with a feedback registry: the page
// windows derive from it and hand it the program's registry.
class FeedbackOwner : public ElementOwner {
 public:
  void SetFeedbackRegistry(FeedbackRegistry* registry) { registry_ = registry; }
  FeedbackRegistry* Registry() const { return registry_; }

  void RegisterContact(Element& element, uint8_t decoder, uint8_t contact) override;
  void UnregisterContact(Element& element, uint8_t decoder, uint8_t contact) override;
  void InvertRememberedContact(uint8_t decoder, uint8_t contact) override;
  void SetRememberedContact(uint8_t decoder, uint8_t contact, bool occupied) override;

 private:
  FeedbackRegistry* registry_ = nullptr;
};

}  // namespace taviro
