// A join builds its file beside the target and renames it into place only when everything has
// passed: a join that fails or is stopped leaves the file that had the target's name as it
// was, and nothing of its own behind. An append writes into its file and is cut back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/join_journal.h"
#include "engine_fixture.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kJoinFileEnding = ".Slivver-join";

void FlipByte(const std::string& path, int64_t at) {
  std::string bytes = ReadWholeFile(path);
  bytes[static_cast<size_t>(at)] = static_cast<char>(bytes[static_cast<size_t>(at)] ^ 0x20);
  fs::remove(path);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

class JoinOutput : public EngineTest {
 protected:
  // big.bin split into pieces/big.bin.Slivved_1..4 (3000, 3000, 3000, 1000 bytes) and kept,
  // with the checksum list when asked for.
  void MakeSeries(bool withList) {
    big = WriteRandomFile("big.bin", 10000);
    original = ReadWholeFile(big);
    fs::create_directory(Path("pieces"));
    base = Path("pieces/big.bin");
    Plan(big, base, Even(10000, 3000));
    ASSERT_EQ(convert.Split({.ramPercent = 10,
                             .filePercent = 100,
                             .ending = kEnding,
                             .writeChecksums = withList,
                             .range = range}),
              kDone);
  }

  // The pieces as the join is to find them.
  void RememberPieces() {
    pieces.clear();
    for (int32_t n = 1; n <= 4; ++n) pieces.push_back(ReadWholeFile(PieceOf(base, n)));
  }

  // Every piece is still there as it was, or in the file the join kept, where its journal says.
  // removed: a piece the test itself took away, 0 for none.
  void ExpectNothingLostFor(const std::string& target, int32_t removed) {
    const std::optional<JoinJournal> journal = ReadJoinJournal(JournalOfTarget(target));
    std::string kept;
    if (journal) kept = ReadWholeFile(JoinFileOf(target));
    size_t at = 0;
    for (int32_t n = 1; n <= 4; ++n) {
      const std::string& piece = pieces[static_cast<size_t>(n - 1)];
      if (n == removed) {
        at += piece.size();
        continue;
      }
      if (fs::exists(PieceOf(base, n))) {
        EXPECT_TRUE(ReadWholeFile(PieceOf(base, n)) == piece) << n;
      } else {
        ASSERT_TRUE(journal && journal->PiecesDone() >= n) << n;
        EXPECT_TRUE(kept.compare(at, piece.size(), piece) == 0) << n;
      }
      at += piece.size();
    }
  }

  // Names in the folder that a join left under a name of its own.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(Dir())) {
      const std::string name = entry.path().filename().string();
      if (name.find(kJoinFileEnding) != std::string::npos) found.push_back(name);
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  void ExpectPiecesUntouched() {
    for (int32_t n = 1; n <= 4; ++n) {
      if (fs::exists(PieceOf(base, n))) {
        EXPECT_TRUE(ReadWholeFile(PieceOf(base, n)) == pieces[static_cast<size_t>(n - 1)]) << n;
      }
    }
  }

  std::string big;
  std::string original;
  std::string base;
  std::vector<std::string> pieces;
};

struct FailureRow {
  const char* name;
  bool withList;
  // What goes wrong: done to the series before the join, or set up in the window.
  std::function<void(const std::string& base, FakeWindow& window)> arrange;
  int32_t result;
  int32_t removed = 0;  // the piece the arrangement takes away
};
// Named in test listings by its name, not by its bytes.
void PrintTo(const FailureRow& row, std::ostream* out) {
  *out << row.name;
}

class FailedJoin : public JoinOutput, public testing::WithParamInterface<FailureRow> {};

// Guards: the join emptied the target before its first piece was read, so a damaged series
// restored into the big file's own folder destroyed the intact original it was split from.
// What it had joined stays beside the target with its journal, to be continued.
TEST_P(FailedJoin, LeavesTheFileUnderTheTargetsNameAsItWas) {
  const FailureRow& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(MakeSeries(row.withList));
  row.arrange(base, window);
  RememberPieces();
  // The pieces restore into the folder of the big file that was split and kept.
  PlanJoin(base, big);

  EXPECT_EQ(JoinWith(2, /*removeSmall=*/true), row.result);
  EXPECT_FALSE(convert.JoinVerified);
  EXPECT_TRUE(ReadWholeFile(big) == original);
  const std::optional<JoinJournal> journal = ReadJoinJournal(JournalOfTarget(big));
  if (journal && journal->PiecesDone() > 0) {
    EXPECT_EQ(Leftovers(),
              (std::vector<std::string>{"big.bin.Slivver-join", "big.bin.Slivver-join.state"}));
    EXPECT_EQ(convert.RestoreKept, JoinFileOf(big));
  } else {
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
  }
  ExpectNothingLostFor(big, row.removed);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailedJoin,
    testing::Values(
        FailureRow{"BadLastPiece", true,
                   [](const std::string& b, FakeWindow&) { FlipByte(b + kEnding + "4", 999); },
                   kChecksumMismatch},
        FailureRow{"BadFirstPiece", true,
                   [](const std::string& b, FakeWindow&) { FlipByte(b + kEnding + "1", 0); },
                   kChecksumMismatch},
        FailureRow{"Stopped", false,
                   [](const std::string&, FakeWindow& window) {
                     window.PressStopAtPump(window.pumps + 3);
                     window.ExpectMessage(Answer::No, Text(kTextGoOnQuestion));
                   },
                   kStopped},
        FailureRow{"StoppedInAVerifiedJoin", true,
                   [](const std::string&, FakeWindow& window) {
                     window.PressStopAtPump(window.pumps + 3);
                     window.ExpectMessage(Answer::No, Text(kTextGoOnQuestion));
                   },
                   kStopped},
        FailureRow{"PieceGoneDuringTheJoin", false,
                   [](const std::string& b, FakeWindow& window) {
                     window.AtPump(window.pumps + 1, [b] { fs::remove(b + kEnding + "3"); });
                   },
                   3, 3},
        FailureRow{"MissingPiece", true,
                   [](const std::string& b, FakeWindow&) { fs::remove(b + kEnding + "3"); },
                   kChecksumMismatch, 3},
        FailureRow{"ReadFailsAndNoRetry", false,
                   [](const std::string&, FakeWindow& window) {
                     platform::seam::FailReadAt(2);
                     window.ExpectMessage(Answer::No, Text(kTextRetryWithSmallerBlocks));
                   },
                   kSizeMismatch},
        FailureRow{"WriteFailsAndNoRetry", true,
                   [](const std::string&, FakeWindow& window) {
                     platform::seam::FailWriteAt(3);
                     window.ExpectMessage(Answer::No, Text(kTextRetryWithSmallerBlocks));
                   },
                   kSizeMismatch}),
    [](const auto& info) { return std::string(info.param.name); });

// Guards: the retry's restart must still build the file afresh and put it in place.
TEST_F(JoinOutput, ARetriedJoinReplacesTheFileOnceItIsWhole) {
  ASSERT_NO_FATAL_FAILURE(MakeSeries(true));
  const std::string target = WriteFile("restored.bin", "an older file of that name");
  PlanJoin(base, target);
  platform::seam::FailReadAt(3);
  window.ExpectMessage(Answer::Yes, Text(kTextRetryWithSmallerBlocks),
                       [&] { EXPECT_EQ(ReadWholeFile(target), "an older file of that name"); });
  EXPECT_EQ(JoinWith(2, true), kDone);
  EXPECT_TRUE(convert.JoinVerified);
  EXPECT_TRUE(FilesEqual(big, target));
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(PieceOf(base, 1)));
}

