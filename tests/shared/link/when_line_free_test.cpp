// A close asked for while the line is in use waits for the line once, however often
// it is asked meanwhile, and may be asked again after it ran.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "shared/link/when_line_free.h"

namespace {

TEST(WhenLineFreeOnce, WaitsOnceWhileBusyAndMayBeAskedAgainAfterItRan) {
  int argc = 1;
  char name[] = "when_line_free_test";
  char* argv[] = {name};
  QCoreApplication app(argc, argv);
  bool busy = true;
  comlink::WhenLineFree whenFree([&busy] { return busy; });
  bool pending = false;
  int closes = 0;

  whenFree.RunOrDeferOnce(pending, [&closes] { ++closes; });
  whenFree.RunOrDeferOnce(pending, [&closes] { ++closes; });
  EXPECT_TRUE(pending);
  EXPECT_EQ(closes, 0);

  busy = false;
  whenFree.RunDue();
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(pending);
  EXPECT_FALSE(whenFree.Waiting());

  // On a free line it runs at once and leaves nothing pending.
  whenFree.RunOrDeferOnce(pending, [&closes] { ++closes; });
  EXPECT_EQ(closes, 2);
  EXPECT_FALSE(pending);
}

}  // namespace
