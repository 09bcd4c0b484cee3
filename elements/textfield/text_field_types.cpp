#include "elements/textfield/text_field_types.h"

#include "elements/textfield/speed_field.h"
#include "elements/textfield/text_field.h"

namespace taviro {

void RegisterTextFieldTypes(platform::TypeRegistry& registry) {
  registry.Register(kTextFieldStreamType, [] { return std::make_unique<TextField>(); });
  registry.Register(kSpeedFieldStreamType, [] { return std::make_unique<SpeedField>(); });
}

}  // namespace taviro
