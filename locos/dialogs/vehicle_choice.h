#pragma once
// The rules of the small vehicle dialogs without their windows: the names of the
// vehicle choice, its double-heading refusal, and which fields each parameter
// dialog of the four decoder kinds has.
#include <cstdint>

#include <QString>
#include <QStringList>

namespace morant {

class Vehicle;
class VehicleList;

// The choice's list: every name in list order, without its blanks, in Unicode.
QStringList ChoiceNames(const VehicleList& list);
// The double-heading button with this vehicle chosen: a function car is refused
// with its message (the dialog stays open).
bool MayCoupleChosen(const Vehicle& vehicle);

// The help contexts of the vehicle dialogs.
namespace vehicle_help {
inline constexpr uint32_t kChoice = 250;
inline constexpr uint32_t kList = 135;
inline constexpr uint32_t kIconChoice = 451;
inline constexpr uint32_t kFile = 117;
}  // namespace vehicle_help

// What a parameter dialog shows, by its resource name.
struct ParameterForm {
  const char* resource = "";
  uint32_t helpContext = 0;
  bool acceleration = false;  // 620
  bool auxFunction = false;   // 610, 611/612, 621/622
  bool functions = false;     // 631-634, 641-644/651-654
};
// The form of "LOKDELTA_PARAM", "LOK_PARAM", "FW_Param" or "LOKI_Param"; null for others.
const ParameterForm* FormFor(const char* resource);

// The title of the icon choice for a vehicle named in a parameter dialog.
QString IconChoiceTitle(const QString& name);

}  // namespace morant
