/*
 * Takes scenario steps from a queue in order, turns each into a call on the simulator, its plug or
 * its layout, and passes the outcome to the reply callback. A wait starts a single-shot timer and
 * leaves the loop; the timer's handler replies and enters the loop again, so later steps stay
 * queued meanwhile.
 */
#include "simulator/scenario_runner.h"

#include "simulator/virtual_layout.h"

namespace sim {

ScenarioRunner::ScenarioRunner(Simulator& simulator, Reply reply, QObject* parent)
    : QObject(parent), sim_(simulator), reply_(std::move(reply)) {
  wait_.setSingleShot(true);
  // The wait's own "ok" goes out when its time is over. waiting_ must be false before Run(), whose
  // loop would otherwise end at once and leave the queue stuck.
  connect(&wait_, &QTimer::timeout, this, [this] {
    waiting_ = false;
    reply_("ok");
    Run();
  });
}

// During a wait the step only joins the queue; otherwise it runs before this call returns.
void ScenarioRunner::Enqueue(const ScenarioStep& step) {
  steps_.push_back(step);
  if (!waiting_) Run();
}

void ScenarioRunner::EnqueueLine(std::string_view line) {
  ScenarioStep step;
  std::string error;
  switch (ParseScenarioLine(line, step, error)) {
    case LineResult::Step:
      Enqueue(step);
      break;
    // A bad line never enters the queue, so its error can overtake the replies of steps held
    // behind a wait.
    case LineResult::Error:
      reply_("Fehler: " + error);
      break;
    case LineResult::Empty:
      break;
  }
}

void ScenarioRunner::Run() {
  while (!steps_.empty() && !waiting_) {
    // Copied and popped before it runs, so the queue no longer counts it when its reply goes out.
    const ScenarioStep step = steps_.front();
    steps_.pop_front();
    switch (step.kind) {
      case ScenarioStep::Kind::Set:
      case ScenarioStep::Kind::Clear:
        sim_.SetContact(step.module, step.contact, step.kind == ScenarioStep::Kind::Set);
        reply_("ok");
        break;
      case ScenarioStep::Kind::Power:
        sim_.SetPowered(step.on);
        reply_("ok");
        break;
      case ScenarioStep::Kind::Silent:
        sim_.SetSilent(step.on);
        reply_("ok");
        break;
      case ScenarioStep::Kind::Answer:
        sim_.SetAnswerFault(step.answer, step.bytes);
        reply_("ok");
        break;
      case ScenarioStep::Kind::Unplug:
      case ScenarioStep::Kind::Plug:
        reply_(RunPlug(step.kind == ScenarioStep::Kind::Plug));
        break;
      case ScenarioStep::Kind::Turntable: {
        std::array<LampContact, 3> lamps{};
        for (int i = 0; i < 3; ++i)
          lamps[i] = {step.lamps[i].first, step.lamps[i].second};
        sim_.SetTurntable(step.keyboard, lamps);
        reply_("ok");
        break;
      }
      case ScenarioStep::Kind::State:
        reply_(sim_.StateJson());
        break;
      case ScenarioStep::Kind::Train:
        reply_(RunTrain(step));
        break;
      case ScenarioStep::Kind::Wait:
        // With "wait 500" and then "set 1.3", the set stays queued until the timer fires.
        // Returning here also skips Finished().
        waiting_ = true;
        wait_.start(step.waitMs);
        return;
    }
  }
  // Emitted whenever the queue drains, so single steps enqueued outside a wait emit it once each.
  if (Idle()) emit Finished();
}

std::string ScenarioRunner::RunPlug(bool in) {
  LinePlug* plug = sim_.Plug();
  if (plug == nullptr) return "Fehler: dieser Simulator hat keine eigene Leitung";
  std::string error;
  return (in ? plug->Plug(error) : plug->Unplug(error)) ? "ok" : "Fehler: " + error;
}

std::string ScenarioRunner::RunTrain(const ScenarioStep& step) {
  VirtualLayout* layout = sim_.Layout();
  if (layout == nullptr) return "Fehler: Züge brauchen ein Gleisbild (--layout DATEI.tvr)";
  std::string error;
  bool ok = false;
  switch (step.train) {
    case ScenarioStep::TrainAction::Place:
      ok = layout->Place(step.address, step.place, step.direction, step.length, step.topSpeed, error);
      break;
    case ScenarioStep::TrainAction::Remove:
      ok = layout->Remove(step.address, error);
      break;
    case ScenarioStep::TrainAction::Speed:
      ok = layout->Drive(step.address, step.speed, error);
      break;
  }
  return ok ? "ok" : "Fehler: " + error;
}

}  // namespace sim
