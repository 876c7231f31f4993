// Runs that end early, runs with nothing to do, and the options that need no window.
#include <sys/stat.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"
#include "planning/command_line.h"

namespace {

// Its presence in the settings shows the run reached /exit.
const std::string kPositionSaved = DwordValue("mainTop", 50);

}  // namespace

struct Refusal {
  const char* name;
  std::vector<std::string> parameters;
  std::string message;  // expected on standard error
};
void PrintTo(const Refusal& row, std::ostream* out) {
  *out << row.name;
}

// Each row names itself in test output.
class RefusalTest : public CliTest, public testing::WithParamInterface<Refusal> {};

TEST_P(RefusalTest, EndsWithExitCodeOneBeforeSplittingAnything) {
  WriteSettings({4096}, 0);
  WriteRandomFile("big.bin", 10000);

  const ProgramRun run = Run(GetParam().parameters);

  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
  EXPECT_TRUE(NamesContaining(".Slivved_").empty());
  // The rest of the command line, "/exit" with it, never ran.
  EXPECT_EQ(Settings().find(kPositionSaved), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalTest,
    testing::Values(
        Refusal{"BigFilePatternMatchesNothing",
                {"/bigfile=none*.bin", "/split", "/exit"},
                "File is missing: none*.bin"},
        Refusal{"SmallFilesPatternFindsNoFirstPiece",
                {"/smallfiles=big*", "/split", "/exit"},
                "File is missing: big*"},
        // Guards against splitting only some of the named files and calling it a success.
        Refusal{"LaterBigFileMissing",
                {"/bigfile=big.bin", "/bigfile=gone.bin", "/split", "/exit"},
                "File is missing: gone.bin"},
        Refusal{"BaseSizeNotAWholeNumber",
                {"/bigfile=big.bin", "/basesize=x", "/split", "/exit"},
                "Not a whole number: x"},
        Refusal{"BaseSizeWithTrailingLetters",
                {"/basesize=3k", "/bigfile=big.bin", "/split", "/exit"},
                "Not a whole number: 3k"}),
    [](const auto& info) { return std::string(info.param.name); });

struct NothingToDo {
  const char* name;
  std::vector<std::string> parameters;
  bool positionSaved;
};
void PrintTo(const NothingToDo& row, std::ostream* out) {
  *out << row.name;
}

class NothingToDoTest : public CliTest, public testing::WithParamInterface<NothingToDo> {};

// No settings are written first, so each run starts without a settings file.
TEST_P(NothingToDoTest, EndsWithExitCodeZeroWithoutWaitingForAnybody) {
  WriteRandomFile("big.bin", 10000);

  const ProgramRun run = Run(GetParam().parameters);

  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(NamesContaining(".Slivved_").empty());
  // The rows show the position is saved only when /split and /exit both run.
  EXPECT_EQ(Settings().find(kPositionSaved) != std::string::npos, GetParam().positionSaved)
      << Settings();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NothingToDoTest,
    testing::Values(NothingToDo{"NoParameters", {}, false},
                    NothingToDo{"SplitWithNothingSelected", {"/split", "/exit"}, true},
                    NothingToDo{"ExitWithoutSplit", {"/exit"}, false},
                    NothingToDo{"SelectionWithoutSplit", {"/bigfile=big.bin", "/exit"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliTest, VersionAndHelpNeedNoWindow) {
  const ProgramRun version = Run({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "Slivver 3.6\n");
  EXPECT_EQ(version.err, "");

  const ProgramRun help = Run({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.err, "");
  // Every keyword in OptionKeywords must appear somewhere in the help text.
  for (const char* keyword : OptionKeywords) {
    EXPECT_NE(help.out.find(keyword), std::string::npos) << keyword;
  }
  for (const char* part : {"Example", "Exit codes", "  0 ", "  1 "}) {
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  }
  // Neither reads nor writes the settings.
  EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
}

// Guards against an error that ends the command line being read as success by the caller.
TEST_F(CliTest, SettingsFileThatCannotBeReadFailsTheSplitAndIsKept) {
  const std::string unreadable = "REGEDIT4\n\nnot a registry line\n";
  WriteFile("settings.reg", unreadable);
  WriteRandomFile("big.bin", 10000);

  const ProgramRun run = Run({"big.bin", "/split", "/exit"});

  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("line 3"), std::string::npos) << run.err;
  // The bad settings file is left exactly as it was, not overwritten.
  EXPECT_EQ(Settings(), unreadable);
}

// Guards against a FIFO or a device in the settings' place holding up the start for ever.
TEST_F(CliTest, SettingsPathThatIsNoPlainFileIsRefusedWithoutWaiting) {
  WriteRandomFile("big.bin", 10000);
  // Opening a FIFO for reading blocks until a writer appears, so a plain open would hang the
  // start.
  ASSERT_EQ(mkfifo(SettingsPath().c_str(), 0644), 0);

  // The third argument bounds how long the run may take. A killed run reports exit code -1, as the
  // failure message below says.
  const ProgramRun run = Run({"big.bin", "/split", "/exit"}, {}, 30);

  EXPECT_EQ(run.exitCode, 1) << "a run of -1 was killed after waiting; " << run.err;
  EXPECT_NE(run.err.find("Settings file " + SettingsPath() +
                         " cannot be read: it is not a plain "
                         "file"),
            std::string::npos)
      << run.err;
  struct stat info {};
  // lstat looks at the path itself, so the check sees whether the FIFO is still there.
  ASSERT_EQ(lstat(SettingsPath().c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the FIFO was replaced";
  EXPECT_TRUE(NamesContaining(".Slivved_").empty());
}

TEST_F(CliTest, QuestionIsAnsweredNoOnStandardErrorInsteadOfWaiting) {
  // Pausing before every piece asks for the first medium before anything is written.
  WriteSettings({4096}, 0, Section("ChangeDisk") + DwordValue("ChangeDisk", 0));
  WriteRandomFile("big.bin", 10000);

  const ProgramRun run = Run({"big.bin", "/split", "/exit"});

  EXPECT_EQ(run.exitCode, 1) << run.err;
  // No one is there to answer, so the question is printed with the answer No and the split ends
  // before any piece is written.
  EXPECT_NE(run.err.find("Change diskette: Ready for diskette/file number 1? [answered No]"),
            std::string::npos)
      << run.err;
  EXPECT_TRUE(NamesContaining(".Slivved_").empty());
}
