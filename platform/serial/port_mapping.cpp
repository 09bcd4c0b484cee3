/*
 * Translates between the text of a [ports] entry and a device with an optional speed. Two readers
 * share the form "DEVICE,BAUD" but differ in strictness: MappingForPort falls back to a default or
 * drops a bad speed, while ParsePortMapping refuses the whole text. SetPortMapping writes through
 * MappingText in the form MappingForPort reads. No mapping is kept here, so each lookup asks the
 * profile again.
 */
#include "platform/serial/port_mapping.h"

#include <algorithm>
#include <cctype>

#include <QDir>
#include <QFile>

#include "platform/profile.h"
#include "platform/serial/line_speed.h"
#include "platform/serial/port_names.h"

namespace platform {

using comm::BaudToSpeed;
using comm::IsTcp;
using comm::ParseBaud;
using comm::PortIndex;
using comm::Trim;

std::string DeviceForPort(const std::string& portName) {
  return MappingForPort(portName).device;
}

PortMapping MappingForPort(const std::string& portName) {
  const int index = PortIndex(portName);
  if (index < 0) return {};
  const std::string name = "COM" + std::to_string(index + 1);
  QString value = GetProfileString("ports", QString::fromStdString(name + ":"), QString(), 256).trimmed();
  // The key with the colon wins; the plain "COM1" is asked for only when "COM1:" is missing or
  // blank.
  if (value.isEmpty())
    value = GetProfileString("ports", QString::fromStdString(name), QString(), 256).trimmed();
  const std::string text = QFile::encodeName(value).toStdString();
  PortMapping mapping;
  const size_t comma = text.find(',');
  std::string device = Trim(text.substr(0, comma));
  // A Windows-style entry ("9600,n,8,1") names no device: keep the default.
  const bool onlyDigits = std::all_of(device.begin(), device.end(),
                                      [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
  // "9600,n,8,1" is cut at its first comma to "9600", all digits, so COM2 (index 1) gets
  // /dev/ttyS1 and the speed is not taken over.
  if (device.empty() || onlyDigits) {
    mapping.device = "/dev/ttyS" + std::to_string(index);
    return mapping;
  }
  // A bare name is taken as relative to /dev: "ttyUSB0" becomes "/dev/ttyUSB0".
  mapping.device = IsTcp(device) || device.front() == '/' ? device : "/dev/" + device;
  if (comma != std::string::npos) {
    const uint32_t baud = ParseBaud(Trim(text.substr(comma + 1)));
    speed_t speed;
    // An unknown speed leaves baudRate at 0, and the device still counts.
    if (baud != 0 && BaudToSpeed(baud, speed)) mapping.baudRate = baud;
  }
  return mapping;
}

std::string MappingText(const PortMapping& mapping) {
  return mapping.baudRate == 0 ? mapping.device : mapping.device + "," + std::to_string(mapping.baudRate);
}

bool ParsePortMapping(const std::string& text, PortMapping& mapping) {
  // The cast keeps bytes above 0x7F, as in UTF-8 names, from turning negative and passing for
  // control characters.
  if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
    return false;
  const size_t comma = text.find(',');
  const std::string device = Trim(text.substr(0, comma));
  PortMapping parsed;
  if (IsTcp(device)) {
    const size_t colon = device.rfind(':');
    // The prefix's own colon is at index 3, so "tcp:host" (3) and "tcp::23" (4, no host) fail,
    // while "tcp:h:23" (5) passes.
    if (colon <= 4 || colon + 1 >= device.size()) return false;
    const std::string port = device.substr(colon + 1);
    if (!std::all_of(port.begin(), port.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
      return false;
  } else if (device.empty() || device.front() != '/') {
    return false;
  }
  parsed.device = device;
  if (comma != std::string::npos) {
    const std::string speedText = Trim(text.substr(comma + 1));
    speed_t speed;
    parsed.baudRate = ParseBaud(speedText);
    if (speedText.find(',') != std::string::npos || parsed.baudRate == 0 ||
        !BaudToSpeed(parsed.baudRate, speed))
      return false;
    // 2400 is stored as 0, the interface's own speed, so MappingText leaves the suffix off.
    if (parsed.baudRate == 2400) parsed.baudRate = 0;
  }
  // The caller's mapping is assigned only here, so a refused text leaves it as it was.
  mapping = parsed;
  return true;
}

bool SetPortMapping(const std::string& portName, const PortMapping& mapping) {
  const int index = PortIndex(portName);
  if (index < 0) return false;
  const QString key = QStringLiteral("COM%1:").arg(index + 1);
  return WriteProfileString(QStringLiteral("ports"), key, QFile::decodeName(MappingText(mapping).c_str()));
}

std::vector<std::string> DetectSerialDevices() {
  std::vector<std::string> devices;
  const auto add = [&](const QString& folder, const QStringList& patterns) {
    QDir dir(folder);
    // QDir::System is what brings device nodes into the list; QDir::Files alone covers regular
    // files.
    QStringList names =
        dir.entryList(patterns, QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names)
      devices.push_back(QFile::encodeName(dir.filePath(name)).toStdString());
  };
  // An adapter can turn up twice, by its by-id link and as ttyUSB0; the entries are not merged.
  add(QStringLiteral("/dev/serial/by-id"), {QStringLiteral("*")});
  add(QStringLiteral("/dev"), {QStringLiteral("ttyUSB*")});
  add(QStringLiteral("/dev"), {QStringLiteral("ttyACM*")});
  return devices;
}

}  // namespace platform
