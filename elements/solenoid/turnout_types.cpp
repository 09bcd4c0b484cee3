/*
 * Ties each turnout class's stream type to a factory that makes a default-built object; the
 * object's own Read then fills it and puts positions outside the range right.
 */
#include "elements/solenoid/turnout_types.h"

#include "elements/solenoid/turnouts.h"

namespace taviro {

void RegisterTurnoutTypes(platform::TypeRegistry& registry) {
  registry.Register(kTwoWayTurnoutStreamType, [] { return std::make_unique<TwoWayTurnout>(); });
  registry.Register(kThreeWayTurnoutStreamType, [] { return std::make_unique<ThreeWayTurnout>(); });
  registry.Register(kDoubleSlipStreamType, [] { return std::make_unique<DoubleSlip>(); });
  registry.Register(kDoubleSlipTwoDrivesStreamType, [] { return std::make_unique<DoubleSlipTwoDrives>(); });
}

}  // namespace taviro
