/*
 * Fills a type registry with one factory per stream type, so the type found in a record can be
 * turned into a fresh, default-constructed element. The plain element, the track kinds and the
 * uncoupler are registered directly; turnouts, signals, text fields and turntables go through
 * their families' own functions, all into the same registry.
 */
#include "elements/element_types.h"

#include "elements/element.h"
#include "elements/feedback/switching_track.h"
#include "elements/solenoid/signals.h"
#include "elements/solenoid/turnout_types.h"
#include "elements/solenoid/uncoupler.h"
#include "elements/textfield/text_field_types.h"
#include "elements/tracks/track.h"
#include "elements/tracks/track_element.h"
#include "elements/turntables/turntable_base.h"

namespace taviro {

void RegisterElementTypes(platform::TypeRegistry& registry) {
  registry.Register(kElementStreamType, [] { return std::make_unique<Element>(); });
  registry.Register(kTrackStreamType, [] { return std::make_unique<Track>(); });
  registry.Register(kTrackElementStreamType, [] { return std::make_unique<TrackElement>(); });
  registry.Register(kSwitchingTrackStreamType, [] { return std::make_unique<SwitchingTrack>(); });
  // Pages and the clipboard hold turnouts too.
  RegisterTurnoutTypes(registry);
  RegisterSignalTypes(registry);
  RegisterTextFieldTypes(registry);
  registry.Register(kUncouplerStreamType, [] { return std::make_unique<Uncoupler>(); });
  RegisterTurntableTypes(registry);
}

}  // namespace taviro
