/*
 * Starts a simulator in a thread of this process or as a child process, then treats both alike:
 * commands go over a Unix socket, with a new connection for each, and results are read back from
 * the log file. Start() makes the temporary folder for log and socket and waits until the
 * simulator has named its pseudo-terminal; Stop() takes down whatever was started. The log is read
 * and parsed afresh on each query, so no results are cached between calls.
 */
#include "simulator/sim_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>

#include "simulator/simulator_instance.h"

namespace sim {

namespace {

// Runs one simulator instance on its own event loop.
class SimThread : public QThread {
 public:
  explicit SimThread(InstanceOptions options) : options_(std::move(options)) {}

  // Blocks until the instance is up or failed.
  bool WaitStarted(std::string& endpoint, std::string& error) {
    // The predicate tests done_, so a start that finished before this call and a spurious wake-up
    // are both handled. The strings are copied while the lock is held.
    std::unique_lock lock(mutex_);
    started_.wait(lock, [this] { return done_; });
    endpoint = endpoint_;
    error = error_;
    return ok_;
  }

 protected:
  void run() override {
    // Built here rather than in the constructor, so that Qt objects it creates belong to this
    // thread, whose loop exec() runs. It is destroyed when run() returns.
    SimulatorInstance instance(options_);
    std::string error;
    const bool ok = instance.Start(error);
    {
      std::lock_guard lock(mutex_);
      ok_ = ok;
      error_ = error;
      endpoint_ = instance.Endpoint();
      done_ = true;
    }
    started_.notify_all();
    // After a failed start the loop is not entered; the thread ends by itself and only has to be
    // joined.
    if (ok) exec();
  }

 private:
  InstanceOptions options_;
  std::mutex mutex_;
  std::condition_variable started_;
  bool done_ = false;
  bool ok_ = false;
  std::string error_;
  std::string endpoint_;
};

// readlink adds no terminating zero, so the string is built from the returned length.
// /build/a_test gives /build/taviro-sim. If the link cannot be read the bare name is left, which
// execv takes relative to the current folder without searching PATH.
std::string ProgramBesideSelf() {
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "taviro-sim";
  std::string path(self, static_cast<size_t>(n));
  return path.substr(0, path.rfind('/') + 1) + "taviro-sim";
}

// Reads one line from fd within timeoutMs; false on time-out or end of file.
bool ReadLine(int fd, std::string& line, int timeoutMs) {
  line.clear();
  // One fixed deadline makes timeoutMs the limit for the whole line, not for each byte.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    // A time-out or an interrupted poll goes back to the deadline check above.
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char ch;
    // Reading single bytes leaves whatever follows the newline unread in fd.
    const ssize_t n = ::read(fd, &ch, 1);
    if (n <= 0) return false;
    if (ch == '\n') return true;
    line += ch;
  }
}

}  // namespace

struct SimHarness::Impl {
  Options options;
  std::string error;
  std::string folder;
  std::string slave;
  std::string logPath;
  std::string controlPath;
  std::unique_ptr<SimThread> thread;
  pid_t child = -1;
};

SimHarness::SimHarness() : SimHarness(Options{}) {}
SimHarness::SimHarness(Options options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
}
SimHarness::~SimHarness() {
  Stop();
}

bool SimHarness::Running() const {
  return impl_->thread || impl_->child > 0;
}
const std::string& SimHarness::ErrorText() const {
  return impl_->error;
}
const std::string& SimHarness::SlavePath() const {
  return impl_->slave;
}
const std::string& SimHarness::LogPath() const {
  return impl_->logPath;
}

