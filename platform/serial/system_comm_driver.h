#pragma once
// The driver of the real programs: termios for a serial device, a socket for
// "tcp:HOST:PORT".
//
// The owner of a port is named by a UUCP lock file "LCK..<device>" holding its PID
// as ten ASCII characters and a newline, in /var/lock, or in $XDG_RUNTIME_DIR (then
// /tmp) when /var/lock is not writable; TAVIRO_LOCK_DIR names another folder. A lock
// whose process is gone is taken over. The second program of the suite opens the
// device too and gets IE_OPEN; while it keeps the port open it becomes the owner on
// its next OpenComm once the first program has closed.
#include <memory>

#include "platform/serial/comm_driver.h"

namespace platform {

std::unique_ptr<CommDriver> CreateSystemCommDriver();

}  // namespace platform
