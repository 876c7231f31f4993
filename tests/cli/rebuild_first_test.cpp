// The rebuild before a join, through the program's command line and the shell: a join that
// deletes its pieces keeps them all while the recovery files know of a bad piece they have not
// rebuilt, and says how many more recovery files it would take; a lost first piece is rebuilt;
// pieces on a read-only folder are rebuilt beside the target; another tool's series is found
// from its list or its set once its first piece is gone.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"
#include "cli/shell_fixture.h"
#include "support/file_bytes.h"
#include "support/loop_mount.h"

namespace fs = std::filesystem;

namespace {

std::string NamesOf(const std::map<std::string, std::string>& files) {
  std::string names;
  for (const auto& [name, bytes] : files) names += name + " ";
  return names;
}

// A way in to a join, with its arguments.
struct Door {
  const char* name;
  std::vector<std::string> args;
  bool firstLost = false;  // piece 1 deleted, else piece 2 damaged, before the run
};

class RebuildFirstTest : public ShellTest, public testing::WithParamInterface<Door> {
 protected:
  // Four pieces of 1000 bytes of big.bin in folder (the test's own when empty) with R
  // recovery files; big.bin goes, its bytes are kept.
  void SplitWithRecovery(int recovery, const std::string& folder = {}) {
    const std::string big = WriteRandomFile("big.bin", 4000, 3);
    original_ = ReadWholeFile(big);
    if (!folder.empty()) fs::create_directories(Path(folder));
    std::vector<std::string> args = {"split",  "-q", "-b", "1000", "-r", std::to_string(recovery),
                                     "big.bin"};
    if (!folder.empty()) args.insert(args.end() - 1, {"-o", folder});
    ASSERT_EQ(Run(args).exitCode, 0);
    fs::remove(big);
  }
  std::string original_;
};

// More bad pieces than recovery files: whichever way in, the join says how many more it would
// take, stops at the first bad piece, and every piece and recovery file is as it was, although
// the join was to delete its pieces.
TEST_P(RebuildFirstTest, AJoinThatDeletesKeepsEveryPieceWhileTooFewRecoveryFilesAreThere) {
  WriteSettings({1000}, 0, Section("DelFile") + DwordValue("RemoveSmallFiles", 1));
  SplitWithRecovery(1);
  if (GetParam().firstLost) {
    fs::remove(Path("big.bin.Slivved_1"));
  } else {
    FlipBit(Path("big.bin.Slivved_2"), 9);
  }
  for (const char* piece : {"big.bin.Slivved_3", "big.bin.Slivved_4"}) FlipBit(Path(piece), 9);
  const auto before = FilesByName(Dir());

  const ProgramRun run = Run(GetParam().args);

  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("They cannot be rebuilt: 2 more recovery files would be needed"),
            std::string::npos)
      << run.err;
  // The first bad piece is named.
  EXPECT_NE(run.err.find(GetParam().firstLost ? "big.bin.Slivved_1" : "big.bin.Slivved_2"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(fs::exists(Path("big.bin")));
  auto after = FilesByName(Dir());
  // A copying join may keep what it joined, to be continued.
  std::erase_if(
      after, [](const auto& file) { return file.first.find("Slivver-join") != std::string::npos; });
  EXPECT_TRUE(after == before) << NamesOf(after);
}

const Door kDeletingDoors[] = {
    {"Shell", {"join", "--delete", "big.bin.Slivved_1"}},
    {"CommandLine", {"/smallfiles=big.bin.Slivved_1", "/join", "/exit"}},
    {"ShellFirstLost", {"join", "--delete", "big.bin.Slivved_.sha256"}, true},
    {"CommandLineFirstLost", {"/smallfiles=big.bin.Slivved_.sha256", "/join", "/exit"}, true},
};
INSTANTIATE_TEST_SUITE_P(Doors, RebuildFirstTest, testing::ValuesIn(kDeletingDoors),
                         [](const auto& info) { return std::string(info.param.name); });

class LostFirstPieceTest : public RebuildFirstTest {};

// The first piece lost and another damaged: the series named by its list or a later piece is
// rebuilt and restored, by the command line's join as by the shell's.
TEST_P(LostFirstPieceTest, IsRebuiltBeforeTheJoin) {
  WriteSettings({1000}, 0);
  SplitWithRecovery(2);
  fs::remove(Path("big.bin.Slivved_1"));
  FlipBit(Path("big.bin.Slivved_3"), 1);

  const ProgramRun run = Run(GetParam().args);

  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadWholeFile(Path("big.bin")), original_);
  EXPECT_EQ(ReadWholeFile(Path("big.bin.Slivved_1")), original_.substr(0, 1000));
  // The command line's join says how it ended.
  if (GetParam().args.front().starts_with("/")) {
    EXPECT_NE(run.err.find("restored and verified"), std::string::npos) << run.err;
  }
}

const Door kLostFirstDoors[] = {
    {"CommandLineByList", {"/smallfiles=big.bin.Slivved_.sha256", "/join", "/exit"}},
    {"CommandLineByLaterPiece", {"/smallfiles=big.bin.Slivved_2", "/join", "/exit"}},
    {"ShellByList", {"join", "big.bin.Slivved_.sha256"}},
};
INSTANTIATE_TEST_SUITE_P(Doors, LostFirstPieceTest, testing::ValuesIn(kLostFirstDoors),
                         [](const auto& info) { return std::string(info.param.name); });

// A disc: the shell's join rebuilds beside the restored file, as the window's does, and
// leaves nothing there but the restored file.
TEST_F(RebuildFirstTest, OnAReadOnlyFolderTheShellRebuildsBesideTheTarget) {
  WriteSettings({1000}, 0);
  SplitWithRecovery(2, "burnt");
  fs::remove(Path("burnt/big.bin.Slivved_2"));
  FlipBit(Path("burnt/big.bin.Slivved_4"), 5);
  const auto burnt = FilesByName(Path("burnt"));
  ReadOnlyBind disc(Path("burnt"), Path("disc"));
  if (!disc.Mounted()) GTEST_SKIP() << disc.Reason();
  fs::create_directories(Path("out"));

  const ProgramRun run = Run({"join", "-o", "out", "disc/big.bin.Slivved_1"});

  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadWholeFile(Path("out/big.bin")), original_);
  EXPECT_EQ(NamesOf(FilesByName(Path("out"))), "big.bin ");
  EXPECT_TRUE(FilesByName(Path("burnt")) == burnt) << NamesOf(FilesByName(Path("burnt")));
}

