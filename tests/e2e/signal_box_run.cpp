/*
 * Points COM1 at a simulated line and takes one signal box frame from construction to teardown.
 * UseLineOnCom1 belongs before the construction, which already initialises the link. StartUp then
 * shows the frame, which OpenMaximised relies on, and Close undoes the wiring.
 */
#include "tests/e2e/signal_box_run.h"

#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QTest>

#include "diagrams/window/diagram_window.h"
#include "platform/profile.h"
#include "signalbox/frame/frame_client.h"
#include "simulator/sim_harness.h"

namespace e2e {

namespace {

taviro::FrameOptions WithoutSplash() {
  taviro::FrameOptions options;
  options.splash = false;
  return options;
}

}  // namespace

bool UseLineOnCom1(const QString& device) {
  if (!platform::WriteProfileString(QStringLiteral("ports"), QStringLiteral("COM1:"), device)) return false;
  QFile ini(QDir(platform::WindowsDirectory()).filePath(QStringLiteral("TAVIRO.INI")));
  const QByteArray settings = "[TAVIRO 1.00]\nCOMx=1\n";
  return ini.open(QIODevice::WriteOnly | QIODevice::Truncate) && ini.write(settings) == settings.size();
}

bool UseLineOnCom1(const sim::SimHarness& sim) {
  return UseLineOnCom1(QString::fromStdString(sim.SlavePath()));
}

// The comma expression runs InitLink before the layout receives the link. Members are built in
// their declared order, so frame and pages find link and layout ready.
SignalBoxRun::SignalBoxRun(platform::CommDriver& driver)
    : link(driver, QStringLiteral("Gleisbildstellwerk")),
      layout((link.InitLink(), link)),
      frame(link, WithoutSplash()),
      pages(frame, {&layout.Feedback(), nullptr}) {
  frame.SetPages(&pages);
  frame.SetCycleParticipants(&layout);
}

void SignalBoxRun::RunAutomation() {
  layout.SetAutomation(
      [this](bool changed) { frame.Automation().AutomationPass(&layout.Feedback(), changed); });
}

bool SignalBoxRun::StartUp() {
  frame.show();
  frame.StartUp();
  return link.LinkLamp();
}

taviro::window::DiagramWindow* SignalBoxRun::OpenMaximised(const QString& file) {
  frame.OpenPages({file});
  // A file that opens no window, or a page window already open beforehand, ends in null.
  if (pages.Windows().size() != 1) return nullptr;
  taviro::window::DiagramWindow* window = pages.Windows().front();
  window->showMaximized();
  return QTest::qWaitForWindowExposed(&frame) ? window : nullptr;
}

void SignalBoxRun::Close() {
  if (closed_) return;
  closed_ = true;
  // The callback reaches into the frame, so it is removed before anything is taken down.
  layout.SetAutomation(nullptr);
  // The page windows use the page services: they go first, without asking to save.
  for (taviro::window::DiagramWindow* window : pages.Windows())
    window->Page().modified = false;
  // Deletes the windows at once, while the frame still has its pages; only then are its pointers
  // cleared.
  qDeleteAll(frame.Client().subWindowList());
  frame.SetPages(nullptr);
  frame.SetCycleParticipants(nullptr);
}

}  // namespace e2e
