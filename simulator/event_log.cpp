/*
 * Builds log records as JSON text and writes them one per line. Begin stamps a JsonLine with the
 * simulator time and the wall time derived from it, the caller appends the details, and Write
 * closes the object and hands the same text to the file and the observer. A JsonLine notes a
 * warning's message while it is being filled, so Write can repeat it on the console without
 * parsing the JSON.
 */
#include "simulator/event_log.h"

#include <chrono>
#include <ctime>

namespace sim {

std::string JsonQuote(std::string_view text) {
  std::string out = "\"";
  for (const char ch : text) {
    // Unsigned, because a UTF-8 byte above 0x7F can be negative as a plain char and would then
    // count as a control character below.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += ch;  // UTF-8 passes through
        }
    }
  }
  return out + "\"";
}

void JsonLine::Key(std::string_view key) {
  // body_ starts as the opening brace, so a size above 1 means a pair is already there.
  if (body_.size() > 1) body_ += ',';
  body_ += JsonQuote(key);
  body_ += ':';
}

JsonLine& JsonLine::Add(std::string_view key, int64_t value) {
  Key(key);
  body_ += std::to_string(value);
  return *this;
}

JsonLine& JsonLine::Add(std::string_view key, bool value) {
  Key(key);
  body_ += value ? "true" : "false";
  return *this;
}

JsonLine& JsonLine::Add(std::string_view key, std::string_view value) {
  // The kind has to be added before the message, or the message is not kept for WarningText; Begin
  // sees to that order.
  if (key == "kind") isWarning_ = value == "warning";
  if (key == "message" && isWarning_) warning_ = std::string(value);
  Key(key);
  body_ += JsonQuote(value);
  return *this;
}

JsonLine& JsonLine::AddRaw(std::string_view key, std::string_view json) {
  Key(key);
  body_ += json;
  return *this;
}

EventLog::EventLog(TimeSource now, std::FILE* out) : now_(std::move(now)), out_(out) {
  using namespace std::chrono;
  // The wall time at simulator time zero: with a wall clock of 5000 and now_() at 200 it is 4800,
  // and IsoTime(200) arrives at 5000 again.
  startWallMs_ = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() - now_();
}

std::string EventLog::IsoTime(int64_t t) const {
  const int64_t wall = startWallMs_ + t;
  const std::time_t seconds = static_cast<std::time_t>(wall / 1000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(wall % 1000));
  return buf;
}

JsonLine EventLog::Begin(std::string_view kind) const {
  const int64_t t = now_();
  JsonLine line;
  line.Add("t", t).Add("time", IsoTime(t)).Add("kind", kind);
  return line;
}

void EventLog::Write(const JsonLine& line) {
  const std::string text = line.Text();
  if (out_) {
    // One line per write and flushed at once, so a reader never sees half a record.
    std::fprintf(out_, "%s\n", text.c_str());
    std::fflush(out_);
  }
  if (observer_) observer_(text);
  if (console_ && !line.WarningText().empty()) {
    std::fprintf(console_, "taviro-sim: Warnung: %s\n", line.WarningText().c_str());
    std::fflush(console_);
  }
}

}  // namespace sim
