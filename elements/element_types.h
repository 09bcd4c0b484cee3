#pragma once
// The stream types of the element families, registered once per program so the
// diagram reader can make the right element from each record.
#include "platform/stream.h"

namespace taviro {

// Element (2600), Track (2601) and TrackElement (2602).
void RegisterElementTypes(platform::TypeRegistry& registry);

}  // namespace taviro
