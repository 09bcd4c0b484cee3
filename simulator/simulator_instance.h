#pragma once
// One running interface simulator with everything around it: the log file,
// the line (pseudo-terminal or TCP), the symlink to the pseudo-terminal, the
// control socket and the scenario file. The program taviro-sim is a thin
// shell around it, and the test harness runs one in a thread.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "simulator/control_server.h"
#include "simulator/event_log.h"
#include "simulator/line_transport.h"
#include "simulator/scenario_runner.h"
#include "simulator/simulator.h"
#include "simulator/virtual_layout.h"

namespace sim {

struct InstanceOptions {
  bool pacing = true;
  int tcpPort = -1;                      // below 0: a pseudo-terminal; 0: TCP on any free port
  std::string linkPath;                  // symlink to the pseudo-terminal's slave, removed at exit
  std::string logPath;                   // empty: stderr; an existing log is appended to
  std::string controlPath;               // Unix socket for scenario commands; empty: none
  std::string scenarioPath;              // scenario file run from the start; empty: none
  std::vector<std::string> layoutPaths;  // pages whose tracks the virtual trains run on
  SimulatorSettings settings;
};

// It is also the line's plug: unplug removes the link with the pseudo-terminal,
// plug puts a new pseudo-terminal behind the same link.
class SimulatorInstance : public QObject, private LinePlug {
  Q_OBJECT

 public:
  explicit SimulatorInstance(InstanceOptions options, QObject* parent = nullptr);
  ~SimulatorInstance() override;
  SimulatorInstance(const SimulatorInstance&) = delete;
  SimulatorInstance& operator=(const SimulatorInstance&) = delete;

  // Sets everything up; on failure error holds German text (for a bad scenario
  // every bad line, "Zeile N: ...", one a line) and nothing is left behind.
  bool Start(std::string& error);
  // The slave path of the pseudo-terminal, or "tcp:127.0.0.1:PORT".
  std::string Endpoint() const;
  Simulator& Sim() { return *sim_; }
  VirtualLayout* Layout() { return layout_.get(); }

 signals:
  void ScenarioFinished();

 private:
  bool MakeLink(std::string& error);
  // Removes the link if it still names endpoint: someone may have pointed it elsewhere.
  void RemoveLink(const std::string& endpoint);
  bool Unplug(std::string& error) override;
  bool Plug(std::string& error) override;
  bool Plugged() const override { return transport_ && transport_->Plugged(); }

  InstanceOptions options_;
  QElapsedTimer clock_;
  std::FILE* logFile_ = nullptr;
  std::unique_ptr<EventLog> log_;
  std::unique_ptr<Simulator> sim_;
  std::unique_ptr<VirtualLayout> layout_;
  QTimer trains_;
  std::unique_ptr<LineTransport> transport_;
  std::unique_ptr<ControlServer> control_;
  std::unique_ptr<ScenarioRunner> scenario_;
  QTimer tick_;
  bool linkMade_ = false;
};

}  // namespace sim
