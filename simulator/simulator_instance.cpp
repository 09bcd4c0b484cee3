/*
 * Brings up a whole simulator from its options and takes it down again in a fixed order. Start
 * builds from the inside out: log, simulator, virtual layout, line, symlink, control socket,
 * timers and scenario, because the later objects refer to the simulator and the simulator to the
 * log. After that the Qt event loop drives the work through two timers, one for the time-bound
 * checks and one for the trains. The object also serves the simulator as its line plug, so the
 * transport and the symlink change together.
 */
#include "simulator/simulator_instance.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "simulator/scenario.h"

namespace sim {

SimulatorInstance::SimulatorInstance(InstanceOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)) {
  // The log's time counts from construction, not from Start.
  clock_.start();
}

SimulatorInstance::~SimulatorInstance() {
  // The timers stop first, since their callbacks use sim_ and layout_, which are taken down below.
  tick_.stop();
  trains_.stop();
  // A program's last commands may still be queued or unread; they belong in the log before "end".
  if (transport_ && sim_) transport_->Drain();
  // Kept before the transport goes, because RemoveLink compares the link's target with this name.
  const std::string endpoint = Endpoint();
  scenario_.reset();
  control_.reset();
  if (sim_) sim_->SetPlug(nullptr);
  transport_.reset();
  RemoveLink(endpoint);
  if (sim_) sim_->LineReset();  // a half command still waiting is reported, not dropped silently
  // The simulator lets go of the layout before it is destroyed; the layout in turn holds a
  // reference to the simulator and so has to go before sim_.
  if (sim_) sim_->SetLayout(nullptr);
  layout_.reset();
  if (log_) log_->Write(log_->Begin("end"));
  sim_.reset();
  log_.reset();
  if (logFile_ && logFile_ != stderr) std::fclose(logFile_);
}

std::string SimulatorInstance::Endpoint() const {
  return transport_ ? transport_->Endpoint() : std::string();
}

