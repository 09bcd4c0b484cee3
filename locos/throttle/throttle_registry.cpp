/*
 * Turns window positions into integer keys, finds the neighbour of one key in an unsorted list,
 * and keeps the open throttles together with the active one. The registry only stores and compares
 * pointers; it neither dereferences nor deletes them.
 */
#include "locos/throttle/throttle_registry.h"

#include <algorithm>

namespace morant {

int32_t ThrottleSortKey(const platform::Rect& screen, int vehicleIndex) {
  // Wrapping like the 32-bit original rather than overflowing.
  const uint32_t key = static_cast<uint32_t>(screen.top) * 100000u +
                       static_cast<uint32_t>(screen.left) * 100u + static_cast<uint32_t>(vehicleIndex);
  // Top 2, left 30 and index 4 give 200000 + 3000 + 4 = 203004.
  return static_cast<int32_t>(key);
}

int NeighbourThrottle(const std::vector<int32_t>& keys, int active, bool previous) {
  if (active < 0 || active >= static_cast<int>(keys.size())) return -1;
  const int32_t own = keys[static_cast<size_t>(active)];
  int best = -1;
  int extreme = -1;
  // One pass suffices without sorting. Going forward from 30 in the keys 30, 10, 20, nothing is
  // larger, so best stays -1 and extreme, index 1, supplies the wrap.
  for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
    const int32_t k = keys[static_cast<size_t>(i)];
    if (previous) {
      if (k < own && (best < 0 || k > keys[static_cast<size_t>(best)])) best = i;
      if (extreme < 0 || k > keys[static_cast<size_t>(extreme)]) extreme = i;
    } else {
      if (k > own && (best < 0 || k < keys[static_cast<size_t>(best)])) best = i;
      if (extreme < 0 || k < keys[static_cast<size_t>(extreme)]) extreme = i;
    }
  }
  return best >= 0 ? best : extreme;
}

void ThrottleRegistry::Add(ThrottleModel* throttle) {
  if (std::find(open_.begin(), open_.end(), throttle) == open_.end()) open_.push_back(throttle);
}

void ThrottleRegistry::Remove(ThrottleModel* throttle) {
  open_.erase(std::remove(open_.begin(), open_.end(), throttle), open_.end());
  if (active_ == throttle) active_ = nullptr;
}

}  // namespace morant
