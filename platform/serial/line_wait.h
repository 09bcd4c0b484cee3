#pragma once
// Waiting on the line without freezing the windows: the waits run the event loop
// between short slices when they are on the application's thread; the link's
// busy flag keeps its cycles out meanwhile, and user input waits while a
// transaction holds the line.
#include <chrono>
#include <functional>

namespace platform::comm {

using SteadyTime = std::chrono::steady_clock::time_point;

SteadyTime Now();
// Milliseconds until deadline, 0 once it has passed.
int MsLeft(SteadyTime deadline);

// Sleeps ms milliseconds, or until fd is readable when wakeOnInput.
void SleepOnLine(int fd, int ms, bool wakeOnInput);

// Waits in slices until ready() holds or the deadline passes; pollFd/events,
// when given, end a slice early.
bool WaitUntil(SteadyTime deadline, const std::function<bool()>& ready, int pollFd = -1, short events = 0,
               int sliceMs = 10);

}  // namespace platform::comm
