// A journal that is stale or edited, through both unattended ways in: `/join` and `slivver
// join`, each by a piece of the series and by the journal itself. Neither continues it, and
// nothing in the folder changes.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cli/shell_fixture.h"
#include "support/file_bytes.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t kPieceSize = 20000;
constexpr const char* kJournal = "big.bin.Slivver-join.state";
constexpr const char* kJoinFile = "big.bin.Slivver-join";

std::string PieceName(int n) {
  return "big.bin.Slivved_" + std::to_string(n);
}

class JournalTrustTest : public ShellTest {
 public:
  // big.bin in five pieces and a join of them (consuming or copying) that stopped at a bad
  // piece 3, the piece mended since: the journal records pieces 1 and 2.
  void Interrupt(bool consuming) {
    original_ = ReadWholeFile(WriteRandomFile("big.bin", kPieceSize * 5, 5));
    ASSERT_EQ(Run({"split", "-b", std::to_string(kPieceSize), "big.bin"}).exitCode, 0);
    fs::remove(Path("big.bin"));
    const std::string third = ReadWholeFile(Path(PieceName(3)));
    std::string bad = third;
    bad[17] ^= 0x04;
    WriteFile(PieceName(3), bad);
    std::vector<std::string> join{"join"};
    if (consuming) join.push_back("--delete");
    join.push_back(PieceName(1));
    ASSERT_EQ(Run(join).exitCode, 1);
    WriteFile(PieceName(3), third);
    ASSERT_TRUE(fs::exists(Path(kJournal)));
    ASSERT_TRUE(fs::exists(Path(kJoinFile)));
  }

  // Another file of the same name split again, without a checksum list.
  void SplitAnother(int pieces) {
    WriteRandomFile("big.bin", kPieceSize * pieces, 6);
    for (int n = 1; n <= 6; ++n) fs::remove(Path(PieceName(n)));
    ASSERT_EQ(Run({"split", "-b", std::to_string(kPieceSize), "big.bin"}).exitCode, 0);
    fs::remove(Path("big.bin"));
    fs::remove(Path("big.bin.Slivved_.sha256"));
  }

  // Each journal line that starts with key gets the value; an empty value drops the line.
  void SetLine(const std::string& key, const std::string& value) {
    WriteFile(kJournal, WithLineSet(ReadWholeFile(Path(kJournal)), key, value));
  }

  // Every file below the test's folder with its bytes, the settings file left out.
  std::map<std::string, std::string> Snapshot() const { return FilesBelow(Dir(), SettingsPath()); }

  std::string At(const std::string& name) const { return Path(name); }

  std::string original_;
};

enum class Door { kWindowByPiece, kWindowByJournal, kShellByPiece, kShellByJournal };

struct TrustRow {
  const char* name;
  bool consuming;
  std::function<void(JournalTrustTest&)> change;
  // What the refusal says (English), or nothing where the doors say different true things.
  const char* says;
};

constexpr const char* kMismatch = "is not what its journal records";
constexpr const char* kRefused = "cannot be used";

const TrustRow kRows[] = {
    {"SplitAgainIntoMorePieces", false, [](JournalTrustTest& t) { t.SplitAnother(6); }, kMismatch},
    {"SameSizesNewContent", true, [](JournalTrustTest& t) { t.SplitAnother(5); }, kMismatch},
    {"LastPieceLineRemoved", true, [](JournalTrustTest& t) { t.SetLine("piece=5 ", ""); },
     kMismatch},
    {"MorePiecesOnDiskThanRecorded", false,
     [](JournalTrustTest& t) { fs::copy_file(t.At(PieceName(5)), t.At(PieceName(6))); }, kMismatch},
    {"TargetInAnotherFolder", true,
     [](JournalTrustTest& t) {
       fs::create_directory(t.At("elsewhere"));
       t.SetLine("target=", t.At("elsewhere/big.bin"));
     },
     kRefused},
    {"BaseInAnotherFolder", true,
     [](JournalTrustTest& t) {
       fs::create_directory(t.At("elsewhere"));
       for (int n = 3; n <= 5; ++n) {
         fs::copy_file(t.At(PieceName(n)), t.At("elsewhere/" + PieceName(n)));
       }
       t.SetLine("base=", t.At("elsewhere/big.bin"));
     },
     nullptr},
};

