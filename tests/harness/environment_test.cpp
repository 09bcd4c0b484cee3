// Every discovered test must run in the environment the build gives it: offscreen windows,
// no sound or native dialogs, and under the sanitizers their options. Only the first of these
// variables used to arrive, so the silent mode and the leak suppressions were quietly lost.
// The binary is meant to be run by CTest, which sets the variables.

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "<unset>";
}

class Environment : public ::testing::TestWithParam<int> {};

TEST_P(Environment, EveryVariableReachesTheTest) {
  EXPECT_EQ(Variable("QT_QPA_PLATFORM"), "offscreen");
  EXPECT_EQ(Variable("TAVIRO_SILENT"), "1");
#ifdef TAVIRO_EXPECT_SANITIZER_OPTIONS
  EXPECT_NE(Variable("ASAN_OPTIONS").find("detect_stack_use_after_return=1"), std::string::npos);
  EXPECT_NE(Variable("LSAN_OPTIONS").find("lsan.supp"), std::string::npos);
#endif
}

// A parameterised name (with blanks and a comment in CTest's name) gets it as well.
INSTANTIATE_TEST_SUITE_P(Names, Environment, ::testing::Values(0, 1));

}  // namespace
