#pragma once
// The stream types of the turnouts (2612 to 2615), registered once per program so
// the diagram reader can make the right turnout from each record.
#include "platform/stream.h"

namespace taviro {

void RegisterTurnoutTypes(platform::TypeRegistry& registry);

}  // namespace taviro
