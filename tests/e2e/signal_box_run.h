#pragma once
// The signal box in the test process on a simulated line (its surroundings are a
// platform::TestWorkplace): COM1 pointed at the line, and one run of the program's
// frame with its page windows and the layout's cycle, wired as the program wires them.
#include <QString>

#include "platform/serial.h"
#include "shared/link/interface_link.h"
#include "signalbox/frame/signal_box_frame.h"
#include "signalbox/pages/page_windows.h"
#include "signalbox/shell/layout_participants.h"

namespace sim {
class SimHarness;
}
namespace taviro::window {
class DiagramWindow;
}

namespace e2e {

// COM1 on the device (in WIN.INI of the current Windows directory) and the signal
// box's settings on COM1, nothing else in them. False when a file could not be written.
bool UseLineOnCom1(const QString& device);
bool UseLineOnCom1(const sim::SimHarness& sim);

// One run of the signal box on a serial driver: its link, the layout's cycle
// participants, the frame and its page windows. The frame is neither shown nor
// started; on leaving, the pages are closed unsaved before the frame goes.
class SignalBoxRun {
 public:
  explicit SignalBoxRun(platform::CommDriver& driver);
  SignalBoxRun(const SignalBoxRun&) = delete;
  SignalBoxRun& operator=(const SignalBoxRun&) = delete;
  ~SignalBoxRun() { Close(); }

  // The command files run in every cycle, as the program's shell has them.
  void RunAutomation();
  // Shows the frame and starts it up; true when the link's lamp shows the port open.
  bool StartUp();
  // Opens one page file in a maximised window on the shown frame; null when not
  // exactly one window opened or the frame was not shown.
  taviro::window::DiagramWindow* OpenMaximised(const QString& file);
  // Closes the page windows unsaved and takes the pages and the cycle from the frame.
  // The destructor does it too; once is enough.
  void Close();

  comlink::InterfaceLink link;
  taviro::LayoutParticipants layout;
  taviro::SignalBoxFrame frame;
  taviro::PageWindows pages;

 private:
  bool closed_ = false;
};

}  // namespace e2e
