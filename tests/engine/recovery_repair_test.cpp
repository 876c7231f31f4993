// The repair's progress and Stop, and the rebuild beside the target for pieces on media that
// cannot be written, which the join then reads in the bad pieces' stead.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

#include "engine/rebuild_verdict.h"
#include "engine/recovery_repair.h"
#include "engine/verify_outcome.h"
#include "engine/verify_series.h"
#include "engine_fixture.h"
#include "integrity/manifest.h"
#include "naming/manifest_name.h"
#include "recovery/par2_reader.h"
#include "texts/help.h"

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
    SplitInto(folder, 2);
    fs::remove(pieces_[0]);
    std::string bytes = ReadWholeFile(pieces_[2]);
    bytes[100] = static_cast<char>(bytes[100] ^ 0x20);
    WriteFile(folder + "/big.bin.Slivved_3", bytes);
  }

  // The split's pieces (2500 bytes each, one PAR2 slice each) and list, with recovery
  // recoveryPieces, nothing damaged yet.
  void SplitInto(const std::string& folder, int recoveryPieces) {
    fs::create_directories(Path(folder));
    big_ = WriteRandomFile("big.bin", 10000);
    base_ = Path(folder + "/big.bin");
    Plan(big_, base_, Even(10000, 2500));
    ASSERT_EQ(convert.Split({.ramPercent = 10,
                             .filePercent = 100,
                             .ending = kEnding,
                             .writeChecksums = true,
                             .recoveryPieces = recoveryPieces,
                             .range = range}),
              kDone);
    for (int32_t n = 1; n <= 4; ++n) pieces_.push_back(PieceOf(base_, n));
    const ManifestReading reading = ReadManifestFile(ManifestPath(base_, kEnding), kEnding);
    ASSERT_EQ(reading.error, ManifestError::kNone);
    list_ = JoinListOf(reading.manifest);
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

// Verify must not promise a rebuild that would fail. Lost slices whose constants have the
// logarithms 1 and 4 give equal columns for the exponents 0 and 21845: two such recovery
// slices do not solve them, however many they are by count.
TEST_F(RepairTest, TwoRecoverySlicesThatDoNotSolveTheMatrixNeedOneMore) {
  SplitInto("pieces", 1);  // the slice of exponent 0
  // par2 adds the slice of exponent 21845 to the same set: same files, same slice size.
  ASSERT_EQ(std::system(("cd '" + Path("pieces") +
                         "' && par2 create -q -q -s2500 -c1 -f21845 more.par2 big.bin.Slivved_1 "
                         "big.bin.Slivved_2 big.bin.Slivved_3 big.bin.Slivved_4 >/dev/null")
                            .c_str()),
            0);
  const Par2Scan scan = ScanPar2Files(Par2FilesIn(Path("pieces")));
  ASSERT_EQ(scan.sets.size(), 1u);
  const Par2Set& set = scan.sets.front();
  ASSERT_EQ(set.recovery.size(), 2u);
  ASSERT_EQ(set.recovery.count(21845), 1u);
  // The files at the Main packet's places 0 and 2 hold the slices of logarithms 1 and 4.
  for (const size_t place : {size_t{0}, size_t{2}}) {
    fs::remove(Path("pieces/" + set.files.at(set.fileIds[place]).name));
  }

  const SeriesRecovery found = AssessRecovery(pieces_);
  EXPECT_EQ(found.bad.size(), 2u);
  EXPECT_EQ(found.moreNeeded, 1);
  EXPECT_FALSE(found.Rebuildable());
  const SeriesCheck check = VerifySeries(pieces_, list_, big_, window);
  ASSERT_EQ(check.findings.size(), 2u);
  const RebuildVerdict verdict = JudgeRebuild(check.findings, found, pieces_, list_);
  EXPECT_TRUE(verdict.rebuildable.empty());
  EXPECT_EQ(verdict.moreNeeded, 1);
  const OutcomeReport report = DescribeVerification(check, 4, verdict);
  EXPECT_EQ(report.text.find(Text(kTextCanBeRebuilt)), std::string::npos) << report.text;
  EXPECT_NE(report.text.find(Text(kTextOneMoreRecoveryFileNeeded)), std::string::npos)
      << report.text;
}

// A set that lists other files beside the pieces: a repair writes only the pieces, and never
// replaces a file of the set that is no piece.
TEST_F(RepairTest, ARebuildWritesOnlyThePieces) {
  SplitInto("pieces", 0);
  WriteFile("pieces/notes.txt", "notes of the owner, first version\n");
  ASSERT_EQ(std::system(("cd '" + Path("pieces") +
                         "' && par2 create -q -q -s2500 -c3 all.par2 big.bin.Slivved_1 "
                         "big.bin.Slivved_2 big.bin.Slivved_3 big.bin.Slivved_4 notes.txt "
                         ">/dev/null")
                            .c_str()),
            0);
  // The owner changes the notes; piece 2 is lost.
  WriteFile("pieces/notes.txt", "notes of the owner, second version\n");
  const std::string piece2 = ReadWholeFile(pieces_[1]);
  fs::remove(pieces_[1]);

  const SeriesRecovery found = AssessRecovery(pieces_);
  ASSERT_TRUE(found.Rebuildable());
  EXPECT_EQ(found.bad, (std::vector<int64_t>{2}));
  const RepairResult repair = RepairSeries(found, pieces_, list_);
  ASSERT_EQ(repair.outcome, RepairOutcome::kRebuilt) << repair.detail;
  EXPECT_EQ(repair.rebuilt, (std::vector<std::string>{pieces_[1]}));
  EXPECT_EQ(ReadWholeFile(pieces_[1]), piece2);
  EXPECT_EQ(ReadWholeFile(Path("pieces/notes.txt")), "notes of the owner, second version\n");
  EXPECT_FALSE(fs::exists(Path("pieces/notes.txt.damaged")));
}

// Every way a rebuild fails has a reason to give.
TEST(RebuildFailureText, NoErrorGoesWithoutAReason) {
  struct Row {
    RebuildError error;
    int systemError;
    std::string path;
    std::string says;
  };
  const Row rows[] = {
      {RebuildError::kIncomplete, 0, "", "/p/*.par2: " + Text(kTextRecoverySetDamaged)},
      {RebuildError::kCheckFailed, 0, "", "/p/*.par2: " + Text(kTextRecoverySetDamaged)},
      {RebuildError::kNotEnough, 0, "", Text(kTextOneMoreRecoveryFileNeeded)},
      {RebuildError::kUnreadable, EIO, "/p/x.par2", "/p/x.par2: " + std::string(strerror(EIO))},
      {RebuildError::kUnreadable, 0, "/p/x", "/p/x: " + std::string(strerror(EIO))},
      {RebuildError::kNotWritten, ENOSPC, "/p/y.tmp.1",
       "/p/y.tmp.1: " + std::string(strerror(ENOSPC))},
      {RebuildError::kNoMemory, 0, "", strerror(ENOMEM)},
      {RebuildError::kStopped, 0, "", Text(kTextRepairStopped)},
  };
  for (const Row& row : rows) {
    RebuildResult rebuild;
    rebuild.error = row.error;
    rebuild.more = 1;
    rebuild.systemError = row.systemError;
    rebuild.path = row.path;
    EXPECT_EQ(RebuildFailureText(rebuild, "/p"), row.says) << row.says;
  }
  EXPECT_EQ(RebuildFailureText({}, "/p"), "");
}

}  // namespace
