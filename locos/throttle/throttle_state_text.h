#pragma once
// The saved state of a throttle, one settings line per window:
// vehicle index, left, top, right, bottom (screen), partner index or -1, Icon|Window.
#include <optional>

#include <QString>

#include "platform/gdi.h"

namespace morant {

struct ThrottleSavedState {
  int vehicleIndex = 0;
  platform::Rect rect;
  int partnerIndex = -1;
  bool minimised = false;
  bool operator==(const ThrottleSavedState&) const = default;
};

QString FormatThrottleState(const ThrottleSavedState& state);
// Nothing when the text is not seven fields of six integers and "Icon" or "Window"
// (blanks around the fields are allowed, the word in any case).
std::optional<ThrottleSavedState> ParseThrottleState(const QString& text);

}  // namespace morant
