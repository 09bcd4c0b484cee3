#pragma once
// What the programs' models send through and read from: the interface link
// implements all three, tests use recorders. The models hold a pointer or reference
// to the one they need and never link the interface library itself.
#include <cstdint>

namespace comlink {

// The loco control's vehicles. Every command is a value byte followed by the address byte.
class DriveOutput {
 public:
  virtual ~DriveOutput() = default;
  // Sends value, then address mod 256. A failed send is the link's business (it
  // retries or lets the user ignore it); for the vehicle the command went out.
  virtual void SendDriveCommand(uint8_t value, uint16_t address) = 0;
  // The global Stop and Go; Go waits the configured Go delay.
  virtual void SendStop() = 0;
  virtual void SendGo() = 0;
  // While busy (an operation is under way) or during the emergency stop the send
  // queue is not served.
  virtual bool Busy() const = 0;
  virtual bool StopActive() const = 0;
};

// The signal box's switch queue.
class SwitchOutput {
 public:
  virtual ~SwitchOutput() = default;
  // Sends the command byte and the address; the link sends only for 1..256 and then
  // records the byte as energised.
  virtual void SendSwitchCommand(uint8_t command, uint16_t address) = 0;
  // Sends the switch-off byte; nothing is energised afterwards.
  virtual void SendSwitchOff() = 0;
  // The command byte now energised on the interface, 0 for none.
  virtual uint8_t Energised() const = 0;
  // The emergency stop holds: nothing more is switched until Go. It can begin
  // while the queue pauses between a switch-off and its next command.
  virtual bool StopActive() const { return false; }
  // An operation is under way on the line: an output held by hand is not started.
  virtual bool Busy() const { return false; }
};

// The signal box's feedback registry.
class FeedbackSource {
 public:
  virtual ~FeedbackSource() = default;
  // Reads the words of modules 1..n into words[0..n-1]; false when the answer failed.
  virtual bool RequestFeedback(uint8_t n, uint16_t* words) = 0;
  // The number of modules the registry reads (the feedback lamp follows it).
  virtual void SetModuleCount(uint8_t count) = 0;
};

}  // namespace comlink
