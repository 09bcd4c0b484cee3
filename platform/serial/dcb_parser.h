#pragma once
// Reading the settings text of a port ("COM2,2400,n,8,2") into a device control block.
#include <string>

#include "platform/serial/comm_types.h"

namespace platform {

// Fills dcb from "COM2,2400,n,8,2" (also "COM2:2400,n,8,2"). Returns 0 or a negative
// IE_ code when the text does not parse.
int BuildCommDCB(const std::string& settings, DCB& dcb);

}  // namespace platform