bool SimulatorInstance::Start(std::string& error) {
  Scenario scenario;
  if (!options_.scenarioPath.empty()) {
    std::ifstream in(options_.scenarioPath, std::ios::binary);
    if (!in) {
      error = "Szenario \"" + options_.scenarioPath + "\" kann nicht gelesen werden: " + std::strerror(errno);
      return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    scenario = ParseScenario(text.str());
    if (!scenario.Ok()) {
      error.clear();
      for (const ScenarioError& e : scenario.errors)
        error += options_.scenarioPath + ": " + e.Text() + "\n";
      // Each error ends in a newline; the last one is taken off so the caller can add its own.
      error.pop_back();
      return false;
    }
  }

  if (options_.logPath.empty()) {
    logFile_ = stderr;
  } else {
    logFile_ = std::fopen(options_.logPath.c_str(), "a");
    if (!logFile_) {
      error = "Protokolldatei \"" + options_.logPath +
              "\" kann nicht geschrieben werden: " + std::strerror(errno);
      return false;
    }
  }
  log_ = std::make_unique<EventLog>([this] { return clock_.elapsed(); }, logFile_);
  // With the log in a file, the warnings still reach the console by their message.
  if (logFile_ != stderr) log_->SetConsole(stderr);
  sim_ = std::make_unique<Simulator>(*log_, options_.settings);
  if (!options_.layoutPaths.empty()) {
    layout_ = std::make_unique<VirtualLayout>(*sim_);
    for (const std::string& path : options_.layoutPaths)
      if (!layout_->LoadPage(path, error)) return false;
    sim_->SetLayout(layout_.get());
  }
  transport_ = std::make_unique<LineTransport>(*sim_, options_.pacing);
  const bool opened = options_.tcpPort < 0
                          ? transport_->OpenPty(error)
                          : transport_->ListenTcp(static_cast<uint16_t>(options_.tcpPort), error);
  // The link can only be made once the line is open, as it points to the endpoint's name.
  if (!opened || !MakeLink(error)) return false;
  sim_->SetPlug(this);
  if (!options_.controlPath.empty()) {
    control_ = std::make_unique<ControlServer>(*sim_);
    if (!control_->Listen(options_.controlPath, error)) return false;
  }
  log_->Write(log_->Begin("start")
                  .Add("endpoint", Endpoint())
                  .Add("pacing", options_.pacing)
                  .Add("maxEnergised", options_.settings.maxEnergisedMs)
                  .Add("minGap", options_.settings.minGapMs)
                  .Add("minEnergised", options_.settings.minEnergisedMs)
                  .Add("offGap", options_.settings.offGapMs)
                  .Add("pages", layout_ ? layout_->PageCount() : 0)
                  .Add("elements", layout_ ? layout_->ElementCount() : 0));

  tick_.setInterval(100);
  connect(&tick_, &QTimer::timeout, this, [this] { sim_->Tick(); });
  tick_.start();
  if (layout_) {
    // The trains move in steps of 20 ms: smooth enough for contacts polled every 110 ms.
    trains_.setInterval(20);
    trains_.setTimerType(Qt::PreciseTimer);
    connect(&trains_, &QTimer::timeout, this, [this] { layout_->Advance(); });
    trains_.start();
    // The first call moves nothing: it sets the time base for later steps and brings the articles
    // into line with the simulator's state.
    layout_->Advance();
  }

  if (!scenario.steps.empty()) {
    scenario_ = std::make_unique<ScenarioRunner>(*sim_, [](const std::string& reply) {
      if (reply != "ok") {
        std::printf("%s\n", reply.c_str());
        std::fflush(stdout);
      }
    });
    connect(scenario_.get(), &ScenarioRunner::Finished, this, &SimulatorInstance::ScenarioFinished);
    // Runs once the event loop does, so the line's name is the first thing on stdout.
    QTimer::singleShot(0, scenario_.get(), [this, steps = scenario.steps] {
      // The runner is the context object of the single shot, so the call is dropped if the runner
      // is destroyed first. The steps are captured by value because scenario is local to Start.
      for (const ScenarioStep& step : steps)
        scenario_->Enqueue(step);
    });
  }
  return true;
}

bool SimulatorInstance::MakeLink(std::string& error) {
  if (options_.linkPath.empty()) return true;
  if (options_.tcpPort >= 0) {
    error = "--link gilt nur für das Pseudo-Terminal, nicht mit --tcp";
    return false;
  }
  struct stat st {};
  // lstat looks at the link itself, so an old link counts as a link even when its target is gone.
  // A regular file or directory of that name is refused rather than replaced.
  if (::lstat(options_.linkPath.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
    error = "\"" + options_.linkPath + "\" existiert bereits und ist keine symbolische Verknüpfung";
    return false;
  }
  // Made beside the target name and renamed over it, so an old link is replaced in one step.
  const std::string temp = options_.linkPath + ".new" + std::to_string(::getpid());
  ::unlink(temp.c_str());
  if (::symlink(Endpoint().c_str(), temp.c_str()) != 0 ||
      ::rename(temp.c_str(), options_.linkPath.c_str()) != 0) {
    // The text is built before the unlink below, which could change errno.
    error = "Verknüpfung \"" + options_.linkPath + "\" kann nicht angelegt werden: " + std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
  }
  linkMade_ = true;
  return true;
}

void SimulatorInstance::RemoveLink(const std::string& endpoint) {
  if (!linkMade_) return;
  linkMade_ = false;
  char target[256];
  const ssize_t n = ::readlink(options_.linkPath.c_str(), target, sizeof target - 1);
  // readlink adds no terminating zero, so the string is built from the length it returned.
  if (n > 0 && std::string(target, static_cast<size_t>(n)) == endpoint) ::unlink(options_.linkPath.c_str());
}

bool SimulatorInstance::Unplug(std::string& error) {
  // Taken before the line is pulled, so that the link is checked against the name it was made for.
  const std::string endpoint = Endpoint();
  if (!transport_ || !transport_->Unplug()) {
    error = "Die Leitung ist schon ausgesteckt";
    return false;
  }
  // The device disappears with the adapter.
  RemoveLink(endpoint);
  log_->Write(log_->Begin("line").Add("event", "unplugged").Add("endpoint", endpoint));
  return true;
}

bool SimulatorInstance::Plug(std::string& error) {
  if (!transport_ || !transport_->Plug(error)) return false;
  const bool linked = MakeLink(error);
  // Logged even if the link could not be made: the new line is open by then, and only the return
  // value and error tell of the link.
  log_->Write(log_->Begin("line").Add("event", "plugged").Add("endpoint", Endpoint()));
  return linked;
}

}  // namespace sim
