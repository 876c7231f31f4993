// The repair's progress and Stop, and the rebuild beside the target for pieces on media that
// cannot be written, which the join then reads in the bad pieces' stead.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "engine/recovery_repair.h"
#include "engine_fixture.h"
#include "integrity/manifest.h"
#include "naming/manifest_name.h"

namespace {

namespace fs = std::filesystem;

// Every file below a folder, by path, with its bytes.
std::map<std::string, std::string> Listing(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file())
      files[entry.path().string()] = ReadWholeFile(entry.path().string());
  }
  return files;
}

// Says stop at its stopAt-th call (never for 0) and counts the calls.
struct Stopper {
  int stopAt = 0;
  int calls = 0;
  int64_t lastDone = -1;
  int64_t lastTotal = -1;
  bool backwards = false;
  RecoveryProgress Progress() {
    return [this](int64_t done, int64_t total) {
      ++calls;
      backwards = backwards || done < lastDone || done > total;
      lastDone = done;
      lastTotal = total;
      return calls != stopAt;
    };
  }
};

class RepairTest : public EngineTest {
 protected:
  // Four pieces of 2500 bytes in folder with R = 2, piece 1 deleted and a byte of piece 3
  // flipped; the big file is kept.
  void SplitAndDamage(const std::string& folder) {
    fs::create_directories(Path(folder));
    big_ = WriteRandomFile("big.bin", 10000);
    base_ = Path(folder + "/big.bin");
    Plan(big_, base_, Even(10000, 2500));
    ASSERT_EQ(convert.Split({.ramPercent = 10,
                             .filePercent = 100,
                             .ending = kEnding,
                             .writeChecksums = true,
                             .recoveryPieces = 2,
                             .range = range}),
              kDone);
    for (int32_t n = 1; n <= 4; ++n) pieces_.push_back(PieceOf(base_, n));
    const ManifestReading reading = ReadManifestFile(ManifestPath(base_, kEnding), kEnding);
    ASSERT_EQ(reading.error, ManifestError::kNone);
    list_ = JoinListOf(reading.manifest);
    fs::remove(pieces_[0]);
    std::string bytes = ReadWholeFile(pieces_[2]);
    bytes[100] = static_cast<char>(bytes[100] ^ 0x20);
    WriteFile(folder + "/big.bin.Slivved_3", bytes);
  }

  std::string big_;
  std::string base_;
  std::vector<std::string> pieces_;
  JoinList list_;
};

TEST_F(RepairTest, AStopAnywhereInTheReadingOrTheRebuildChangesNothing) {
  SplitAndDamage("pieces");
  const auto before = Listing(Dir());

  // How many times each step tells its progress, running to its end.
  Stopper assessing;
  SeriesRecovery found = AssessRecovery(pieces_, assessing.Progress());
  ASSERT_TRUE(found.Rebuildable());
  EXPECT_EQ(found.bad, (std::vector<int64_t>{1, 3}));
  EXPECT_GT(assessing.calls, 1);
  EXPECT_FALSE(assessing.backwards);
  EXPECT_EQ(assessing.lastDone, assessing.lastTotal);

  for (int k = 1; k <= assessing.calls; ++k) {
    Stopper stopper{.stopAt = k};
    const SeriesRecovery stopped = AssessRecovery(pieces_, stopper.Progress());
    EXPECT_TRUE(stopped.stopped) << k;
    EXPECT_FALSE(stopped.Rebuildable()) << k;
    EXPECT_EQ(stopper.calls, k);
  }

  // The rebuild's count, taken on a copy of the folder so that the real one stays damaged.
  fs::copy(Path("pieces"), Path("copy"));
  std::vector<std::string> copies;
  for (int32_t n = 1; n <= 4; ++n) copies.push_back(PieceOf(Path("copy/big.bin"), n));
  Stopper rebuilding;
  const RepairResult whole =
      RepairSeries(AssessRecovery(copies), copies, list_, rebuilding.Progress());
  ASSERT_EQ(whole.outcome, RepairOutcome::kRebuilt) << whole.detail;
  EXPECT_GT(rebuilding.calls, 2);
  EXPECT_FALSE(rebuilding.backwards);
  EXPECT_EQ(rebuilding.lastDone, rebuilding.lastTotal);
  EXPECT_EQ(Concatenated(Path("copy/big.bin"), 4), ReadWholeFile(big_));
  fs::remove_all(Path("copy"));

  for (int k = 1; k <= rebuilding.calls; ++k) {
    Stopper stopper{.stopAt = k};
    const RepairResult repair = RepairSeries(found, pieces_, list_, stopper.Progress());
    EXPECT_EQ(repair.outcome, RepairOutcome::kFailed) << k;
    EXPECT_TRUE(repair.stopped) << k;
    EXPECT_TRUE(repair.rebuilt.empty()) << k;
    EXPECT_EQ(Listing(Dir()), before) << k;
  }
}

TEST_F(RepairTest, RebuiltAsideThePiecesStayAsTheyAreAndTheJoinReadsTheRebuiltFiles) {
  SplitAndDamage("disc");
  const std::string original = ReadWholeFile(big_);
  fs::remove(big_);
  const auto disc = Listing(Path("disc"));
  fs::create_directories(Path("out"));

  StandInFiles standIns;
  {
    const RepairResult repair = RebuildAside(AssessRecovery(pieces_), pieces_, list_, Path("out"));
    ASSERT_EQ(repair.outcome, RepairOutcome::kRebuilt) << repair.detail;
    EXPECT_EQ(repair.rebuilt, (std::vector<std::string>{pieces_[0], pieces_[2]}));
    ASSERT_EQ(repair.standIns.size(), 2u);
    EXPECT_EQ(fs::path(repair.standIns.at(1)).parent_path(), fs::path(Path("out")));
    EXPECT_EQ(fs::path(repair.standIns.at(3)).parent_path(), fs::path(Path("out")));
    standIns.Take(repair.standIns);
  }
  EXPECT_EQ(Listing(Path("disc")), disc);

  PlanJoin(base_, Path("out/big.bin"));
  ASSERT_EQ(convert.PieceCount, 0);  // piece 1 is not there
  convert.PieceCount = 4;
  convert.PieceSizes = {0, 2500, 2500, 2500, 2500};
  EXPECT_EQ(convert.Join({.ramPercent = 10,
                          .filePercent = 100,
                          .ending = kEnding,
                          .pauseMode = 2,
                          .range = range,
                          .standIns = standIns.Files()}),
            kDone);
  EXPECT_TRUE(convert.JoinVerified);
  EXPECT_EQ(ReadWholeFile(Path("out/big.bin")), original);
  EXPECT_EQ(Listing(Path("disc")), disc);

  standIns.Discard();
  EXPECT_EQ(Listing(Path("out")).size(), 1u);
}

}  // namespace
