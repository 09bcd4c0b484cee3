#pragma once
// The control socket: a Unix stream socket that takes lines of the scenario
// language from any number of clients and answers each step with one line.
#include <QObject>
#include <QSocketNotifier>
#include <map>
#include <memory>
#include <string>

#include "simulator/scenario_runner.h"
#include "simulator/simulator.h"

namespace sim {

class ControlServer : public QObject {
  Q_OBJECT

 public:
  ControlServer(Simulator& simulator, QObject* parent = nullptr);
  ~ControlServer() override;  // closes every client and removes the socket file
  ControlServer(const ControlServer&) = delete;
  ControlServer& operator=(const ControlServer&) = delete;

  // Listens at path, a socket only its owner may connect to. A stale socket of
  // ours there is replaced; a live one, someone else's, or any other file is kept and refused.
  bool Listen(const std::string& path, std::string& error);

 private:
  struct Client {
    int fd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    std::unique_ptr<ScenarioRunner> runner;
    std::string buffer;
    bool discarding = false;  // within a line that was too long, until its newline
  };
  void OnAccept();
  void OnReadable(int fd);
  void Drop(int fd);

  Simulator& sim_;
  int listen_ = -1;
  std::string path_;
  std::unique_ptr<QSocketNotifier> acceptNotifier_;
  std::map<int, Client> clients_;
};

}  // namespace sim
