/*
 * Splits a port's settings text at commas and checks the fields in order, stopping at the first
 * bad one. The speed passes through ParseBaud and BaudToSpeed, so a rate without a termios
 * constant is refused during parsing. The caller's block is written only once everything has
 * passed.
 */
#include "platform/serial/dcb_parser.h"

#include <cctype>
#include <string_view>
#include <vector>

#include "platform/serial/line_speed.h"
#include "platform/serial/port_names.h"

namespace platform {

using comm::BaudToSpeed;
using comm::ParseBaud;
using comm::PortIndex;
using comm::Trim;
using comm::Upper;

int BuildCommDCB(const std::string& settings, DCB& dcb) {
  size_t sep = settings.find_first_of(":,");
  if (sep == std::string::npos) return IE_BADID;
  int id = PortIndex(settings.substr(0, sep));
  if (id < 0) return IE_BADID;
  std::vector<std::string> fields;
  size_t start = sep + 1;
  // Runs at least once, so fields[0] exists even for "COM1:". "COM2,2400,n,8,2" gives "2400", "n",
  // "8", "2".
  for (;;) {
    size_t comma = settings.find(',', start);
    fields.push_back(
        Trim(settings.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // Work on a copy: a failure leaves dcb untouched, and values the text cannot express, such as
  // the time-outs, survive.
  DCB out = dcb;
  out.id = id;
  out.baudRate = ParseBaud(fields[0]);
  speed_t speed;
  if (!BaudToSpeed(out.baudRate, speed)) return IE_BAUDRATE;
  // Defaults for omitted or empty fields: "COM1:96,,7" means 9600, n, 7, 1.
  out.parity = 'n';
  out.byteSize = 8;
  out.stopBits = 1;
  if (fields.size() > 1 && !fields[1].empty()) {
    char parity = static_cast<char>(std::tolower(static_cast<unsigned char>(fields[1][0])));
    if (fields[1].size() != 1 || std::string_view("neoms").find(parity) == std::string_view::npos)
      return IE_DEFAULT;
    out.parity = parity;
  }
  if (fields.size() > 2 && !fields[2].empty()) {
    if (fields[2].size() != 1 || fields[2][0] < '5' || fields[2][0] > '8') return IE_BYTESIZE;
    out.byteSize = static_cast<uint8_t>(fields[2][0] - '0');
  }
  if (fields.size() > 3 && !fields[3].empty()) {
    if (fields[3] == "1") {
      out.stopBits = 1;
    } else if (fields[3] == "2") {
      out.stopBits = 2;
    } else {
      return IE_DEFAULT;
    }
  }
  if (fields.size() > 4 && !fields[4].empty()) {
    std::string flow = Upper(fields[4]);
    if (flow == "X") {
      out.outX = out.inX = true;
    } else if (flow == "P") {
      out.outxCtsFlow = out.outxDsrFlow = true;
    } else {
      return IE_DEFAULT;
    }
  }
  // Even an empty sixth field, from a comma after the flow letter, is rejected.
  if (fields.size() > 5) return IE_DEFAULT;
  dcb = out;
  return 0;
}

}  // namespace platform
