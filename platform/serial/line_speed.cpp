/*
 * Converts a speed in two steps: ParseBaud turns text into a number, and BaudToSpeed looks that
 * number up among the supported rates. ParseBaud does not judge whether a rate is supported, so
 * its result needs the second step before it is used on a line. Its 0 for bad text is absent from
 * the table and so fails there too.
 */
#include "platform/serial/line_speed.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace platform::comm {

uint32_t ParseBaud(const std::string& text) {
  // Digits only: a sign, blank or decimal point yields 0, and std::stoul below cannot throw for
  // lack of a number.
  if (text.empty() || !std::all_of(text.begin(), text.end(),
                                   [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
    return 0;
  // Seven digits reach at most 9999999, which fits uint32_t and keeps std::stoul from overflowing.
  if (text.size() > 7) return 0;
  uint32_t value = static_cast<uint32_t>(std::stoul(text));
  static constexpr std::array<std::pair<uint32_t, uint32_t>, 9> shortForms{{{11, 110},
                                                                            {15, 150},
                                                                            {30, 300},
                                                                            {60, 600},
                                                                            {12, 1200},
                                                                            {24, 2400},
                                                                            {48, 4800},
                                                                            {96, 9600},
                                                                            {19, 19200}}};
  // Compares the number, not the text, so "024" also gives 2400. Other values pass through
  // unchanged: "300" stays 300, and "56" stays 56 for BaudToSpeed to refuse.
  for (const auto& [abbr, baud] : shortForms) {
    if (value == abbr) return baud;
  }
  return value;
}

bool BaudToSpeed(uint32_t baud, speed_t& speed) {
  static constexpr std::array<std::pair<uint32_t, speed_t>, 12> table{{{110, B110},
                                                                       {150, B150},
                                                                       {300, B300},
                                                                       {600, B600},
                                                                       {1200, B1200},
                                                                       {2400, B2400},
                                                                       {4800, B4800},
                                                                       {9600, B9600},
                                                                       {19200, B19200},
                                                                       {38400, B38400},
                                                                       {57600, B57600},
                                                                       {115200, B115200}}};
  // An exact match is needed, with no rounding to a near rate; on failure speed is left
  // unassigned.
  for (const auto& [b, s] : table) {
    if (b == baud) {
      speed = s;
      return true;
    }
  }
  return false;
}

}  // namespace platform::comm
