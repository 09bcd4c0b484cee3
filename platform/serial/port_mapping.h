#pragma once
// Which device stands behind COM1..COM4: WIN.INI [ports], and the devices of this machine.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The device a port name is mapped to through WIN.INI [ports] ("COM1" -> "/dev/ttyS0").
std::string DeviceForPort(const std::string& portName);

// One entry of WIN.INI [ports]: "COM1:=/dev/ttyUSB0", or with the line speed for a
// command station that speaks the same protocol faster, "COM1:=/dev/ttyUSB0,19200".
struct PortMapping {
  std::string device;     // a path, or "tcp:HOST:PORT"
  uint32_t baudRate = 0;  // 0: the interface's own 2400
};
// The mapping of COM1..COM4; an entry without a device of its own (empty, or the
// Windows form "9600,n,8,1") gives the default /dev/ttyS0../dev/ttyS3.
PortMapping MappingForPort(const std::string& portName);
// The text of a mapping as it stands in WIN.INI.
std::string MappingText(const PortMapping& mapping);
// Reads a mapping typed by the user: a path below /dev (or any absolute path) or
// "tcp:HOST:PORT", optionally followed by ",BAUD". False for anything else (control
// characters, a second comma, an unknown speed).
bool ParsePortMapping(const std::string& text, PortMapping& mapping);
// Writes the mapping of COM1..COM4 to WIN.INI [ports]; false when it cannot be written.
bool SetPortMapping(const std::string& portName, const PortMapping& mapping);
// The serial devices of this machine, the names that survive re-plugging first:
// /dev/serial/by-id/..., then /dev/ttyUSB*, /dev/ttyACM*.
std::vector<std::string> DetectSerialDevices();

}  // namespace platform
