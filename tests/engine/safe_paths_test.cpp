// What reaches the disk before anything is deleted, what is deleted at all, and files that
// change under the transfer: another program moving or rewriting them, links, named pipes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

class SafePaths : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    platform::seam::RecordFlushesAndDeletions(&log_);
  }

  // Splits a fresh big file into pieces of 1000 bytes.
  void MakeSeries(int32_t pieces) {
    big_ = WriteRandomFile("big.bin", 1000 * pieces);
    original_ = ReadWholeFile(big_);
    base_ = Path("big.bin");
    Plan(big_, base_, std::vector<int64_t>(static_cast<size_t>(pieces), 1000));
    ASSERT_EQ(SplitWith(), kDone);
    log_.clear();
  }

  // Where the event is in the record; -1 when it is not there.
  long At(const std::string& event) const {
    const auto found = std::find(log_.begin(), log_.end(), event);
    return found == log_.end() ? -1 : found - log_.begin();
  }
  long LastAt(const std::string& event) const {
    const auto found = std::find(log_.rbegin(), log_.rend(), event);
    return found == log_.rend() ? -1 : log_.rend() - found - 1;
  }
  static std::string DataSync(const std::string& path) {
    const auto id = platform::IdentityOf(path);
    return "datasync " + (id ? std::to_string(id->inode) : std::string("?"));
  }
  bool Flushed() const {
    return std::any_of(log_.begin(), log_.end(), [](const std::string& event) {
      return event.rfind("delete", 0) != 0 && event.rfind("rename", 0) != 0;
    });
  }

  std::vector<std::string> log_;
  std::string big_;
  std::string original_;
  std::string base_;
};

// Runs a transfer that must not block, and fails instead of hanging when it does: the test
// then lets go of the pipe it holds open, which ends the blocked read.
int32_t Bounded(const std::function<int32_t()>& transfer, int& heldOpen) {
  auto running = std::async(std::launch::async, transfer);
  if (running.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    ADD_FAILURE() << "the transfer waited on a named pipe";
    close(heldOpen);
    heldOpen = -1;
  }
  return running.get();
}

// A named pipe with a writer that never writes: a read of it would wait forever.
int MakeWaitingPipe(const std::string& path) {
  fs::remove(path);
  EXPECT_EQ(mkfifo(path.c_str(), 0644), 0);
  return open(path.c_str(), O_RDWR | O_NONBLOCK);
}

struct ChangeRow {
  const char* name;
  // What another program does to the big file during the split; nullptr: nothing.
  void (*change)(const std::string& big);
  // A file of another size fails the final check already, which keeps it too.
  int32_t result;
};
// Named in test listings by its name, not by its bytes.
void PrintTo(const ChangeRow& row, std::ostream* out) {
  *out << row.name;
}

class BigFileChanged : public SafePaths, public testing::WithParamInterface<ChangeRow> {};

// Guards: the big file was deleted after its split even when the name by then held another
// file, or the file had been written to since it was read.
TEST_P(BigFileChanged, IsKeptAndTheUserIsTold) {
  const ChangeRow& row = GetParam();
  const std::string big = WriteRandomFile("big.bin", 3000);
  const std::string original = ReadWholeFile(big);
  Plan(big, Path("big.bin"), {1000, 1000, 1000});
  const bool notice = row.change && row.result == kDone;
  if (row.change) window.AtPump(2, [&] { row.change(big); });
  if (notice) window.ExpectMessage(Answer::Ok, Text(kTextBigFileChanged) + big);

  EXPECT_EQ(SplitWith(10, 100, 2, /*removeBig=*/true), row.result);
  EXPECT_TRUE(Concatenated(Path("big.bin"), 3) == original);
  EXPECT_EQ(convert.BigFileKept, notice);
  if (!row.change) {
    EXPECT_FALSE(fs::exists(big));
    return;
  }
  EXPECT_TRUE(fs::exists(big));
  EXPECT_FALSE(ReadWholeFile(big) == original);
  if (!notice) return;
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(window.messages[0].caption, Text(kTextDelete));
  EXPECT_EQ(window.messages[0].icon, Icon::Exclamation);
  EXPECT_EQ(window.messages[0].buttons, Buttons::Ok);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, BigFileChanged,
    testing::Values(ChangeRow{"UnchangedIsDeleted", nullptr, kDone},
                    ChangeRow{"ReplacedByAnotherFile",
                              [](const std::string& big) {
                                const std::string other = big + ".new";
                                std::ofstream(other, std::ios::binary) << std::string(3000, 'o');
                                fs::rename(other, big);
                              },
                              kDone},
                    ChangeRow{"AppendedTo",
                              [](const std::string& big) {
                                const int fd = open(big.c_str(), O_WRONLY | O_APPEND);
                                ASSERT_EQ(write(fd, "more", 4), 4);
                                close(fd);
                              },
                              kSizeMismatch},
                    ChangeRow{"RewrittenAtTheSameSize",
                              [](const std::string& big) {
                                const int fd = open(big.c_str(), O_WRONLY);
                                ASSERT_EQ(pwrite(fd, "XYZ", 3, 10), 3);
                                // Two writes within one clock tick may leave the time as it was.
                                const struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
                                futimens(fd, times);
                                close(fd);
                              },
                              kDone}),
    [](const auto& info) { return std::string(info.param.name); });

