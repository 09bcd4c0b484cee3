#pragma once
// Where the vehicles' commands go: the interface link implements this; tests use a
// recorder. Every command is a value byte followed by the address byte.
#include <cstdint>

namespace morant {

class DriveOutput {
 public:
  virtual ~DriveOutput() = default;
  // Sends value, then address mod 256. A failed send is the link's business (it
  // retries or lets the user ignore it); for the vehicle the command went out.
  virtual void SendDriveCommand(uint8_t value, uint16_t address) = 0;
  // The global Stop (0x61) and Go (0x60); Go waits the configured Go delay.
  virtual void SendStop() = 0;
  virtual void SendGo() = 0;
  // While busy (an operation is under way) or during the emergency stop the send
  // queue is not served.
  virtual bool IsBusy() const = 0;
  virtual bool IsStopActive() const = 0;
};

}  // namespace morant
