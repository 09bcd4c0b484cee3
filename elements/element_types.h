#pragma once
// The stream types of the element families, registered once per program so the
// diagram reader can make the right element from each record.
#include "platform/stream.h"

namespace taviro {

// Element (2600), Track (2601), TrackElement (2602) and SwitchingTrack (2603).
void RegisterElementTypes(platform::TypeRegistry& registry);

}  // namespace taviro
