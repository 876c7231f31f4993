/*
 * Runs programs through RunAndWait from a table of cases and checks the status it returns: the
 * exit code for a normal exit, 128 plus the signal number for a killed program, and -1 when the
 * program cannot be started at all. It also checks that EnvironmentOr gives its default for a
 * variable that is unset or set to the empty string.
 */
#include "platform/process.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// name becomes each case's test name through the lambda passed to the instantiation.
struct RunCase {
  const char* name;
  const char* program;
  std::vector<std::string> arguments;
  int status;
};

class RunAndWait : public testing::TestWithParam<RunCase> {};

TEST_P(RunAndWait, GivesTheExitStatus) {
  EXPECT_EQ(platform::RunAndWait(GetParam().program, GetParam().arguments), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    , RunAndWait,
    testing::Values(
        RunCase{"true", "true", {}, 0}, RunCase{"false", "false", {}, 1},
        RunCase{"status_seven", "sh", {"-c", "exit 7"}, 7},
        // The program ran; its own 127 is not a failure to start.
        RunCase{"program_says_127", "sh", {"-c", "exit 127"}, 127},
        RunCase{"arguments_arrive_whole", "sh", {"-c", "test \"$1\" = 'a b'", "x", "a b"}, 0},
        RunCase{"by_full_path", "/bin/sh", {"-c", "exit 3"}, 3},
        RunCase{"killed_by_signal", "sh", {"-c", "kill -9 $$"}, 128 + 9},
        RunCase{"missing_program", "slivver-no-such-program", {}, -1},
        RunCase{"not_executable", "/etc/hostname", {}, -1}, RunCase{"empty_name", "", {}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// The variable is set and removed in this process's own environment, so later tests find it unset.
TEST(EnvironmentOr, FallsBackWhenUnsetOrEmpty) {
  setenv("SLIVVER_TEST_VALUE", "viewer", 1);
  EXPECT_EQ(platform::EnvironmentOr("SLIVVER_TEST_VALUE", "xdg-open"), "viewer");
  setenv("SLIVVER_TEST_VALUE", "", 1);
  EXPECT_EQ(platform::EnvironmentOr("SLIVVER_TEST_VALUE", "xdg-open"), "xdg-open");
  unsetenv("SLIVVER_TEST_VALUE");
  EXPECT_EQ(platform::EnvironmentOr("SLIVVER_TEST_VALUE", "xdg-open"), "xdg-open");
}

}  // namespace
