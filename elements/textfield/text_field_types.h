#pragma once
// The stream types of the text and speed-measurement fields.
#include "platform/stream.h"

namespace taviro {

// TextField (2660) and SpeedField (2661).
void RegisterTextFieldTypes(platform::TypeRegistry& registry);

}  // namespace taviro
