#pragma once
// A port that is a network endpoint ("tcp:HOST:PORT", "tcp:[v6]:PORT"), as a
// serial-to-network server offers the line: the same byte stream over a socket.
#include <string>

#include <QString>

#include "platform/unique_fd.h"

namespace platform::comm {

// Connects to the endpoint within a few seconds while the event loop runs:
// 0 with socket set (non-blocking, no Nagle delay, keep-alive), or a negative
// IE_ code with hint saying what is wrong.
int ConnectTcp(const std::string& device, UniqueFd& socket, QString& hint);

}  // namespace platform::comm
