/*
 * Finds out how much memory is available, preferring the kernel's own estimate. AvailableMemory()
 * reads the text and ParseMemAvailable() picks out the figure; if either step fails, the system's
 * page counts are used instead.
 */
#include "libs/utility/memory_report.h"

#include <unistd.h>

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>

namespace haldo {

std::optional<uint64_t> ParseMemAvailable(std::string_view meminfo) {
  constexpr std::string_view kKey = "MemAvailable:";
  size_t pos = 0;
  while (pos < meminfo.size()) {
    size_t end = meminfo.find('\n', pos);
    if (end == std::string_view::npos) end = meminfo.size();
    std::string_view line = meminfo.substr(pos, end - pos);
    // May point one past the end after a last line without a line break; the loop condition then
    // ends the search.
    pos = end + 1;
    if (!line.starts_with(kKey)) continue;
    line.remove_prefix(kKey.size());
    size_t digits = line.find_first_not_of(' ');
    if (digits == std::string_view::npos) return std::nullopt;
    line.remove_prefix(digits);
    uint64_t value = 0;
    auto [rest, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (ec != std::errc() || rest == line.data()) return std::nullopt;
    std::string_view unit(rest, line.data() + line.size() - rest);
    // With only blanks left the search returns npos, and the minimum cuts the whole rest.
    unit.remove_prefix(std::min(unit.find_first_not_of(' '), unit.size()));
    if (unit.starts_with("kB")) {
      // Checked before multiplying, so the product cannot wrap: 2048 kB becomes 2097152.
      if (value > UINT64_MAX / 1024) return std::nullopt;
      value *= 1024;
    } else if (!unit.empty()) {
      return std::nullopt;  // a unit we do not know: better no figure than a wrong one
    }
    return value;
  }
  return std::nullopt;
}

uint64_t AvailableMemory() {
  std::ifstream in("/proc/meminfo");
  if (in) {
    std::ostringstream text;
    text << in.rdbuf();
    if (auto bytes = ParseMemAvailable(text.str())) return *bytes;
  }
  long pages = ::sysconf(_SC_AVPHYS_PAGES);
  long size = ::sysconf(_SC_PAGESIZE);
  // sysconf reports failure as -1; the caller then gets 0.
  if (pages < 0 || size < 0) return 0;
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(size);
}

}  // namespace haldo
