/*
 * Points process-wide settings at one object's directory, bus and message boxes, and clears them
 * again afterwards.
 */
#include "tests/support/workplace.h"

#include "platform/profile.h"

namespace platform {

bool TestWorkplace::Install() {
  if (!dir_.isValid()) return false;
  SetWindowsDirectory(dir_.path());
  qputenv("TAVIRO_LOCK_DIR", dir_.path().toLocal8Bit());
  SetCurrentBus(&bus);
  SetCurrentUi(&ui);
  installed_ = true;
  return true;
}

void TestWorkplace::Uninstall() {
  // The destructor comes here too; a second call must not clear a later workplace's settings.
  if (!installed_) return;
  installed_ = false;
  SetCurrentBus(nullptr);
  SetCurrentUi(nullptr);
  SetWindowsDirectory(QString());
  qunsetenv("TAVIRO_LOCK_DIR");
}

}  // namespace platform
