#pragma once
// Line speeds: the texts they are written as, and the termios constants.
#include <termios.h>

#include <cstdint>
#include <string>

namespace platform::comm {

// A speed in digits, also abbreviated to two digits as the MODE command wrote
// them ("24" for 2400, "19" for 19200); 0 for anything else.
uint32_t ParseBaud(const std::string& text);
// The termios constant of a speed the driver offers; false for any other.
bool BaudToSpeed(uint32_t baud, speed_t& speed);

}  // namespace platform::comm
