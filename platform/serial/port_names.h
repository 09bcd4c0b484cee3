#pragma once
// The names of ports as the user and WIN.INI write them: COM1..COM4 in any case
// with an optional colon, and network endpoints "tcp:HOST:PORT".
#include <string>

#include <QString>

namespace platform::comm {

inline constexpr int kPortCount = 4;

// "COM1".."COM4" (any case, blanks around, a trailing colon allowed) -> 0..3, else -1.
int PortIndex(const std::string& name);
// True for "tcp:..." in any case.
bool IsTcp(const std::string& device);

// The text without blanks and tabs around it.
std::string Trim(const std::string& s);
std::string Upper(std::string s);
// A device name or host as the hints show it (names are in the locale's encoding).
QString Shown(const std::string& name);

}  // namespace platform::comm
