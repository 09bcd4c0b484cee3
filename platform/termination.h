#pragma once
// SIGTERM, SIGINT and SIGHUP as ordinary events: the program ends as if its main
// window had been closed by the user (settings written, the port released),
// instead of dying with its lock file left behind.
#include <functional>

namespace platform {

// Installs the handlers; onSignal runs from the event loop, once per signal.
// Call once, after the application object exists.
void HandleTerminationSignals(std::function<void()> onSignal);

}  // namespace platform
