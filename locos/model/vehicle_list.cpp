/*
 * Keeps the vehicles in one owning vector, whose order is the file order, and runs the operations
 * that touch all of them. Edits set the list's own modified flag, which counts together with the
 * flags of the vehicles. The free functions join the list with the send queue and the direct
 * output: stop, go and the last drive command bypass the queue, while the vehicles put their own
 * commands into it.
 */
#include "locos/model/vehicle_list.h"

#include <algorithm>
#include <array>

#include "locos/model/send_queue.h"
#include "shared/link/link_outputs.h"

namespace morant {

int VehicleList::IndexOf(const Vehicle* vehicle) const {
  for (int i = 0; i < Count(); ++i) {
    if (vehicles_[static_cast<size_t>(i)].get() == vehicle) return i;
  }
  return -1;
}

void VehicleList::Append(std::unique_ptr<Vehicle> vehicle) {
  if (vehicle == nullptr) return;
  vehicles_.push_back(std::move(vehicle));
  modified_ = true;
}

void VehicleList::Insert(int index, std::unique_ptr<Vehicle> vehicle) {
  if (vehicle == nullptr) return;
  // An index outside the list is pulled to the nearest end: 99 in a list of 3 appends.
  index = std::clamp(index, 0, Count());
  vehicles_.insert(vehicles_.begin() + index, std::move(vehicle));
  modified_ = true;
}

void VehicleList::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  vehicles_.erase(vehicles_.begin() + index);
  modified_ = true;
}

void VehicleList::Move(int from, int to) {
  if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to) return;
  auto vehicle = std::move(vehicles_[static_cast<size_t>(from)]);
  vehicles_.erase(vehicles_.begin() + from);
  // The target counts after the removal: in A B C, moving 0 to 2 gives B C A.
  vehicles_.insert(vehicles_.begin() + to, std::move(vehicle));
  modified_ = true;
}

void VehicleList::Clear() {
  if (!vehicles_.empty()) modified_ = true;
  vehicles_.clear();
}

void VehicleList::Swap(VehicleList& other) {
  vehicles_.swap(other.vehicles_);
  std::swap(modified_, other.modified_);
}

bool VehicleList::IsModified() const {
  return modified_ ||
         std::any_of(vehicles_.begin(), vehicles_.end(), [](const auto& v) { return v->modified; });
}

void VehicleList::ClearVehicleFlags() {
  for (auto& v : vehicles_)
    v->modified = false;
}

void EmergencyStopAll(VehicleList& list, SendQueue& queue, DriveOutput& out) {
  out.SendStop();
  // Emptied before the vehicles are told, so that whatever they queue now is kept.
  queue.Clear();
  for (int i = 0; i < list.Count(); ++i)
    list.At(i)->EmergencyStop(queue);
}

void ContinueAll(VehicleList& list, SendQueue& queue, DriveOutput& out) {
  for (int i = 0; i < list.Count(); ++i)
    list.At(i)->Resume(queue);
  out.SendGo();
}

void SendStateAll(VehicleList& list, SendQueue& queue) {
  for (int i = 0; i < list.Count(); ++i)
    list.At(i)->SendState(queue);
}

int FreeAddress(const VehicleList& list) {
  // Indexed by the address itself, so entry 0 stays unused.
  std::array<bool, 81> used = {};
  for (int i = 0; i < list.Count(); ++i) {
    const int a = list.At(i)->address;
    if (a >= 1 && a <= 80) used[static_cast<size_t>(a)] = true;
  }
  for (int a = 1; a <= 80; ++a) {
    if (!used[static_cast<size_t>(a)]) return a;
  }
  return 0;
}

void ShutDown(const VehicleList& list, SendQueue& queue, DriveOutput& out) {
  queue.Clear();
  const int address = FreeAddress(list);
  if (address != 0) out.SendDriveCommand(0, static_cast<uint16_t>(address));
}

}  // namespace morant
