#include <gtest/gtest.h>

#include "platform/clock.h"

namespace platform {
namespace {

TEST(ClockTest, TickCountWrapsAtTwoToTheThirtyTwoAndElapsedStaysRight) {
  ManualClock clock(0xFFFFFFF0u);
  ScopedClock scope(clock);
  const uint32_t start = GetTickCount();
  clock.Advance(0x20);
  EXPECT_EQ(GetTickCount(), 0x10u);
  // The suite measures due times by unsigned difference, which survives the wrap.
  EXPECT_EQ(GetTickCount() - start, 0x20u);
}

TEST(ClockTest, ManualWaitAdvancesAndIsSummed) {
  ManualClock clock(100);
  clock.Wait(30);
  clock.Advance(5);  // moving the clock is not waiting
  clock.Wait(10);
  EXPECT_EQ(clock.TickCount(), 145u);
  EXPECT_EQ(clock.Waited(), 40u);
}

TEST(ClockTest, ScopedClockInstallsAndRestoresTheSystemClock) {
  ManualClock clock(42);
  {
    ScopedClock scope(clock);
    EXPECT_EQ(&CurrentClock(), &clock);
    CurrentClock().Wait(1000);  // no real time passes
    EXPECT_EQ(GetTickCount(), 1042u);
  }
  EXPECT_EQ(&CurrentClock(), &SystemClock());
}

TEST(ClockTest, SystemClockWaitLastsAtLeastTheTime) {
  const uint32_t start = SystemClock().TickCount();
  SystemClock().Wait(5);
  EXPECT_GE(SystemClock().TickCount() - start, 5u);
}

}  // namespace
}  // namespace platform