bool SimHarness::Start() {
  Stop();
  Impl& d = *impl_;
  char folder[] = "/tmp/taviro-sim-XXXXXX";
  if (!::mkdtemp(folder)) {
    d.error = std::string("Temporärer Ordner nicht anlegbar: ") + std::strerror(errno);
    return false;
  }
  // Set as soon as the folder exists, because Stop() removes only a folder recorded here.
  d.folder = folder;
  d.logPath = d.folder + "/log.jsonl";
  d.controlPath = d.folder + "/control";

  if (d.options.mode == Mode::InProcess) {
    if (!QCoreApplication::instance()) {
      // The simulator's thread needs an application object; this one lives until the process ends.
      static int argc = 1;
      static char name[] = "sim-harness";
      static char* argv[] = {name, nullptr};
      new QCoreApplication(argc, argv);
    }
    InstanceOptions o;
    o.pacing = d.options.pacing;
    o.logPath = d.logPath;
    o.controlPath = d.controlPath;
    o.settings.maxEnergisedMs = d.options.maxEnergisedMs;
    o.settings.minGapMs = d.options.minGapMs;
    o.layoutPaths = d.options.layoutPages;
    o.linkPath = d.options.linkPath;
    d.thread = std::make_unique<SimThread>(o);
    d.thread->start();
    // Fills slave on success and error on failure; Stop() then joins the thread and removes the
    // folder.
    if (!d.thread->WaitStarted(d.slave, d.error)) {
      Stop();
      return false;
    }
    return true;
  }

  const std::string program = d.options.program.empty() ? ProgramBesideSelf() : d.options.program;
  std::vector<std::string> args = {program,
                                   "--log",
                                   d.logPath,
                                   "--control",
                                   d.controlPath,
                                   "--max-energised",
                                   std::to_string(d.options.maxEnergisedMs),
                                   "--min-gap",
                                   std::to_string(d.options.minGapMs)};
  if (!d.options.pacing) args.push_back("--no-pacing");
  if (!d.options.linkPath.empty()) {
    args.push_back("--link");
    args.push_back(d.options.linkPath);
  }
  for (const std::string& page : d.options.layoutPages) {
    args.push_back("--layout");
    args.push_back(page);
  }
  // The pointers lead into the strings of args, so args must not change from here on. The list is
  // built before the fork because the child of a threaded process may only make async-signal-safe
  // calls until exec, which rules out allocating memory.
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2];
  // O_CLOEXEC closes both pipe ends at exec, while the copy dup2 puts on standard output does not
  // inherit the flag and stays open.
  if (::pipe2(out, O_CLOEXEC) != 0) {
    d.error = std::strerror(errno);
    return false;
  }
  // The parent-death signal set in the child follows the thread that forked, so the thread calling
  // Start() must outlive the simulator. If exec fails, _exit leaves without flushing stdio buffers
  // copied from the parent.
  d.child = ::fork();
  if (d.child == 0) {
    // A test that crashes or is killed must not leave its simulator running.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    ::dup2(out[1], STDOUT_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  std::string first;
  // The child's first output line is both the terminal's path and the sign that it is up. If exec
  // fails, the pipe ends with the child and ReadLine() returns early instead of using up the 10
  // seconds; that needs the parent's own write end closed first.
  const bool ok = d.child > 0 && ReadLine(out[0], first, 10000) && !first.empty();
  ::close(out[0]);
  if (!ok) {
    d.error = "taviro-sim (" + program + ") ist nicht gestartet";
    Stop();
    return false;
  }
  d.slave = first;
  return true;
}

void SimHarness::Stop() {
  Impl& d = *impl_;
  if (d.thread) {
    // quit() ends exec(), and wait() must return before the thread object is destroyed.
    d.thread->quit();
    d.thread->wait();
    d.thread.reset();
  }
  if (d.child > 0) {
    ::kill(d.child, SIGTERM);
    int status = 0;
    // Allows 200 rounds of 10 ms, about 2 seconds, for an orderly exit. A non-zero waitpid ends
    // the loop early; in the last round, i == 199, the child is killed and reaped by a blocking
    // wait, so no zombie stays behind.
    for (int i = 0; i < 200 && ::waitpid(d.child, &status, WNOHANG) == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (i == 199) {
        ::kill(d.child, SIGKILL);
        ::waitpid(d.child, &status, 0);
      }
    }
    d.child = -1;
  }
  // rmdir removes only an empty folder, so both files go first. logPath keeps its text, but
  // LogLines() finds nothing there after a stop.
  if (!d.folder.empty()) {
    ::unlink(d.logPath.c_str());
    ::unlink(d.controlPath.c_str());
    ::rmdir(d.folder.c_str());
    d.folder.clear();
  }
}

std::string SimHarness::Command(const std::string& line, int timeoutMs) {
  if (!Running()) return {};
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // addr is zeroed and one byte is held back, so the path stays terminated.
  std::strncpy(addr.sun_path, impl_->controlPath.c_str(), sizeof addr.sun_path - 1);
  std::string reply;
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    const std::string text = line + "\n";
    // MSG_NOSIGNAL makes a closed connection a failed send instead of a SIGPIPE that would end the
    // test.
    if (::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size())) {
      ReadLine(fd, reply, timeoutMs);
    }
  }
  if (fd >= 0) ::close(fd);
  return reply;
}

// SetContact(3, 12, true) sends "set 3.12"; an error or an empty reply gives false.
bool SimHarness::SetContact(int module, int contact, bool occupied) {
  return Command(std::string(occupied ? "set " : "clear ") + std::to_string(module) + "." +
                 std::to_string(contact)) == "ok";
}

std::string SimHarness::StateJson() {
  return Command("state");
}

std::vector<std::string> SimHarness::LogLines() const {
  std::vector<std::string> lines;
  std::ifstream in(impl_->logPath);
  std::string line;
  // A line without its newline is still being written.
  while (std::getline(in, line)) {
    if (!in.eof()) lines.push_back(line);
  }
  return lines;
}

std::vector<QJsonObject> SimHarness::Records(const std::string& kind) const {
  std::vector<QJsonObject> records;
  for (const std::string& line : LogLines()) {
    // Text that is not a JSON object becomes an empty object, which is returned only when kind is
    // empty.
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
    if (kind.empty() || o.value("kind").toString().toStdString() == kind) records.push_back(o);
  }
  return records;
}

bool SimHarness::WaitForLog(const std::string& kind, size_t count, int timeoutMs) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Tested before the deadline, so a timeoutMs of 0 still looks once. Records count from the
    // start of the log: waiting for a second switch takes a count of 2, not 1.
    if (Records(kind).size() >= count) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace sim
