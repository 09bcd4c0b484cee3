#pragma once
// The free-memory figure of SHOW_MEMAVAIL: the memory the kernel can give to new
// programs without swapping ("MemAvailable"), in bytes.
#include <cstdint>
#include <optional>
#include <string_view>

namespace haldo {

// The MemAvailable line of a /proc/meminfo text, converted to bytes.
std::optional<uint64_t> ParseMemAvailable(std::string_view meminfo);

// From /proc/meminfo; when that cannot be read, the free physical pages.
uint64_t AvailableMemory();

}  // namespace haldo
