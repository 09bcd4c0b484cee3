#pragma once
// What a throttle needs from the frame that holds it: the program-wide settings
// and modes, the send queue and vehicle list, and the few things only the frame
// can do (activate another throttle, open or close one, run a dialog).
#include <QString>

namespace morant {

class SendQueue;
class ThrottleModel;
class ThrottleRegistry;
class Vehicle;
class VehicleList;

class ThrottleHost {
 public:
  virtual ~ThrottleHost() = default;

  virtual SendQueue& Queue() = 0;
  virtual const VehicleList& Vehicles() const = 0;
  virtual ThrottleRegistry& Registry() = 0;

  // "Mausfunktionen bei inaktiven Tachos zulassen".
  virtual bool FirstClick() const = 0;
  virtual bool LowScreen() const = 0;
  // The emergency stop holds, from this program or the other one, until it is lifted.
  virtual bool StopActive() const = 0;

  virtual bool HelpMode() const = 0;
  virtual void EndHelpMode() = 0;
  virtual QString HelpFile() const = 0;

  // Brings the throttle's window to the front and activates it.
  virtual void ActivateThrottle(ThrottleModel& throttle) = 0;
  // Closes the throttle's window (its model is destroyed with it).
  virtual void CloseThrottle(ThrottleModel& throttle) = 0;
  // Opens (creates and shows) a throttle for the vehicle with its top left corner at
  // (x, y) in the frame's client coordinates.
  virtual void OpenThrottleAt(Vehicle& vehicle, int x, int y) = 0;
  // The vehicle's parameter dialog ("&Fahrzeugparameter ...").
  virtual void EditParameters(Vehicle& vehicle) = 0;
  // 0: disable "&Fahrzeugparameter ..."; 1: enable it; 2: enable it only when some
  // throttle is not minimised.
  virtual void MenuState(int state) = 0;
};

}  // namespace morant
