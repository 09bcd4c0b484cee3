/*
 * Connects the two field types to the stream registry, so that a stored type number can create an
 * empty object to read into, and builds their palette samples for a given group.
 */
#include "elements/textfield/text_field_types.h"

#include "elements/textfield/speed_field.h"
#include "elements/textfield/text_field.h"

namespace taviro {

void RegisterTextFieldTypes(platform::TypeRegistry& registry) {
  registry.Register(kTextFieldStreamType, [] { return std::make_unique<TextField>(); });
  registry.Register(kSpeedFieldStreamType, [] { return std::make_unique<SpeedField>(); });
}

std::vector<std::unique_ptr<Element>> TextFieldPaletteSamples(int group, ElementOwner* owner, int16_t x) {
  std::vector<std::unique_ptr<Element>> samples;
  if (group == kSpeedFieldPaletteGroup) {
    samples.push_back(std::make_unique<SpeedField>(owner, x, kSpeedFieldPaletteY, 20, 0));
  } else if (group == kTextFieldPaletteGroup) {
    int16_t y = 5;
    for (uint8_t kind = 0; kind < 4; ++kind) {
      auto sample = std::make_unique<TextField>(owner, x, y, 20, kind);
      // Uses the real height of the sample just made: if it is 20, the next one starts at 30.
      y = static_cast<int16_t>(y + sample->Height + 5);
      samples.push_back(std::move(sample));
    }
  }
  for (auto& sample : samples)
    sample->InPalette = 1;
  return samples;
}

}  // namespace taviro
