#pragma once
// The send queue: one entry per step a vehicle still has to send, served one step
// per timer tick so that the 2400-baud interface gets one command at a time.
//
// The queue does not own the vehicles, but a vehicle that is destroyed leaves
// every live queue at once, so no entry can outlive its vehicle.
#include <cstddef>
#include <cstdint>
#include <deque>

#include "shared/link/link_outputs.h"

namespace morant {

using comlink::DriveOutput;  // the interface link, or a recorder in tests
class Vehicle;

class SendQueue {
 public:
  SendQueue();
  ~SendQueue();
  SendQueue(const SendQueue&) = delete;
  SendQueue& operator=(const SendQueue&) = delete;

  void Append(Vehicle* vehicle);
  void InsertAtHead(Vehicle* vehicle);
  // Removes every entry of the vehicle.
  void RemoveAll(const Vehicle* vehicle);
  void Clear();

  // One timer tick: unless the output is busy or stopped, the first entry whose
  // vehicle is due takes its step and leaves the queue. Entries of vehicles not
  // yet due keep their places. Returns whether a step was taken.
  bool Serve(DriveOutput& out, uint32_t now);

  int Size() const { return static_cast<int>(entries_.size()); }
  bool IsEmpty() const { return entries_.empty(); }
  // The vehicle of an entry, 0 = head.
  Vehicle* At(int index) const { return entries_[static_cast<std::size_t>(index)].vehicle; }
  int CountOf(const Vehicle* vehicle) const;

  // Called by the destructor of every vehicle.
  static void VehicleGone(const Vehicle* vehicle);

 private:
  struct Entry {
    Vehicle* vehicle;
    uint64_t serial;  // finds the served entry again after the step
  };
  std::deque<Entry> entries_;
  uint64_t nextSerial_ = 1;
};

}  // namespace morant
