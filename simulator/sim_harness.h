#pragma once
// A simulated interface for tests of other subsystems.
//
//   sim::SimHarness sim;                      // taviro-sim as a child, no pacing
//   ASSERT_TRUE(sim.Start()) << sim.ErrorText();
//   // point the code under test at sim.SlavePath() (a /dev/pts/N path), e.g.
//   // WIN.INI [ports] COM1:=<that path>, and let it send bytes
//   ASSERT_TRUE(sim.WaitForLog("switch", 1));
//   auto cmds = sim.Records("switch");         // cmds[0]["address"].toInt() == 12
//   sim.SetContact(3, 12, true);              // module 3, contact 12 occupied
//
// Start() runs the simulator either as a child process running taviro-sim
// (Mode::ChildProcess, the default) or in a thread of this process
// (Mode::InProcess). Both serve the line whatever the test's thread does, even
// while it blocks. InProcess needs a QCoreApplication; when the test has none,
// the harness creates one that lives until the process ends, so a test that
// makes its own application object must make it before Start(). Either way it speaks
// through a pseudo-terminal, writes its log to a private temporary folder and
// takes commands on a control socket there; Stop() (or the destructor) ends it
// and removes the folder. Log records are JSON objects with "t" (ms since the
// start), "time", "kind" ("switch", "switch_off", "drive", "direction",
// "function", "stop", "go", "feedback", "reset_mode", "broken", "ignored",
// "warning", "contact", "power", "silent", ...) and the fields of their kind;
// docs/simulator.md lists them. All calls are for the test's own thread.
//
// CMake: link simulator_core; for ChildProcess also add_dependencies(<test> taviro-sim),
// so the program is built beside the test binary.
#include <QJsonObject>
#include <memory>
#include <string>
#include <vector>

namespace sim {

class SimHarness {
 public:
  enum class Mode { InProcess, ChildProcess };
  struct Options {
    Mode mode = Mode::ChildProcess;
    bool pacing = false;                   // true: 2400-baud timing, as the real line
    int maxEnergisedMs = 5000;             // energised-solenoid warning
    int minGapMs = 50;                     // warning for switching commands closer than this; 0 off
    std::string program;                   // ChildProcess: path of taviro-sim; empty: beside this executable
    std::vector<std::string> layoutPages;  // pages the virtual trains run on (--layout)
    std::string linkPath;  // a symbolic link to the pseudo-terminal (--link), kept across plug
  };

  SimHarness();
  explicit SimHarness(Options options);
  ~SimHarness();
  SimHarness(const SimHarness&) = delete;
  SimHarness& operator=(const SimHarness&) = delete;

  // False with ErrorText() when the simulator could not be started.
  bool Start();
  void Stop();
  bool Running() const;
  const std::string& ErrorText() const;

  // The pseudo-terminal to open like a serial port (raw, 2400 8N2 accepted and ignored).
  // The one it had at the start: after "unplug" and "plug" the new one is named by the
  // "line" record of the log, and by the link when Options::linkPath was given.
  const std::string& SlavePath() const;
  const std::string& LogPath() const;

  // One line of the scenario language ("set 1.3", "power off", "state", ...);
  // returns the reply: "ok", the state JSON, or "Fehler: ...". Empty on time-out.
  std::string Command(const std::string& line, int timeoutMs = 2000);
  bool SetContact(int module, int contact, bool occupied);
  std::string StateJson();

  // The log so far: every line, or the parsed records of one kind (all kinds when empty).
  std::vector<std::string> LogLines() const;
  std::vector<QJsonObject> Records(const std::string& kind = {}) const;
  // Waits until the log holds at least count records of kind; false on time-out.
  bool WaitForLog(const std::string& kind, size_t count, int timeoutMs = 2000) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sim
