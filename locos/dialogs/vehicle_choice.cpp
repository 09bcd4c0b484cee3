/*
 * Turns vehicle data into what the small vehicle dialogs show: trimmed names, a refusal message, a
 * lookup in the table of parameter forms, and a shortened title.
 */
#include "locos/dialogs/vehicle_choice.h"

#include <array>
#include <cstring>

#include "locos/model/vehicle.h"
#include "locos/model/vehicle_list.h"
#include "platform/codepages.h"
#include "platform/ui.h"

namespace morant {

// Row i of the result is list.At(i), so a chosen row serves as a list index; a blank name keeps
// its row as an empty string.
QStringList ChoiceNames(const VehicleList& list) {
  QStringList names;
  for (int i = 0; i < list.Count(); ++i)
    names.append(platform::OemToUnicode(list.At(i)->name).trimmed());
  return names;
}

bool MayCoupleChosen(const Vehicle& vehicle) {
  if (vehicle.ThrottleType() != ThrottleKind::FunctionCar) return true;
  platform::CurrentUi().MessageBox(QStringLiteral("Vorspann mit Funktionsmodellen nicht möglich!"),
                                   QStringLiteral("Lokwahl"), platform::MB_OK | platform::MB_ICONINFORMATION);
  return false;
}

// The table is static, so the returned pointer stays valid after the call; names must match in
// case too, and null finds nothing.
const ParameterForm* FormFor(const char* resource) {
  static constexpr std::array<ParameterForm, 4> kForms = {{
      {"LOKDELTA_PARAM", 143, true, false, false},
      {"LOK_PARAM", 142, true, true, false},
      {"FW_Param", 144, false, false, true},
      {"LOKI_Param", 146, true, true, true},
  }};
  for (const ParameterForm& form : kForms)
    if (resource != nullptr && std::strcmp(form.resource, resource) == 0) return &form;
  return nullptr;
}

QString IconChoiceTitle(const QString& name) {
  return QStringLiteral("Tachosymbol für Fahrzeug ") + name.left(16);
}

}  // namespace morant
