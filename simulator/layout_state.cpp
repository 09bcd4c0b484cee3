/*
 * Records which contacts are occupied and serves the state to feedback reads and as JSON. Each
 * module has two words: SetContact marks a contact in both but releases it only in contacts_, and
 * ReadModules reports their union, then forgets the latched part if resetMode is set. ToJson
 * changes nothing, so it can be called between reads without losing a latched contact.
 */
#include "simulator/layout_state.h"

#include <algorithm>
#include <cstdio>

#include "simulator/event_log.h"

namespace sim {

LayoutState::LayoutState() = default;

const char* OutputName(uint8_t output) {
  if (output == kSwitchRed) return "red";
  if (output == kSwitchGreen) return "green";
  return "none";
}

void LayoutState::SetContact(int module, int contact, bool occupied) {
  const uint16_t bit = ContactBit(contact);
  if (occupied) {
    contacts_[module] |= bit;
    // A module latches a contact, so a train that passes between two reads is still seen once.
    latched_[module] |= bit;
  } else {
    contacts_[module] &= static_cast<uint16_t>(~bit);
  }
}

std::vector<uint8_t> LayoutState::ReadModules(int first, int count) {
  std::vector<uint8_t> answer;
  // A negative count reserves nothing instead of turning into a huge size_t; the loop then does
  // not run.
  answer.reserve(2 * static_cast<size_t>(std::max(count, 0)));
  for (int m = first; m < first + count; ++m) {
    const uint16_t word = ModuleWord(m);
    // Contact 1 alone gives the word 0x8000, which goes out as 0x80, 0x00.
    answer.push_back(static_cast<uint8_t>(word >> 8));
    answer.push_back(static_cast<uint8_t>(word & 0xFF));
    // Cleared only after the word was taken; a contact still occupied is reported again through
    // contacts_.
    if (resetMode) latched_[m] = 0;
  }
  return answer;
}

std::string LayoutState::ToJson(int64_t now) const {
  JsonLine top;
  top.Add("powered", powered).Add("silent", silent).Add("stopped", stopped).Add("resetMode", resetMode);
  top.Add("energisedAddress", energisedAddress);

  std::string solenoids = "[";
  for (int a = 1; a <= kSolenoidAddressMax; ++a) {
    const SolenoidState& s = solenoids_[a];
    if (s.switchCount == 0) continue;
    JsonLine o;
    o.Add("address", a).Add("output", OutputName(s.output)).Add("energised", s.energised);
    // The start time is told only while the output is energised: since 200 at now 950 gives ms
    // 750.
    if (s.energised) o.Add("since", s.since).Add("ms", now - s.since);
    o.Add("switches", s.switchCount);
    if (solenoids.size() > 1) solenoids += ',';
    solenoids += o.Text();
  }
  top.AddRaw("solenoids", solenoids + "]");

  std::string locos = "[";
  for (int a = 1; a <= kLocoAddressMax; ++a) {
    const LocoState& l = locos_[a];
    if (!l.seen) continue;
    JsonLine o;
    o.Add("address", a).Add("speed", l.speed).Add("light", l.light);
    o.Add("direction", l.reversed ? "reverse" : "forward");
    std::string f = "[";
    for (int i = 0; i < 4; ++i)
      f += std::string(i ? "," : "") + (l.functions[i] ? "true" : "false");
    o.AddRaw("functions", f + "]");
    if (locos.size() > 1) locos += ',';
    locos += o.Text();
  }
  top.AddRaw("locos", locos + "]");

  std::string occupied = "[";
  for (int m = 1; m <= kModuleCount; ++m) {
    for (int c = 1; c <= kContactsPerModule; ++c) {
      // Looks at contacts_ alone, so a contact that is merely latched is not listed, although the
      // next read still reports it.
      if (!Contact(m, c)) continue;
      if (occupied.size() > 1) occupied += ',';
      occupied += JsonQuote(std::to_string(m) + "." + std::to_string(c));
    }
  }
  top.AddRaw("occupied", occupied + "]");
  return top.Text();
}

}  // namespace sim
