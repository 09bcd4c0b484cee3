/*
 * Reduces port names to one spelling before comparing them, so case and surrounding blanks do not
 * matter.
 */
#include "platform/serial/port_names.h"

#include <cctype>

namespace platform::comm {

std::string Upper(std::string s) {
  for (char& c : s)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

int PortIndex(const std::string& name) {
  std::string n = Upper(Trim(name));
  // One colon goes, after trimming: " com2: " gives 1, but "COM1 :" keeps its inner blank and
  // gives -1.
  if (!n.empty() && n.back() == ':') n.pop_back();
  if (n.size() != 4 || n.compare(0, 3, "COM") != 0) return -1;
  if (n[3] < '1' || n[3] > '0' + kPortCount) return -1;
  return n[3] - '1';
}

QString Shown(const std::string& name) {
  return QString::fromLocal8Bit(name.c_str());
}

bool IsTcp(const std::string& device) {
  // A bare "tcp:" does not count, so something follows the prefix.
  return device.size() > 4 && Upper(device.substr(0, 4)) == "TCP:";
}

}  // namespace platform::comm