struct FlushRow {
  const char* name;
  bool splitting;
  int32_t pauseMode;
  bool removable;  // the pieces' folder
  bool deletes;    // removeBig (split) or removeSmall (join)
  bool extract;
  bool flushes;
};
// Named in test listings by its name, not by its bytes.
void PrintTo(const FlushRow& row, std::ostream* out) {
  *out << row.name;
}

class Flushing : public SafePaths, public testing::WithParamInterface<FlushRow> {};

// Guards: the big file (or a piece) was deleted, or the next medium asked for, while what
// replaces it was still only in memory; and the plain case must stay as fast as a copy.
TEST_P(Flushing, ComesBeforeEveryDeletionAndOnlyWhereNeeded) {
  const FlushRow& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(MakeSeries(3));
  platform::seam::OverrideRemovable([&](const std::string&) { return row.removable; });
  const std::string target = Path("restored.bin");
  const int prompts = row.pauseMode == 0 ? 3 : 0;
  for (int n = 1; n <= prompts; ++n) {
    window.ExpectMessage(Answer::Yes, Text(kTextReadyForDisk) + NumberText(n) + "?", [&, n] {
      // The piece before is on the medium before the next one is asked for.
      if (row.splitting && n > 1) {
        EXPECT_GE(At(DataSync(PieceOf(base_, n - 1))), 0) << n;
      }
    });
  }

  int32_t result;
  if (row.splitting) {
    Plan(big_, base_, {1000, 1000, 1000});
    if (row.extract) {
      range.ExtractOn = true;
      range.SplitLength = 3000;
    }
    result = SplitWith(10, 100, row.pauseMode, row.deletes);
  } else {
    PlanJoin(base_, target);
    if (prompts > 0) convert.PieceSizes.assign(4, 0);
    result = JoinWith(row.pauseMode, row.deletes);
  }
  ASSERT_EQ(result, kDone);
  EXPECT_EQ(Flushed(), row.flushes);
  if (!row.flushes) return;

  // With pauses the folder is flushed after every piece too, as its medium may leave.
  const long folder = LastAt("folder " + Dir());
  EXPECT_GE(folder, 0);
  std::vector<std::string> outputs;
  std::vector<std::string> deleted;
  if (row.splitting) {
    for (int32_t n = 1; n <= 3; ++n) outputs.push_back(PieceOf(base_, n));
    if (row.deletes) deleted.push_back(big_);
  } else {
    outputs.push_back(target);
    // A join that deletes its pieces consumes them: piece 1 becomes the file, and each later
    // one goes once the file holding it is flushed and its journal, with its folder, written.
    if (row.deletes) {
      EXPECT_FALSE(fs::exists(PieceOf(base_, 1)));
    }
    for (int32_t n = 2; row.deletes && n <= 3; ++n) {
      const std::string gone = PieceOf(base_, n);
      EXPECT_FALSE(fs::exists(gone)) << gone;
      const long deletion = At("delete " + gone);
      EXPECT_GT(deletion, At(DataSync(target))) << gone;
      EXPECT_GT(deletion, At("folder " + Dir())) << gone;
    }
  }
  for (const std::string& output : outputs) {
    const long sync = At(DataSync(output));
    EXPECT_GE(sync, 0) << output;
    EXPECT_LT(sync, folder) << output;
  }
  for (const std::string& gone : deleted) {
    EXPECT_FALSE(fs::exists(gone)) << gone;
    EXPECT_GT(At("delete " + gone), folder) << gone;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Flushing,
    testing::Values(FlushRow{"PlainSplitNeverFlushes", true, 2, false, false, false, false},
                    FlushRow{"SplitDeletingTheBigFile", true, 2, false, true, false, true},
                    FlushRow{"ExtractDeletesNothing", true, 2, false, true, true, false},
                    FlushRow{"SplitWithPauses", true, 0, false, false, false, true},
                    FlushRow{"SplitOntoRemovableMedia", true, 2, true, false, false, true},
                    // A join's file is flushed before its journal records a piece.
                    FlushRow{"PlainJoinFlushesForItsJournal", false, 2, false, false, false, true},
                    FlushRow{"JoinWithPausesKeepingPieces", false, 0, true, false, false, false},
                    FlushRow{"JoinDeletingThePieces", false, 2, false, true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Guards: one flush of a whole piece at its end would hold the window for as long as a slow
// medium takes to take it all.
TEST_F(SafePaths, ALargePieceIsFlushedSliceBySliceWithTheWindowServed) {
  constexpr int64_t MiB = 1 << 20;
  const std::string big = WriteRandomFile("big.bin", 40 * MiB);
  Plan(big, Path("big.bin"), {20 * MiB, 20 * MiB});
  EXPECT_EQ(SplitWith(10, 100, 2, /*removeBig=*/true), kDone);
  const long sync = At(DataSync(PieceOf(Path("big.bin"), 1)));
  ASSERT_GE(sync, 0);
  // The first piece's slices were started and waited for, in steps sized by the medium's
  // speed, before its final flush.
  const auto before = log_.begin() + sync;
  EXPECT_GE(std::count(log_.begin(), before, "writeback"), 2);
  EXPECT_GE(std::count(log_.begin(), before, "wait"), 2);
  const auto shown = window.StatusTexts(1);
  EXPECT_NE(std::find(shown.begin(), shown.end(), Text(kTextWaitingForMedium)), shown.end());
  EXPECT_GE(window.pumps, 16);
}

enum class Link { Hard, Symbolic };

struct RaceRow {
  const char* name;
  bool splitting;
  Link link;
  // A join opens a file of its own beside the target: the link appears under that name, or
  // under the target's name while that file is opened.
  bool atJoinFile = false;
};
// Named in test listings by its name, not by its bytes.
void PrintTo(const RaceRow& row, std::ostream* out) {
  *out << row.name;
}

class OutputSwapped : public SafePaths, public testing::WithParamInterface<RaceRow> {
 protected:
  void MakeLink(const std::string& target, const std::string& path) {
    if (GetParam().link == Link::Hard) fs::create_hard_link(target, path);
    if (GetParam().link == Link::Symbolic) fs::create_symlink(target, path);
  }
};

// Guards: the output's name was compared with the input and then opened with truncation, so
// a link that appeared in between emptied the input. Here the link appears at the very last
// moment, just before the output is opened.
TEST_P(OutputSwapped, ForALinkToTheInputIsRefusedBeforeItIsEmptied) {
  const RaceRow& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(MakeSeries(3));
  const std::string output = row.splitting ? PieceOf(base_, 2) : Path("restored.bin");
  const std::string input = row.splitting ? big_ : PieceOf(base_, 2);
  if (row.splitting) {
    for (int32_t n = 1; n <= 3; ++n) fs::remove(PieceOf(base_, n));
    Plan(big_, base_, {1000, 1000, 1000});
  } else {
    PlanJoin(base_, output);
  }
  const std::string opened = row.splitting ? output : output + ".Slivver-join";
  bool linked = false;
  platform::seam::BeforeOpen([&](const std::string& path) {
    if (path != opened || linked) return;
    linked = true;
    MakeLink(input, row.atJoinFile ? opened : output);
  });

  const int32_t result = row.splitting ? SplitWith() : JoinWith();

  EXPECT_TRUE(linked);
  EXPECT_EQ(result, row.splitting ? 2 : kTargetUnwritable);
  EXPECT_TRUE(ReadWholeFile(big_) == original_);
  if (!row.splitting) {
    EXPECT_TRUE(Concatenated(base_, 3) == original_);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Links, OutputSwapped,
    testing::Values(RaceRow{"SplitPieceBecomesHardLink", true, Link::Hard},
                    RaceRow{"SplitPieceBecomesSymlink", true, Link::Symbolic},
                    RaceRow{"JoinTargetBecomesHardLink", false, Link::Hard},
                    RaceRow{"JoinTargetBecomesSymlink", false, Link::Symbolic},
                    RaceRow{"JoinFileBecomesHardLink", false, Link::Hard, true},
                    RaceRow{"JoinFileBecomesSymlink", false, Link::Symbolic, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Guards: a piece swapped for a named pipe after the series was counted hung the join in a
// read that never returned.
TEST_F(SafePaths, APieceThatIsANamedPipeCannotBeOpened) {
  ASSERT_NO_FATAL_FAILURE(MakeSeries(3));
  PlanJoin(base_, Path("restored.bin"));
  int writer = MakeWaitingPipe(PieceOf(base_, 2));
  ASSERT_GE(writer, 0);
  EXPECT_EQ(Bounded([&] { return JoinWith(); }, writer), 2);
  if (writer >= 0) close(writer);
}

TEST_F(SafePaths, ABigFileThatIsANamedPipeCannotBeRead) {
  int writer = MakeWaitingPipe(Path("big.bin"));
  ASSERT_GE(writer, 0);
  Plan(Path("big.bin"), Path("out"), {1000, 1000});
  EXPECT_EQ(Bounded([&] { return SplitWith(); }, writer), kBigFileUnreadable);
  if (writer >= 0) close(writer);
  EXPECT_FALSE(fs::exists(PieceOf(Path("out"), 1)));
}

// Guards: a file share of 0 (a hand-edited setting, or halved by retries) made every join
// block a single byte.
TEST_F(SafePaths, AJoinAtAFileShareOfZeroMovesBlocksOfAtLeast256Bytes) {
  ASSERT_NO_FATAL_FAILURE(MakeSeries(4));
  PlanJoin(base_, Path("restored.bin"));
  const int pumpsBefore = window.pumps;
  EXPECT_EQ(
      convert.Join(
          {.ramPercent = 10, .filePercent = 0, .ending = kEnding, .pauseMode = 2, .range = range}),
      kDone);
  EXPECT_GE(convert.BlockSize, 256);
  EXPECT_TRUE(ReadWholeFile(Path("restored.bin")) == original_);
  // 4000 bytes in blocks of 256: a few dozen pumps, not thousands.
  EXPECT_LE(window.pumps - pumpsBefore, 100);
}

struct ExtractRow {
  const char* name;
  const char* pieceBase;  // relative to the temporary folder
};
// Named in test listings by its name, not by its bytes.
void PrintTo(const ExtractRow& row, std::ostream* out) {
  *out << row.name;
}

class OnePieceExtract : public SafePaths, public testing::WithParamInterface<ExtractRow> {};

// Guards: an extract that fitted one piece was deleted when its base was the big file's
// name, and elsewhere was renamed to the big file's name, posing as the original.
TEST_P(OnePieceExtract, KeepsItsPieceName) {
  fs::create_directory(Path("out"));
  const std::string big = WriteRandomFile("big.bin", 5000);
  const std::string original = ReadWholeFile(big);
  const std::string base = Path(GetParam().pieceBase);
  Plan(big, base, {1500});
  range.ExtractOn = true;
  range.SplitOffset = 1000;
  range.SplitLength = 1500;

  EXPECT_EQ(SplitWith(10, 100, 2, /*removeBig=*/true), kDone);

  EXPECT_TRUE(ReadWholeFile(PieceOf(base, 1)) == original.substr(1000, 1500));
  EXPECT_TRUE(ReadWholeFile(big) == original);
  if (base != big) {
    EXPECT_FALSE(fs::exists(base));
  }
}

INSTANTIATE_TEST_SUITE_P(Places, OnePieceExtract,
                         testing::Values(ExtractRow{"BesideTheBigFile", "big.bin"},
                                         ExtractRow{"Elsewhere", "out/big.bin"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