class StaleJournalThroughEveryDoor
    : public JournalTrustTest,
      public testing::WithParamInterface<std::tuple<TrustRow, Door>> {};

// Guards: a stale journal made a join report success for a wrong file, and an edited one led
// it to write or delete outside its folder.
TEST_P(StaleJournalThroughEveryDoor, IsNotContinuedAndNothingChanges) {
  const auto& [row, door] = GetParam();
  ASSERT_NO_FATAL_FAILURE(Interrupt(row.consuming));
  row.change(*this);
  if (row.consuming) {
    WriteSettings({kPieceSize}, 0, Section("DelFile") + DwordValue("RemoveSmallFiles", 1));
  }
  const auto before = Snapshot();
  // A piece that is there: piece 1 of a copying join or a series split again, else a later one.
  const std::string piece = fs::exists(Path(PieceName(1))) ? PieceName(1) : PieceName(4);
  ProgramRun run;
  switch (door) {
    case Door::kWindowByPiece:
      run = Run({"/smallfiles=" + piece, "/join", "/exit"});
      break;
    case Door::kWindowByJournal:
      run = Run({std::string("/smallfiles=") + kJournal, "/join", "/exit"});
      break;
    case Door::kShellByPiece:
      run = Run({"join", piece});
      break;
    case Door::kShellByJournal:
      run = Run({"join", kJournal});
      break;
  }
  EXPECT_EQ(run.exitCode, 1) << run.err;
  if (row.says) {
    EXPECT_NE(run.err.find(row.says), std::string::npos) << run.err;
  }
  EXPECT_EQ(Snapshot(), before);
  EXPECT_FALSE(fs::exists(Path("big.bin")));
}

std::string RowAndDoor(const testing::TestParamInfo<std::tuple<TrustRow, Door>>& info) {
  static const char* const kDoors[] = {"WindowByPiece", "WindowByJournal", "ShellByPiece",
                                       "ShellByJournal"};
  return std::string(std::get<0>(info.param).name) +
         kDoors[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(
    Journals, StaleJournalThroughEveryDoor,
    testing::Combine(testing::ValuesIn(kRows),
                     testing::Values(Door::kWindowByPiece, Door::kWindowByJournal,
                                     Door::kShellByPiece, Door::kShellByJournal)),
    RowAndDoor);

// Guards: a consuming restore whose journal was lost was reported only as its first piece
// missing, though its file holds that piece.
TEST_F(JournalTrustTest, ALostJournalOfAConsumingRestoreNamesItsFile) {
  ASSERT_NO_FATAL_FAILURE(Interrupt(true));
  fs::remove(Path(kJournal));
  const auto before = Snapshot();
  const std::vector<std::vector<std::string>> runs = {
      {"join", PieceName(1)},
      {"join", PieceName(4)},
      {"/smallfiles=" + PieceName(1), "/join", "/exit"},
      {"/smallfiles=" + PieceName(4), "/join", "/exit"},
  };
  for (const auto& parameters : runs) {
    SCOPED_TRACE(parameters.front());
    const ProgramRun run = Run(parameters);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(std::string(kJoinFile) + " is there without its journal"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(Snapshot(), before);
  }
}

// A journal that matches what is on disk is still continued by both ways in.
TEST_F(JournalTrustTest, AMatchingJournalIsContinued) {
  for (const bool shell : {false, true}) {
    SCOPED_TRACE(shell);
    ASSERT_NO_FATAL_FAILURE(Interrupt(true));
    const ProgramRun run = shell ? Run({"join", "--delete", kJournal})
                                 : Run({std::string("/smallfiles=") + kJournal, "/join", "/exit"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadWholeFile(Path("big.bin")), original_);
    EXPECT_FALSE(fs::exists(Path(kJournal)));
    for (const std::string& name : NamesContaining(".Slivved_")) fs::remove(Path(name));
  }
}

}  // namespace
