#pragma once
// The simulator's log: one JSON object per line, each with the milliseconds
// since start ("t"), the wall-clock time ("time", ISO 8601, UTC) and a kind.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace sim {

// Builds one JSON object with its keys in the order they were added, so that
// a line reads t, time, kind, then the details.
class JsonLine {
 public:
  JsonLine& Add(std::string_view key, int64_t value);
  JsonLine& Add(std::string_view key, int value) { return Add(key, static_cast<int64_t>(value)); }
  JsonLine& Add(std::string_view key, bool value);
  JsonLine& Add(std::string_view key, std::string_view value);
  JsonLine& Add(std::string_view key, const char* value) { return Add(key, std::string_view(value)); }
  // A value that is already JSON (an array or object).
  JsonLine& AddRaw(std::string_view key, std::string_view json);
  std::string Text() const { return body_ + "}"; }
  // A warning's German message, for the console; empty for other records.
  const std::string& WarningText() const { return warning_; }

 private:
  void Key(std::string_view key);
  std::string body_ = "{";
  bool isWarning_ = false;
  std::string warning_;
};

std::string JsonQuote(std::string_view text);

// Milliseconds since the simulator started; injected so tests can move time by hand.
using TimeSource = std::function<int64_t()>;

class EventLog {
 public:
  // out may be null (no file); observer, when set, sees every line as well.
  EventLog(TimeSource now, std::FILE* out);
  void SetObserver(std::function<void(const std::string&)> observer) { observer_ = std::move(observer); }
  // Where warnings are told by their message as well (the console when the log is a file).
  void SetConsole(std::FILE* console) { console_ = console; }
  // A line with t, time and kind filled in; complete it and pass it to Write.
  JsonLine Begin(std::string_view kind) const;
  void Write(const JsonLine& line);
  int64_t Now() const { return now_(); }
  // ISO 8601 wall-clock time of a simulator time stamp.
  std::string IsoTime(int64_t t) const;

 private:
  TimeSource now_;
  std::FILE* out_;
  std::FILE* console_ = nullptr;
  int64_t startWallMs_;
  std::function<void(const std::string&)> observer_;
};

}  // namespace sim