struct PlaceRow {
  const char* name;
  bool targetExists;
  bool removeSmall;
  bool flushes;  // the joined file before its rename, the folder after it
};
// Named in test listings by its name, not by its bytes.
void PrintTo(const PlaceRow& row, std::ostream* out) {
  *out << row.name;
}

class Placing : public JoinOutput, public testing::WithParamInterface<PlaceRow> {};

// Guards: a file that replaces another, or whose pieces go, must be on the medium before the
// rename; so must a new file, before its journal records a piece.
TEST_P(Placing, FlushesOnlyWhereAFileIsReplacedOrPiecesGo) {
  const PlaceRow& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(MakeSeries(false));
  const std::string target = Path("restored.bin");
  if (row.targetExists) WriteFile("restored.bin", "older");
  PlanJoin(base, target);
  std::vector<std::string> log;
  platform::seam::RecordFlushesAndDeletions(&log);

  ASSERT_EQ(JoinWith(2, row.removeSmall), kDone);
  platform::seam::RecordFlushesAndDeletions(nullptr);
  EXPECT_TRUE(FilesEqual(big, target));
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
  // The rename keeps the file, so its flush names the target's inode.
  const auto id = platform::IdentityOf(target);
  ASSERT_TRUE(id);
  const std::string joinFile = "datasync " + std::to_string(id->inode);
  const auto at = [&](const std::string& event) {
    const auto found = std::find(log.begin(), log.end(), event);
    return found == log.end() ? -1 : found - log.begin();
  };
  const long renamed = at("rename " + target);
  ASSERT_GE(renamed, 0);
  if (!row.flushes) {
    EXPECT_EQ(at(joinFile), -1);
    return;
  }
  EXPECT_GE(at(joinFile), 0);
  EXPECT_LT(at(joinFile), renamed);
  if (!row.removeSmall) return;
  // Consumed: piece 1 became the file, each later piece went once the file holding it was
  // flushed, and the new name is flushed before the journal goes.
  EXPECT_EQ(at("delete " + PieceOf(base, 1)), -1);
  EXPECT_GT(at("delete " + PieceOf(base, 2)), at(joinFile));
  const auto folder = std::find(log.begin() + renamed, log.end(), "folder " + Dir());
  ASSERT_NE(folder, log.end());
  EXPECT_LT(folder - log.begin(), at("delete " + JournalOfTarget(target)));
}

