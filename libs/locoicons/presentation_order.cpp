#include "libs/locoicons/presentation_order.h"

#include <array>
#include <utility>

namespace piktora {
namespace {

// Only the positions that show another icon than their own number are listed;
// each moved icon takes the place left by another, so the order stays a
// permutation.
constexpr std::array<std::pair<int, const char*>, 7> kStrings = {{
    {3, "PIKTORA104"},
    {4, "PIKTORA141"},
    {8, "PIKTORA067"},
    {19, "PIKTORA008"},
    {67, "PIKTORA019"},
    {104, "PIKTORA003"},
    {141, "PIKTORA004"},
}};

}  // namespace

const char* PositionString(int position) {
  for (const auto& [pos, name] : kStrings) {
    if (pos == position) return name;
  }
  return nullptr;
}

}  // namespace piktora
