#include "locos/model/send_queue.h"

#include <algorithm>
#include <vector>

#include "locos/model/vehicle.h"
#include "shared/link/link_outputs.h"

namespace morant {
namespace {

// Single-threaded like the rest of the program: the list of live queues needs no lock.
std::vector<SendQueue*>& LiveQueues() {
  static std::vector<SendQueue*> queues;
  return queues;
}

}  // namespace

SendQueue::SendQueue() {
  LiveQueues().push_back(this);
}

SendQueue::~SendQueue() {
  std::erase(LiveQueues(), this);
}

void SendQueue::Append(Vehicle* vehicle) {
  entries_.push_back({vehicle, nextSerial_++});
}

void SendQueue::InsertAtHead(Vehicle* vehicle) {
  entries_.push_front({vehicle, nextSerial_++});
}

void SendQueue::RemoveAll(const Vehicle* vehicle) {
  std::erase_if(entries_, [vehicle](const Entry& e) { return e.vehicle == vehicle; });
}

void SendQueue::Clear() {
  entries_.clear();
}

int SendQueue::CountOf(const Vehicle* vehicle) const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                        [vehicle](const Entry& e) { return e.vehicle == vehicle; }));
}

bool SendQueue::Serve(DriveOutput& out, uint32_t now) {
  if (out.Busy() || out.StopActive()) return false;
  for (const Entry& entry : entries_) {
    if (entry.vehicle == nullptr || !entry.vehicle->IsDue(now)) continue;
    const uint64_t serial = entry.serial;
    // The step may wait (a pause, an error box) and meanwhile the queue may be
    // emptied or changed: find the entry again by its serial afterwards.
    entry.vehicle->Step(out);
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [serial](const Entry& e) { return e.serial == serial; });
    if (it != entries_.end()) entries_.erase(it);
    return true;
  }
  return false;
}

void SendQueue::VehicleGone(const Vehicle* vehicle) {
  for (SendQueue* queue : LiveQueues())
    queue->RemoveAll(vehicle);
}

}  // namespace morant
