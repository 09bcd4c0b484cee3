#pragma once
// The throttles of the program: the open ones in the order they were opened, the
// one activated last, and the activation counter whose values order them by
// recency. The frame owns one; every throttle enters it on creation.
#include <cstdint>
#include <vector>

#include "platform/gdi.h"

namespace morant {

class ThrottleModel;

// The order of cursor up and down: by top, then left, then the vehicle's index
// (computed in 32 bits, as the saved positions are).
int32_t ThrottleSortKey(const platform::Rect& screen, int vehicleIndex);
// The index in keys of the throttle after (or before) keys[active], wrapping to the
// first (or last); -1 when active is no index.
int NeighbourThrottle(const std::vector<int32_t>& keys, int active, bool previous);

class ThrottleRegistry {
 public:
  void Add(ThrottleModel* throttle);
  // Also clears the active throttle when it is this one.
  void Remove(ThrottleModel* throttle);
  const std::vector<ThrottleModel*>& Open() const { return open_; }

  ThrottleModel* Active() const { return active_; }
  void SetActive(ThrottleModel* throttle) { active_ = throttle; }
  uint32_t Counter() const { return counter_; }
  uint32_t NextSerial() { return ++counter_; }

 private:
  std::vector<ThrottleModel*> open_;
  ThrottleModel* active_ = nullptr;
  uint32_t counter_ = 0;
};

}  // namespace morant
