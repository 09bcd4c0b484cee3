/*
 * Builds the table the element palette is laid out from. Each entry pairs a group's number with a
 * function that makes its samples, followed by the layout values for its columns. The samples are
 * made only when that function is called, and each call hands the caller a fresh set to own. The
 * two templates cover families whose samples differ just in kind, or in kind and style.
 */
#include "diagrams/palettes/model/palette_groups.h"

#include "elements/feedback/switching_track.h"
#include "elements/solenoid/signals.h"
#include "elements/solenoid/turnouts.h"
#include "elements/solenoid/uncoupler.h"
#include "elements/textfield/text_field_types.h"
#include "elements/tracks/track.h"
#include "elements/turntables/digital_turntable.h"
#include "elements/turntables/transfer_table.h"
#include "elements/turntables/turntable_7186.h"

namespace taviro {
namespace {

using Samples = std::vector<std::unique_ptr<Element>>;
using Arrange = PaletteGroupSpec::Arrange;

// Both ends are included: Kinds<Track>(0, 5) makes six samples. The bounds are captured by value,
// so the returned function stays valid after this call ends.
template <class T>
std::function<Samples()> Kinds(int first, int last) {
  return [first, last] {
    Samples samples;
    for (int kind = first; kind <= last; ++kind)
      samples.push_back(std::make_unique<T>(nullptr, 0, 0, 20, static_cast<uint8_t>(kind)));
    return samples;
  };
}

// Kinds 0-3 in variant 0, then kinds 0-3 in variant 1.
template <class T>
std::function<Samples()> SignalKinds() {
  return [] {
    Samples samples;
    for (uint8_t style = 0; style < 2; ++style)
      for (uint8_t kind = 0; kind < 4; ++kind)
        samples.push_back(std::make_unique<T>(nullptr, 0, 0, 20, kind, style));
    return samples;
  };
}

// The 7186 turntable and the digital turntable, side by side.
Samples Turntables() {
  Samples samples;
  samples.push_back(std::make_unique<Turntable7186>(nullptr, 0, 0, 20, 0));
  samples.push_back(std::make_unique<DigitalTurntable>(nullptr, 0, 0, 20, 0));
  return samples;
}

}  // namespace

// The entries fill the fields by position, so group 14 must spell out the -1 for sharedColumnY to
// reach operable. Its perColumn of 1 puts the two turntables in two columns; group 15 with four
// samples and 2 per column also takes two. An entry's number must match its place in column order.
std::vector<PaletteGroupSpec> PaletteGroups() {
  // The speed field stands in the column of the group after it, the uncouplers'.
  return {
      {0, Kinds<Track>(0, 5), Arrange::Steps, 5},
      {1, Kinds<Track>(6, 13), Arrange::Steps, 5},
      {2, Kinds<SwitchingTrack>(0, 3), Arrange::Steps, 5},
      {3, Kinds<TwoWayTurnout>(0, 7), Arrange::Stacked, 5},
      {4, Kinds<ThreeWayTurnout>(0, 3), Arrange::Stacked, 5},
      {5, Kinds<DoubleSlip>(0, 3), Arrange::Stacked, 25},
      {6, Kinds<DoubleSlipTwoDrives>(0, 3), Arrange::Stacked, 25},
      {7, SignalKinds<TwoAspectSignal>(), Arrange::Stacked, 25},
      {8, SignalKinds<SlowSignal>(), Arrange::Stacked, 25},
      {9, SignalKinds<ThreeAspectSignal>(), Arrange::Stacked, 25},
      {10, SignalKinds<BlockingSignal>(), Arrange::Stacked, 25},
      {kSpeedFieldPaletteGroup, [] { return TextFieldPaletteSamples(kSpeedFieldPaletteGroup, nullptr, 0); },
       Arrange::Stacked, 5, 0, kSpeedFieldPaletteY},
      {12, Kinds<Uncoupler>(0, 3), Arrange::Steps, 5},
      {13, Kinds<Relay>(0, 1), Arrange::Stacked, 5},
      {14, Turntables, Arrange::Stacked, 5, 1, -1, false},
      {15, Kinds<TransferTable>(0, 3), Arrange::Stacked, 5, 2},
      {kTextFieldPaletteGroup, [] { return TextFieldPaletteSamples(kTextFieldPaletteGroup, nullptr, 0); },
       Arrange::Stacked, 5},
  };
}

}  // namespace taviro