INSTANTIATE_TEST_SUITE_P(Cases, Placing,
                         testing::Values(PlaceRow{"NewFile", false, false, true},
                                         PlaceRow{"ReplacingAFile", true, false, true},
                                         PlaceRow{"DeletingThePieces", false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file a killed join left under the join's own name is cleared; one that is a piece is not.
TEST_F(JoinOutput, ALeftoverOfAKilledJoinIsReplacedButNeverAPiece) {
  ASSERT_NO_FATAL_FAILURE(MakeSeries(false));
  const std::string target = Path("restored.bin");
  WriteFile(std::string("restored.bin") + kJoinFileEnding, "half of an earlier join");
  PlanJoin(base, target);
  ASSERT_EQ(JoinWith(), kDone);
  EXPECT_TRUE(FilesEqual(big, target));
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});

  fs::remove(target);
  RememberPieces();
  fs::create_hard_link(PieceOf(base, 2), target + kJoinFileEnding);
  PlanJoin(base, target);
  EXPECT_EQ(JoinWith(), kTargetUnwritable);
  EXPECT_FALSE(fs::exists(target));
  ExpectPiecesUntouched();
  EXPECT_TRUE(fs::exists(target + kJoinFileEnding));
}

struct AppendRow {
  const char* name;
  std::function<void(const std::string& base, FakeWindow& window)> arrange;
  int32_t result;
};
// Named in test listings by its name, not by its bytes.
void PrintTo(const AppendRow& row, std::ostream* out) {
  *out << row.name;
}

class FailedAppend : public JoinOutput, public testing::WithParamInterface<AppendRow> {};

// Guards: an append that failed or was stopped left the bytes it had appended behind the
// file's old end.
TEST_P(FailedAppend, IsCutBackToTheFilesOldSize) {
  const AppendRow& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(MakeSeries(false));
  const std::string head = "the file appended to\n";
  const std::string target = WriteFile("restored.bin", head);
  row.arrange(base, window);
  RememberPieces();
  range.AppendOn = true;
  PlanJoin(base, target);

  EXPECT_EQ(JoinWith(2, true), row.result);
  EXPECT_EQ(ReadWholeFile(target), head);
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
  ExpectPiecesUntouched();
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailedAppend,
    testing::Values(AppendRow{"Stopped",
                              [](const std::string&, FakeWindow& window) {
                                window.PressStopAtPump(window.pumps + 3);
                                window.ExpectMessage(Answer::No, Text(kTextGoOnQuestion));
                              },
                              kStopped},
                    AppendRow{"PieceGone",
                              [](const std::string& b, FakeWindow& window) {
                                window.AtPump(window.pumps + 1,
                                              [b] { fs::remove(b + kEnding + "3"); });
                              },
                              3},
                    AppendRow{"WriteFailsAndNoRetry",
                              [](const std::string&, FakeWindow& window) {
                                platform::seam::FailWriteAt(3);
                                window.ExpectMessage(Answer::No, Text(kTextRetryWithSmallerBlocks));
                              },
                              kSizeMismatch}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
