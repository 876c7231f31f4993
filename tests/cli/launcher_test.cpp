#include <filesystem>
#include <string>

#include "cli/cli_fixture.h"

namespace fs = std::filesystem;

namespace {

// The libraries the dynamic loader brought in during a run made under LD_DEBUG=libs.
bool LoadedQt(const ProgramRun& run) {
  return run.err.find("libQt6") != std::string::npos;
}

}  // namespace

TEST_F(CliTest, OnlyTheWindowLoadsQt) {
  const std::vector<std::string> tracing = {"env", "LD_DEBUG=libs"};
  for (const std::vector<std::string>& parameters :
       std::vector<std::vector<std::string>>{{"--version"},
                                             {"--help"},
                                             {"split", "--help"},
                                             {"join", "--help"},
                                             {"verify", "--help"}}) {
    const ProgramRun run = Run(parameters, tracing);
    EXPECT_EQ(run.exitCode, 0) << parameters[0];
    EXPECT_FALSE(LoadedQt(run)) << parameters[0];
  }
  // The same tracing sees the window's Qt, so a launcher that loaded it would be noticed.
  const ProgramRun window = Run({"/bigfile=" + Path("missing.bin")}, tracing);
  EXPECT_EQ(window.exitCode, 1);
  EXPECT_TRUE(LoadedQt(window));
}

TEST_F(CliTest, ProgramWithoutItsWindowLibrarySaysSoAndFails) {
  // A copy of the program in a folder of its own has no window library beside it.
  fs::create_directory(Path("alone"));
  const std::string copy = Path("alone/slivver");
  fs::copy_file(fs::canonical(SLIVVER_PROGRAM), copy);
  // sh runs the copy in place of the program the fixture names ($1, dropped).
  const std::vector<std::string> runCopy = {"sh", "-c", "shift; exec \"$0\" \"$@\"", copy};

  const ProgramRun window = Run({"/bigfile=" + Path("missing.bin")}, runCopy);
  EXPECT_EQ(window.exitCode, 1);
  EXPECT_EQ(window.err.rfind("slivver: The window could not be loaded: ", 0), 0u) << window.err;
  EXPECT_NE(window.err.find("libslivver-window.so"), std::string::npos) << window.err;
  EXPECT_EQ(window.out, "");

  // Without a window, the copy still answers.
  const ProgramRun version = Run({"--version"}, runCopy);
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "Slivver 3.6\n");
}

TEST_F(CliTest, LinkToTheProgramFindsTheWindowLibrary) {
  // As /usr/bin/slivver reached through a link elsewhere: the library is found from the
  // program's own file.
  fs::create_symlink(fs::canonical(SLIVVER_PROGRAM), Path("linked-slivver"));
  const ProgramRun run = Run({"/bigfile=" + Path("missing.bin")},
                             {"sh", "-c", "shift; exec \"$0\" \"$@\"", Path("linked-slivver")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("File is missing"), std::string::npos) << run.err;
}
