#pragma once
// Runs scenario steps against a simulator in order; a wait holds back the steps
// behind it without blocking the event loop, so the line keeps being served.
#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "simulator/scenario.h"
#include "simulator/simulator.h"

namespace sim {

class ScenarioRunner : public QObject {
  Q_OBJECT

 public:
  // reply gets one line per step: "ok", the state JSON for "state", or "Fehler: ...".
  using Reply = std::function<void(const std::string&)>;
  ScenarioRunner(Simulator& simulator, Reply reply, QObject* parent = nullptr);

  void Enqueue(const ScenarioStep& step);
  // Parses and enqueues one line of the language; a bad line is answered at once.
  void EnqueueLine(std::string_view line);
  bool Idle() const { return steps_.empty() && !waiting_; }

 signals:
  void Finished();  // every enqueued step has run

 private:
  void Run();
  std::string RunTrain(const ScenarioStep& step);
  std::string RunPlug(bool in);

  Simulator& sim_;
  Reply reply_;
  std::deque<ScenarioStep> steps_;
  bool waiting_ = false;
  QTimer wait_;
};

}  // namespace sim
