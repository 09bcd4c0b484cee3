#pragma once
// All vehicles of the loaded vehicle file, in file order, and what the program does
// with all of them at once: emergency stop, continue, and the last command at exit.
#include <memory>
#include <vector>

#include "locos/model/vehicle.h"
#include "shared/link/link_outputs.h"

namespace morant {

using comlink::DriveOutput;  // the interface link, or a recorder in tests
class SendQueue;

class VehicleList {
 public:
  VehicleList() { vehicles_.reserve(20); }
  VehicleList(const VehicleList&) = delete;
  VehicleList& operator=(const VehicleList&) = delete;

  int Count() const { return static_cast<int>(vehicles_.size()); }
  bool IsEmpty() const { return vehicles_.empty(); }
  Vehicle* At(int index) const { return vehicles_[static_cast<size_t>(index)].get(); }
  int IndexOf(const Vehicle* vehicle) const;

  void Append(std::unique_ptr<Vehicle> vehicle);
  void Insert(int index, std::unique_ptr<Vehicle> vehicle);
  // Deletes the vehicle at index (its queue entries go with it).
  void Delete(int index);
  void Move(int from, int to);
  void Clear();
  // Exchanges the vehicles (and modified flags) of two lists.
  void Swap(VehicleList& other);

  // Modified when its own flag or any vehicle's flag is set.
  bool IsModified() const;
  void SetModified(bool modified) { modified_ = modified; }
  void ClearVehicleFlags();

 private:
  std::vector<std::unique_ptr<Vehicle>> vehicles_;
  bool modified_ = false;
};

// The emergency stop: Stop to the interface, the queue emptied, every vehicle told
// (target speeds stay).
void EmergencyStopAll(VehicleList& list, SendQueue& queue, DriveOutput& out);
// Continue: every vehicle resumes, then Go; the locos ramp back up.
void ContinueAll(VehicleList& list, SendQueue& queue, DriveOutput& out);
// Every vehicle sends its stored state (after loading).
void SendStateAll(VehicleList& list, SendQueue& queue);
// The lowest address 1 to 80 that no vehicle uses; 0 when all are taken.
int FreeAddress(const VehicleList& list);
// At exit: the queue emptied and speed 0 sent to a free address.
void ShutDown(const VehicleList& list, SendQueue& queue, DriveOutput& out);

}  // namespace morant
