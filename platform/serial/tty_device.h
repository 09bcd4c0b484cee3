#pragma once
// A serial device under termios: opening it with the reason of a failure told in
// German, and applying the device control block to the line.
#include <linux/serial.h>

#include <string>

#include <QString>

#include "platform/serial/comm_types.h"
#include "platform/unique_fd.h"

namespace platform::comm {

struct TtyDevice {
  UniqueFd fd;
  bool modemLines = false;  // TIOCMGET works (not on a pty)
  bool counters = false;    // TIOCGICOUNT works
  serial_icounter_struct counts{};
};

// Opens device (mapped to portName) for the line: 0, or a negative IE_ code with
// hint saying what is wrong and what the user can do.
int OpenTtyDevice(const std::string& device, const std::string& portName, TtyDevice& tty, QString& hint);

// Raw 8-bit line with the speed, size, parity, stop bits and flow control of dcb,
// whose fields the caller has checked; DTR and RTS as dcb asks where the device has
// modem lines. 0 or a negative IE_ code.
int ApplyLineSettings(int fd, const DCB& dcb, bool modemLines);

}  // namespace platform::comm