bool HaveGnuSplitAndPar2() {
  return RunShell("split --version 2>/dev/null | grep -q GNU && par2 --version >/dev/null 2>&1") ==
         0;
}

class OtherSeriesRepairTest : public ShellTest, public testing::WithParamInterface<Door> {};

// GNU split's pieces with sha256sum's list and a set par2 made: once big.bin.aa is gone the
// series is found from its list or from a later piece, and repaired as par2 repairs it.
TEST_P(OtherSeriesRepairTest, FindsTheSeriesOfALostFirstPiece) {
  if (!HaveGnuSplitAndPar2()) GTEST_SKIP() << "GNU split or par2 is not installed";
  WriteSettings({1000}, 0);
  const std::string original = ReadWholeFile(WriteRandomFile("big.bin", 3500, 4));
  ASSERT_EQ(Shell("split -b 1000 big.bin big.bin. && sha256sum big.bin.a? > big.bin.sha256 && "
                  "par2 create -q -q -s1000 -c1 big.bin.par2 big.bin.a? >/dev/null"),
            0);
  fs::remove(Path("big.bin"));
  // The reference: par2 repair, in a copy of the folder.
  fs::create_directories(Path("ref"));
  ASSERT_EQ(Shell("cp big.bin.* ref/ && rm big.bin.aa ref/big.bin.aa && cd ref && "
                  "par2 repair -q -q big.bin.par2 >/dev/null"),
            0);
  ASSERT_EQ(ReadWholeFile(Path("ref/big.bin.aa")), original.substr(0, 1000));

  const ProgramRun run = Run(GetParam().args);

  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadWholeFile(Path("big.bin.aa")), ReadWholeFile(Path("ref/big.bin.aa")));
  if (GetParam().args.front() == "join") {
    EXPECT_EQ(ReadWholeFile(Path("big.bin")), original);
  }
  EXPECT_EQ(Run({"verify", "big.bin.sha256"}).exitCode, 0);
}

const Door kOtherSeriesDoors[] = {
    {"RepairByList", {"repair", "big.bin.sha256"}},
    {"RepairByLaterPiece", {"repair", "big.bin.ab"}},
    {"RepairBySetIndex", {"repair", "big.bin.par2"}},
    {"JoinByLaterPiece", {"join", "big.bin.ac"}},
};
INSTANTIATE_TEST_SUITE_P(Doors, OtherSeriesRepairTest, testing::ValuesIn(kOtherSeriesDoors),
                         [](const auto& info) { return std::string(info.param.name); });

// A file of no series is named at the end of the message, which never ends in a colon.
TEST_F(OtherSeriesRepairTest, AFileOfNoSeriesIsNamedAtTheEndOfTheMessage) {
  WriteRandomFile("notes.txt", 10);
  for (const char* command : {"repair", "join", "verify"}) {
    const ProgramRun run = Run({command, "notes.txt"});
    EXPECT_EQ(run.exitCode, 1) << command;
    EXPECT_NE(run.err.find("nothing can be restored from it: notes.txt\n"), std::string::npos)
        << run.err;
  }
}

}  // namespace
