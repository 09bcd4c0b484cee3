#pragma once
// The stream types of the text and speed-measurement fields.
#include <memory>
#include <vector>

#include "platform/stream.h"

namespace taviro {

class Element;
class ElementOwner;

// TextField (2660) and SpeedField (2661).
void RegisterTextFieldTypes(platform::TypeRegistry& registry);

// The element palette's groups of this family: the speed-measurement field in group
// 11 (one sample, 135 pixels down the column of group 12) and the four writing
// directions of the text field in group 16.
inline constexpr int kSpeedFieldPaletteGroup = 11;
inline constexpr int kTextFieldPaletteGroup = 16;
inline constexpr int16_t kSpeedFieldPaletteY = 135;

// The samples of a palette group at grid 20, marked as palette samples, standing one
// below the other with 5 pixels between them from y = 5 at x; empty for a group that
// is not this family's.
std::vector<std::unique_ptr<Element>> TextFieldPaletteSamples(int group, ElementOwner* owner, int16_t x);

}  // namespace taviro
