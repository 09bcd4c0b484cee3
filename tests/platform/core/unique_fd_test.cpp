// The owned descriptor: closed exactly once, whoever holds it last.
#include <fcntl.h>
#include <unistd.h>

#include <utility>

#include <gtest/gtest.h>

#include "platform/unique_fd.h"

namespace platform {
namespace {

bool IsOpen(int fd) {
  return ::fcntl(fd, F_GETFD) != -1;
}

int OpenNull() {
  return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

TEST(UniqueFd, ClosesWhatItHoldsOnceWhenItGoesOrTakesAnother) {
  const int first = OpenNull();
  const int second = OpenNull();
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  {
    UniqueFd fd(first);
    EXPECT_TRUE(fd.Valid());
    EXPECT_EQ(fd.Get(), first);
    fd.Reset(first);  // the same one again: still held, still open
    EXPECT_TRUE(IsOpen(first));
    fd.Reset(second);
    EXPECT_FALSE(IsOpen(first)) << "the old one is closed when another is taken";
    EXPECT_TRUE(IsOpen(second));
  }
  EXPECT_FALSE(IsOpen(second)) << "closed when the owner goes";

  UniqueFd none(-7);
  EXPECT_FALSE(none.Valid());
  EXPECT_EQ(none.Get(), -1);
  EXPECT_EQ(none.Close(), 0) << "nothing held, nothing to report";
}

// A descriptor number closed twice may by then be someone else's file.
TEST(UniqueFd, ACloseIsNeverRepeatedOnANumberReusedMeanwhile) {
  UniqueFd fd(OpenNull());
  const int number = fd.Get();
  ASSERT_GE(number, 0);
  EXPECT_EQ(fd.Close(), 0);
  EXPECT_FALSE(fd.Valid());
  const int reused = OpenNull();  // the lowest free number: the one just closed
  ASSERT_EQ(reused, number);
  EXPECT_EQ(fd.Close(), 0);
  fd.Reset();
  EXPECT_TRUE(IsOpen(reused));
  ::close(reused);
}

TEST(UniqueFd, MovingHandsTheDescriptorOnAndReleaseGivesItUp) {
  UniqueFd a(OpenNull());
  const int number = a.Get();
  UniqueFd b(std::move(a));
  EXPECT_FALSE(a.Valid());  // NOLINT(bugprone-use-after-move): the moved-from state is the point
  EXPECT_EQ(b.Get(), number);
  a = UniqueFd();
  EXPECT_TRUE(IsOpen(number)) << "the moved-from owner closes nothing";

  UniqueFd c(OpenNull());
  const int overwritten = c.Get();
  c = std::move(b);
  EXPECT_FALSE(IsOpen(overwritten)) << "an assignment closes what the target held";
  EXPECT_EQ(c.Get(), number);
  UniqueFd& self = c;
  c = std::move(self);
  EXPECT_TRUE(IsOpen(number)) << "moving onto itself keeps it";

  const int released = c.Release();
  EXPECT_EQ(released, number);
  EXPECT_FALSE(c.Valid());
  c.Reset();
  EXPECT_TRUE(IsOpen(number)) << "a released descriptor is the caller's to close";
  ::close(released);
}

}  // namespace
}  // namespace platform
