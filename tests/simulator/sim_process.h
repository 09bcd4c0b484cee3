#pragma once
// Starting the built taviro-sim program from a test and reading what it prints.
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace sim::testing {

struct SimProcess {
  pid_t pid = -1;
  int out = -1;  // the program's standard output, for reading
};

// Starts taviro-sim with args; pid -1 when it could not be started.
inline SimProcess SpawnSimulator(std::vector<std::string> args) {
  args.insert(args.begin(), std::string(TAVIRO_BIN_DIR) + "/taviro-sim");
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  SimProcess process;
  int out[2];
  if (::pipe(out) != 0) return process;
  process.pid = ::fork();
  if (process.pid == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  process.out = out[0];
  return process;
}

// One line of the program's output (without its newline), or what came before the time ran out.
inline std::string ReadLine(int fd, int timeoutMs) {
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (fd >= 0 && std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    char ch;
    if (::read(fd, &ch, 1) != 1) break;
    if (ch == '\n') return line;
    line += ch;
  }
  return line;
}

}  // namespace sim::testing
