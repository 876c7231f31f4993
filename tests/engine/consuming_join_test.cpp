// Joins that consume their pieces and joins that are continued. Whatever ends a join (a crash
// after any step, kill -9, Stop, a bad piece), no piece is lost that its file does not hold,
// and a continued join ends byte-exact, verified where a list is there.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/join_check.h"
#include "engine/join_journal.h"
#include "engine/outcome.h"
#include "engine/verify_series.h"
#include "engine_fixture.h"
#include "platform/files.h"
#include "support/loop_mount.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kPieces = 6;

void CopyFile(const std::string& from, const std::string& to) {
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

void FlipByte(const std::string& path, int64_t at) {
  std::string bytes = ReadWholeFile(path);
  bytes[static_cast<size_t>(at)] = static_cast<char>(bytes[static_cast<size_t>(at)] ^ 0x20);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

// Runs the action in a child process; the child's exit status, or 128 + the signal that
// ended it.
int InChild(const std::function<int()>& action, pid_t* started = nullptr,
            const std::function<void(pid_t)>& whileRunning = {}) {
  const pid_t child = fork();
  if (child == 0) _exit(action());
  if (started) *started = child;
  if (whileRunning) whileRunning(child);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class ConsumingJoin : public EngineTest {
 protected:
  // big.bin split into pieces/big.bin.Slivved_1..6 of pieceSize bytes, with its checksum list
  // when asked; a copy of every piece is kept in "pristine" to lay the series out again.
  void MakeSeries(bool withList, int64_t pieceSize = 40 * 1024, const std::string& folder = {}) {
    pieceSize_ = pieceSize;
    big = WriteRandomFile("big.bin", pieceSize * kPieces);
    piecesFolder = folder.empty() ? Path("pieces") : folder;
    fs::create_directories(piecesFolder);
    base = piecesFolder + "/big.bin";
    target = Path("restored.bin");
    Plan(big, base, Even(pieceSize * kPieces, pieceSize));
    ASSERT_EQ(convert.Split({.ramPercent = 10,
                             .filePercent = 100,
                             .ending = kEnding,
                             .writeChecksums = withList,
                             .range = range}),
              kDone);
    fs::create_directory(Path("pristine"));
    for (int32_t n = 1; n <= kPieces; ++n) CopyFile(PieceOf(base, n), Pristine(n));
  }

  std::string Pristine(int32_t n) const { return Path("pristine/") + "piece" + NumberText(n); }

  // The series as it was split, and nothing of any join.
  void LayOutAgain() {
    for (int32_t n = 1; n <= kPieces; ++n) CopyFile(Pristine(n), PieceOf(base, n));
    fs::remove(target);
    fs::remove(JoinFile());
    fs::remove(Journal());
  }

  std::string JoinFile() const { return JoinFileOf(target); }
  std::string Journal() const { return JournalOfTarget(target); }

  // asSplit: the six pieces as split, whichever of them are missing now; else those on disk.
  int32_t Join(Convert& engine, bool removeSmall, bool resume, bool asSplit = false) {
    engine.BigFilePath = target;
    engine.PieceBasePath = base;
    engine.PieceSizes.assign(1, 0);
    for (int32_t n = 1; asSplit ? n <= kPieces : Convert::FileSize(PieceOf(base, n)) >= 0; ++n) {
      engine.PieceSizes.push_back(asSplit ? pieceSize_ : Convert::FileSize(PieceOf(base, n)));
    }
    engine.PieceCount = static_cast<int32_t>(engine.PieceSizes.size()) - 1;
    return engine.Join({.ramPercent = 10,
                        .filePercent = 100,
                        .ending = kEnding,
                        .pauseMode = 2,
                        .removeSmall = removeSmall,
                        .range = range,
                        .resume = resume});
  }
  int32_t Join(bool removeSmall, bool resume = false) { return Join(convert, removeSmall, resume); }

  // A join that ended restores the big file, and leaves no file or journal of its own.
  void ExpectRestored(bool removeSmall, bool withList) {
    EXPECT_TRUE(FilesEqual(big, target));
    if (withList) {
      EXPECT_TRUE(convert.JoinVerified);
    }
    EXPECT_FALSE(fs::exists(JoinFile()));
    EXPECT_FALSE(fs::exists(Journal()));
    for (int32_t n = 1; n <= kPieces; ++n) EXPECT_EQ(fs::exists(PieceOf(base, n)), !removeSmall);
  }

  // Every piece is either still there as it was, or in the join's file where its journal
  // says, or the whole file is in place.
  void ExpectNothingLost(const std::string& when) {
    SCOPED_TRACE(when);
    if (fs::exists(target)) {
      EXPECT_TRUE(FilesEqual(big, target));
      return;
    }
    const std::optional<JoinJournal> journal = ReadJoinJournal(Journal());
    const std::string joined = fs::exists(JoinFile()) ? ReadWholeFile(JoinFile()) : std::string();
    for (int32_t n = 1; n <= kPieces; ++n) {
      const std::string original = ReadWholeFile(Pristine(n));
      if (fs::exists(PieceOf(base, n))) {
        EXPECT_TRUE(ReadWholeFile(PieceOf(base, n)) == original) << "piece " << n;
        continue;
      }
      ASSERT_TRUE(journal && journal->PiecesDone() >= n) << "piece " << n << " is gone";
      const size_t at = static_cast<size_t>((n - 1) * pieceSize_);
      ASSERT_GE(joined.size(), at + original.size()) << "piece " << n;
      EXPECT_TRUE(joined.compare(at, original.size(), original) == 0) << "piece " << n;
    }
  }

  std::string big;
  std::string piecesFolder;
  std::string base;
  std::string target;
  int64_t pieceSize_ = 0;
};

// Guards: a join that deletes its pieces needed the room of the whole series twice.
TEST_F(ConsumingJoin, DeletesEachPieceOnlyAfterItIsFlushedAndRecorded) {
  ASSERT_NO_FATAL_FAILURE(MakeSeries(true));
  const auto firstPiece = platform::IdentityOf(PieceOf(base, 1));
  std::vector<std::string> log;
  platform::seam::RecordFlushesAndDeletions(&log);
  ASSERT_EQ(Join(true), kDone);
  platform::seam::RecordFlushesAndDeletions(nullptr);
  ExpectRestored(true, true);
  EXPECT_TRUE(convert.PiecesConsumed);
  // Piece 1 became the file: no byte of it was copied.
  EXPECT_EQ(platform::IdentityOf(target), firstPiece);

  const std::string flush = "datasync " + std::to_string(firstPiece->inode);
  const std::string journal = "rename " + Journal();
  for (int32_t n = 2; n <= kPieces; ++n) {
    const auto deleted = std::find(log.begin(), log.end(), "delete " + PieceOf(base, n));
    ASSERT_NE(deleted, log.end()) << n;
    // The flush of the file, then the journal, then the deletion, each time.
    const auto recorded = std::find(std::make_reverse_iterator(deleted), log.rend(), journal);
    ASSERT_NE(recorded, log.rend()) << n;
    EXPECT_NE(std::find(recorded, log.rend(), flush), log.rend()) << n;
  }
}

struct CopyRow {
  const char* name;
  bool removeSmall;
  bool resume;
};

class CopyingJoin : public ConsumingJoin, public testing::WithParamInterface<CopyRow> {};

// Guards: a join that keeps its pieces, or is asked for without deleting them, must copy.
TEST_P(CopyingJoin, KeepsEveryPieceUntilTheEnd) {
  ASSERT_NO_FATAL_FAILURE(MakeSeries(false));
  ASSERT_EQ(Join(GetParam().removeSmall, GetParam().resume), kDone);
  ExpectRestored(GetParam().removeSmall, false);
  EXPECT_FALSE(convert.PiecesConsumed);
  EXPECT_NE(platform::IdentityOf(target), platform::IdentityOf(Pristine(1)));
}

INSTANTIATE_TEST_SUITE_P(Cases, CopyingJoin,
                         testing::Values(CopyRow{"KeepingThePieces", false, false},
                                         CopyRow{"ResumeWithoutJournal", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CrashRow {
  const char* name;
  bool removeSmall;  // consuming, as the series lies on one file system with the target
  bool withList;
};

class CrashedJoin : public ConsumingJoin, public testing::WithParamInterface<CrashRow> {};

// Guards: a join killed after any one of its steps lost a piece, or could not be continued.
TEST_P(CrashedJoin, AfterEveryStepLosesNothingAndIsContinued) {
  const CrashRow& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(MakeSeries(row.withList));
  // Every step the join takes, as the platform sees it.
  std::vector<std::string> steps;
  platform::seam::EndProcessAfter([&](const std::string& event) {
    steps.push_back(event);
    return false;
  });
  ASSERT_EQ(Join(row.removeSmall), kDone);
  platform::seam::EndProcessAfter(nullptr);
  const auto inode = platform::IdentityOf(target)->inode;
  const auto took = [&](const std::string& event) {
    return std::find(steps.begin(), steps.end(), event) != steps.end();
  };
  EXPECT_TRUE(took("write " + std::to_string(inode)));
  EXPECT_TRUE(took("datasync " + std::to_string(inode)));
  EXPECT_TRUE(took("rename " + Journal()));
  EXPECT_EQ(took("rename " + JoinFile()), row.removeSmall);
  EXPECT_EQ(took("delete " + PieceOf(base, 2)), row.removeSmall);

  for (size_t k = 1; k <= steps.size(); ++k) {
    const std::string when = "killed after step " + std::to_string(k) + ": " + steps[k - 1];
    LayOutAgain();
    const int status = InChild([&] {
      size_t seen = 0;
      platform::seam::EndProcessAfter([&](const std::string&) { return ++seen == k; });
      Convert child;
      FakeWindow childWindow;
      childWindow.AnswerAllMessages(Answer::No);
      child.SetWindow(&childWindow);
      return Join(child, row.removeSmall, false) == kDone ? 0 : 1;
    });
    ASSERT_EQ(status, platform::seam::kEndedBySeam) << when;
    ASSERT_NO_FATAL_FAILURE(ExpectNothingLost(when));
    // Killed after its very last step, the join had ended: there is nothing to continue.
    if (k == steps.size()) {
      EXPECT_FALSE(fs::exists(Journal())) << when;
      continue;
    }
    ASSERT_EQ(Join(row.removeSmall, true), kDone) << when;
    SCOPED_TRACE(when);
    ExpectRestored(row.removeSmall, row.withList);
  }
}

// Guards the same against a real kill, at a moment nobody chose.
TEST_P(CrashedJoin, KilledAtARandomMomentLosesNothingAndIsContinued) {
  const CrashRow& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(MakeSeries(row.withList, 1024 * 1024));
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  for (int round = 0; round < 3; ++round) {
    LayOutAgain();
    const auto wait =
        std::chrono::microseconds(std::uniform_int_distribution<int>(0, 60000)(random));
    const std::string when = "seed " + std::to_string(seed) + ", round " + std::to_string(round) +
                             ", killed after " + std::to_string(wait.count()) + " us";
    const int status = InChild(
        [&] {
          Convert child;
          FakeWindow childWindow;
          childWindow.AnswerAllMessages(Answer::No);
          // Slowed down, so that the kill meets the join somewhere in its middle.
          childWindow.EveryPump([] { usleep(300); });
          child.SetWindow(&childWindow);
          return Join(child, row.removeSmall, false) == kDone ? 0 : 1;
        },
        nullptr,
        [&](pid_t child) {
          std::this_thread::sleep_for(wait);
          kill(child, SIGKILL);
        });
    ASSERT_TRUE(status == 0 || status == 128 + SIGKILL) << when << ": " << status;
    ASSERT_NO_FATAL_FAILURE(ExpectNothingLost(when));
    // A join that ended before the kill left nothing to continue: its pieces may be gone.
    if (fs::exists(target) && !fs::exists(Journal()) && !fs::exists(JoinFile())) continue;
    ASSERT_EQ(Join(row.removeSmall, true), kDone) << when;
    SCOPED_TRACE(when);
    ExpectRestored(row.removeSmall, row.withList);
  }
}

INSTANTIATE_TEST_SUITE_P(Joins, CrashedJoin,
                         testing::Values(CrashRow{"Consuming", true, false},
                                         CrashRow{"ConsumingVerified", true, true},
                                         CrashRow{"Copying", false, false},
                                         CrashRow{"CopyingVerified", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Guards: a consuming join must never delete a piece that its list says is wrong, and must
// keep what it took in.
TEST_F(ConsumingJoin, StopsAtABadPieceKeepingThePiecesBeforeItInItsFile) {
  ASSERT_NO_FATAL_FAILURE(MakeSeries(true));
  FlipByte(PieceOf(base, 4), 100);

  ASSERT_EQ(Join(true), kChecksumMismatch);
  EXPECT_EQ(convert.LastCheckFinding().path, PieceOf(base, 4));
  EXPECT_EQ(convert.RestoreKept, JoinFile());
  EXPECT_FALSE(fs::exists(target));
  for (int32_t n = 1; n <= 3; ++n) EXPECT_FALSE(fs::exists(PieceOf(base, n))) << n;
  for (int32_t n = 4; n <= kPieces; ++n) EXPECT_TRUE(fs::exists(PieceOf(base, n))) << n;
  std::string first3;
  for (int32_t n = 1; n <= 3; ++n) first3 += ReadWholeFile(Pristine(n));
  EXPECT_TRUE(ReadWholeFile(JoinFile()) == first3);
  const std::optional<JoinJournal> journal = ReadJoinJournal(Journal());
  ASSERT_TRUE(journal);
  EXPECT_EQ(journal->PiecesDone(), 3);
  EXPECT_TRUE(journal->consuming);

  // Started afresh it would have nothing of pieces 1 to 3.
  EXPECT_EQ(Join(true), kCannotStartAfresh);
  EXPECT_TRUE(ReadWholeFile(JoinFile()) == first3);

  // Verify counts the pieces it took in as present, read from its file.
  const std::optional<InterruptedJoin> restore = FindInterruptedJoin(target);
  ASSERT_TRUE(restore);
  PiecesInFile consumed{restore->joinFile, {}};
  for (const JournalPiece& piece : restore->journal.done) consumed.ends.push_back(piece.fileSize);
  const SeriesToVerify series = SeriesToVerifyOf({}, base, kEnding);
  SeriesCheck check = VerifySeries(series.pieces, series.list, target, window, 4096, consumed);
  ASSERT_EQ(check.findings.size(), 1u);
  EXPECT_EQ(check.findings[0].number, 4);
  EXPECT_EQ(check.findings[0].kind, CheckKind::kWrongContent);
  consumed.ends[1] -= 1;  // a piece the file holds differently is found, too
  check = VerifySeries(series.pieces, series.list, target, window, 4096, consumed);
  EXPECT_EQ(check.findings.size(), 3u);

  CopyFile(Pristine(4), PieceOf(base, 4));
  ASSERT_EQ(Join(true, true), kDone);
  ExpectRestored(true, true);
}

struct StopRow {
  const char* name;
  bool removeSmall;
};

class StoppedJoin : public ConsumingJoin, public testing::WithParamInterface<StopRow> {};

// Guards: Stop threw away what a long join had done.
TEST_P(StoppedJoin, LeavesNothingUnderTheTargetsNameAndIsContinued) {
  ASSERT_NO_FATAL_FAILURE(MakeSeries(true));
  // Stop once piece 3 is in.
  bool pressed = false;
  window.EveryPump([&] {
    const std::optional<JoinJournal> journal = ReadJoinJournal(Journal());
    if (!pressed && journal && journal->PiecesDone() >= 3) StopRequested = pressed = true;
  });
  window.ExpectMessage(Answer::No, Text(kTextGoOnQuestion));
  ASSERT_EQ(Join(GetParam().removeSmall), kStopped);
  window.EveryPump({});
  EXPECT_FALSE(fs::exists(target));
  EXPECT_TRUE(fs::exists(JoinFile()));
  EXPECT_EQ(convert.RestoreKept, JoinFile());
  ASSERT_TRUE(ReadJoinJournal(Journal()));
  EXPECT_GE(ReadJoinJournal(Journal())->PiecesDone(), 3);
  ASSERT_NO_FATAL_FAILURE(ExpectNothingLost("stopped"));

  ASSERT_EQ(Join(GetParam().removeSmall, true), kDone);
  ExpectRestored(GetParam().removeSmall, true);
}

INSTANTIATE_TEST_SUITE_P(Joins, StoppedJoin,
                         testing::Values(StopRow{"Consuming", true}, StopRow{"Copying", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A copying join that is not continued starts afresh; its earlier file and journal go.
TEST_F(ConsumingJoin, ACopyingJoinNotContinuedStartsAfresh) {
  ASSERT_NO_FATAL_FAILURE(MakeSeries(false));
  window.ExpectMessage(Answer::No, Text(kTextRetryWithSmallerBlocks));
  platform::seam::FailReadAt(4);
  ASSERT_EQ(Join(false), kSizeMismatch);
  ASSERT_TRUE(FindInterruptedJoin(target));
  EXPECT_EQ(FindInterruptedJoin(target)->journal.PiecesDone(), 3);

  ASSERT_EQ(Join(false), kDone);
  ExpectRestored(false, false);
}

// A continued join trusts nothing beyond its journal: a file cut shorter cannot go on.
TEST_F(ConsumingJoin, AFileShorterThanItsJournalIsNotContinued) {
  ASSERT_NO_FATAL_FAILURE(MakeSeries(true));
  FlipByte(PieceOf(base, 3), 7);
  ASSERT_EQ(Join(true), kChecksumMismatch);
  fs::resize_file(JoinFile(), pieceSize_);
  CopyFile(Pristine(3), PieceOf(base, 3));
  EXPECT_EQ(Join(true, true), kCannotContinue);
  EXPECT_TRUE(fs::exists(Journal()));
  EXPECT_FALSE(fs::exists(target));
  EXPECT_TRUE(fs::exists(PieceOf(base, 3)));
}

// On a real file system too small for the series twice: only consuming gets it done.
TEST_F(ConsumingJoin, OnACrowdedFileSystemOnlyAConsumingJoinFits) {
  LoopMount medium(Path("ext4.img"), Path("medium"), 96, "mkfs.ext4 -q -F -m 0");
  if (!medium.Mounted()) GTEST_SKIP() << medium.Reason();
  ASSERT_NO_FATAL_FAILURE(MakeSeries(true, 10 * 1024 * 1024, Path("medium/pieces")));
  target = Path("medium/restored.bin");

  EXPECT_EQ(Join(false), kNoRoomForJoin);
  EXPECT_EQ(convert.LastFailure().path, target);
  EXPECT_FALSE(fs::exists(target));
  EXPECT_FALSE(fs::exists(JoinFile()));
  EXPECT_FALSE(fs::exists(Journal()));
  for (int32_t n = 1; n <= kPieces; ++n) {
    EXPECT_TRUE(FilesEqual(PieceOf(base, n), Pristine(n))) << n;
  }

  ASSERT_EQ(Join(true), kDone);
  EXPECT_TRUE(convert.PiecesConsumed);
  ExpectRestored(true, true);
}

struct LinkRow {
  const char* name;
  int32_t piece;  // the piece that is a link to a file outside the series
  bool symbolic;  // else a hard link
  bool badFourth;
};

class LinkedPiece : public ConsumingJoin, public testing::WithParamInterface<LinkRow> {};

// Guards: a consuming join renamed a linked piece 1 into its file and wrote the whole big file
// through the link into the file outside the series; a linked later piece was deleted as it
// went, before the join was known to succeed.
TEST_P(LinkedPiece, IsCopiedAndTheFileOutsideTheSeriesStaysAsItWas) {
  const LinkRow& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(MakeSeries(true));
  fs::create_directory(Path("keep"));
  const std::string outside = Path("keep/backup");
  const std::string piece = PieceOf(base, row.piece);
  fs::rename(piece, outside);
  if (row.symbolic) {
    fs::create_symlink(outside, piece);
  } else {
    fs::create_hard_link(outside, piece);
  }
  if (row.badFourth) FlipByte(PieceOf(base, 4), 100);
  const auto outsideId = platform::IdentityOf(outside);

  const int32_t result = Join(true);
  EXPECT_TRUE(ReadWholeFile(outside) == ReadWholeFile(Pristine(row.piece)));
  EXPECT_EQ(platform::IdentityOf(outside), outsideId);
  if (!row.badFourth) {
    ASSERT_EQ(result, kDone);
    ExpectRestored(true, true);
    // The link's own name went at the end, and only that.
    EXPECT_FALSE(fs::is_symlink(piece));
    EXPECT_NE(platform::IdentityOf(target), outsideId);
    if (!row.symbolic) {
      EXPECT_EQ(fs::hard_link_count(outside), 1u);
    }
    return;
  }
  ASSERT_EQ(result, kChecksumMismatch);
  EXPECT_EQ(convert.RestoreKept, JoinFile());
  // Taken in: the plain pieces before the bad one. Kept: the link, the bad piece and after.
  for (int32_t n = 1; n <= kPieces; ++n) {
    EXPECT_EQ(platform::EntryOf(PieceOf(base, n)).has_value(), n == row.piece || n >= 4) << n;
  }
  std::string first3;
  for (int32_t n = 1; n <= 3; ++n) first3 += ReadWholeFile(Pristine(n));
  EXPECT_TRUE(ReadWholeFile(JoinFile()) == first3);
  CopyFile(Pristine(4), PieceOf(base, 4));
  ASSERT_NO_FATAL_FAILURE(ExpectNothingLost("stopped at the bad piece"));
  ASSERT_EQ(Join(true, true), kDone);
  ExpectRestored(true, true);
  EXPECT_TRUE(ReadWholeFile(outside) == ReadWholeFile(Pristine(row.piece)));
}

INSTANTIATE_TEST_SUITE_P(Joins, LinkedPiece,
                         testing::Values(LinkRow{"FirstHardLink", 1, false, false},
                                         LinkRow{"FirstSymbolicLink", 1, true, false},
                                         LinkRow{"LaterHardLink", 3, false, false},
                                         LinkRow{"LaterSymbolicLink", 3, true, false},
                                         LinkRow{"FirstHardLinkThenABadPiece", 1, false, true},
                                         LinkRow{"FirstSymbolicLinkThenABadPiece", 1, true, true},
                                         LinkRow{"LaterHardLinkThenABadPiece", 3, false, true},
                                         LinkRow{"LaterSymbolicLinkThenABadPiece", 3, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Guards: a hard link made to piece 1 while it was being read was renamed into the join's file.
TEST_F(ConsumingJoin, APieceLinkedWhileItIsReadIsNotTakenIn) {
  ASSERT_NO_FATAL_FAILURE(MakeSeries(true));
  const std::string outside = Path("late-link");
  // Once the journal is there and piece 1 is being read.
  bool linked = false;
  window.EveryPump([&] {
    if (linked || !fs::exists(Journal())) return;
    fs::create_hard_link(PieceOf(base, 1), outside);
    linked = true;
  });
  EXPECT_EQ(Join(true), 1);
  window.EveryPump({});
  ASSERT_TRUE(linked);
  EXPECT_TRUE(ReadWholeFile(outside) == ReadWholeFile(Pristine(1)));
  EXPECT_FALSE(fs::exists(JoinFile()));
  EXPECT_FALSE(fs::exists(Journal()));
  for (int32_t n = 1; n <= kPieces; ++n) EXPECT_TRUE(FilesEqual(PieceOf(base, n), Pristine(n)));
}

enum class Fault {
  kBadPiece,
  kMissingListedPiece,
  kMissingPiece,
  kStop,
  kFullDisk,
  kReadError,
  kNoRoom,
  kShortenedFile
};

struct FailureRow {
  const char* name;
  Fault fault;
  bool withList;
  int32_t code;
};

class FailedConsumingJoin : public ConsumingJoin, public testing::WithParamInterface<FailureRow> {
 protected:
  int32_t JoinAsSplit(bool resume = false) { return Join(convert, true, resume, true); }

  std::set<int32_t> PiecesThere() const {
    std::set<int32_t> there;
    for (int32_t n = 1; n <= kPieces; ++n) {
      if (platform::EntryOf(PieceOf(base, n))) there.insert(n);
    }
    return there;
  }
};

// Guards: after a consuming join failed, its message said "No smaller file was deleted." while
// the pieces it had taken in were gone. Whatever ends it, the message is held against the folder.
TEST_P(FailedConsumingJoin, SaysOnlyWhatTheFolderShows) {
  const FailureRow& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(MakeSeries(row.withList));
  switch (row.fault) {
    case Fault::kBadPiece:
      FlipByte(PieceOf(base, 4), 100);
      break;
    case Fault::kMissingListedPiece:
    case Fault::kMissingPiece:
      fs::remove(PieceOf(base, 4));
      break;
    case Fault::kStop:
      window.EveryPump([&] {
        const std::optional<JoinJournal> journal = ReadJoinJournal(Journal());
        if (!StopRequested && journal && journal->PiecesDone() == 3) StopRequested = true;
      });
      window.ExpectMessage(Answer::No, Text(kTextGoOnQuestion));
      break;
    case Fault::kFullDisk:
      window.ExpectMessage(Answer::No, Text(kTextRetryWithSmallerBlocks));
      platform::seam::FailWritesAfter(pieceSize_ * 5 / 2, ENOSPC);
      break;
    case Fault::kReadError:
      window.ExpectMessage(Answer::No, Text(kTextRetryWithSmallerBlocks));
      platform::seam::FailReadAt(4);
      break;
    case Fault::kNoRoom:
      platform::seam::SetFreeSpace([this](const std::string&) { return pieceSize_ / 2; });
      break;
    case Fault::kShortenedFile:
      FlipByte(PieceOf(base, 4), 100);
      ASSERT_EQ(JoinAsSplit(), kChecksumMismatch);
      fs::resize_file(JoinFile(), pieceSize_);
      CopyFile(Pristine(4), PieceOf(base, 4));
      break;
  }
  const std::set<int32_t> before = PiecesThere();
  const int32_t code = JoinAsSplit(row.fault == Fault::kShortenedFile);
  window.EveryPump({});
  EXPECT_EQ(code, row.code);
  // A piece damaged or removed, or a file shortened, by the test's own hand is lost already.
  if (row.fault == Fault::kBadPiece) CopyFile(Pristine(4), PieceOf(base, 4));
  if (row.fault != Fault::kShortenedFile && row.fault != Fault::kMissingPiece &&
      row.fault != Fault::kMissingListedPiece) {
    ASSERT_NO_FATAL_FAILURE(ExpectNothingLost(row.name));
  }

  const std::set<int32_t> there = PiecesThere();
  std::set<int32_t> gone;
  for (int32_t n : before) {
    if (!there.contains(n)) gone.insert(n);
  }
  const Convert::TakenIn& taken = convert.PiecesTakenIn;
  const std::string takenIn =
      TakenInText(taken.stillThere, taken.inFile, taken.count, convert.RestoreKept);
  for (int language : {0, 1}) {
    CurrentLanguage = language;
    const std::string text = DescribeOutcome(code, kTextFilesRestored, kTextCouldNotReadPiece,
                                             FindingText(convert.LastCheckFinding()),
                                             TakenInText(taken.stillThere, taken.inFile,
                                                         taken.count, convert.RestoreKept))
                                 .text;
    const std::string noneDeleted =
        language == 0 ? "No smaller file was deleted" : "Ingen mindre fil togs bort";
    EXPECT_EQ(text.find(noneDeleted) != std::string::npos && !gone.empty(), false) << text;
  }
  CurrentLanguage = 0;
  // Pieces are in the kept file only when it holds what its journal records.
  const std::optional<JoinJournal> journal = ReadJoinJournal(Journal());
  const bool holds = journal && Convert::FileSize(JoinFile()) >= journal->FileSize();
  if (gone.empty() || !holds) {
    EXPECT_EQ(takenIn, "");
    if (row.fault == Fault::kNoRoom) {
      EXPECT_FALSE(fs::exists(JoinFile()));
      EXPECT_FALSE(fs::exists(Journal()));
      for (int32_t n = 1; n <= kPieces; ++n) EXPECT_TRUE(FilesEqual(PieceOf(base, n), Pristine(n)));
    }
    return;
  }
  // How many the file holds, and the names still there, as the folder shows them.
  std::string expected = NumberText(journal->PiecesDone()) + " of " + NumberText(kPieces) +
                         " smaller files are in " + JoinFile() + ".";
  std::vector<int32_t> still(there.begin(), there.end());
  std::string names;
  for (size_t i = 0; i < still.size();) {
    size_t end = i;
    while (end + 1 < still.size() && still[end + 1] == still[end] + 1) ++end;
    if (!names.empty()) names += ", ";
    const std::string first = "big.bin" + std::string(kEnding) + NumberText(still[i]);
    if (end - i >= 2) {
      names += first + " \u2026 big.bin" + kEnding + NumberText(still[end]);
      i = end + 1;
    } else {
      names += first;
      ++i;
    }
  }
  if (!names.empty()) expected += " Still there on their own: " + names + ".";
  EXPECT_EQ(takenIn, expected);
  for (int32_t n : gone) EXPECT_LE(n, journal->PiecesDone()) << n;
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailedConsumingJoin,
    testing::Values(
        FailureRow{"BadPiece", Fault::kBadPiece, true, kChecksumMismatch},
        FailureRow{"MissingListedPiece", Fault::kMissingListedPiece, true, kChecksumMismatch},
        FailureRow{"MissingPiece", Fault::kMissingPiece, false, 4},
        FailureRow{"Stopped", Fault::kStop, true, kStopped},
        FailureRow{"FullDisk", Fault::kFullDisk, false, kSizeMismatch},
        FailureRow{"ReadError", Fault::kReadError, true, kSizeMismatch},
        FailureRow{"NoRoom", Fault::kNoRoom, true, kNoRoomToConsume},
        FailureRow{"ContinuedFileShortened", Fault::kShortenedFile, true, kCannotContinue}),
    [](const auto& info) { return std::string(info.param.name); });

// Guards: on a medium with room for less than one piece, a consuming join renamed piece 1 into
// its file and then met a full disk, after which it could neither finish nor start afresh.
TEST_F(ConsumingJoin, WithoutRoomForOnePieceChangesNothing) {
  LoopMount medium(Path("ext4.img"), Path("medium"), 32, "mkfs.ext4 -q -F -m 0");
  if (!medium.Mounted()) GTEST_SKIP() << medium.Reason();
  constexpr int64_t kPiece = 2 * 1024 * 1024;
  ASSERT_NO_FATAL_FAILURE(MakeSeries(true, kPiece, Path("medium/pieces")));
  target = Path("medium/restored.bin");
  // Fills the medium up to less than one piece.
  struct statvfs info {};
  ASSERT_EQ(statvfs(Path("medium").c_str(), &info), 0);
  const int64_t free = static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
  ASSERT_GT(free, kPiece);
  ASSERT_EQ(std::system(("fallocate -l " + std::to_string(free - kPiece / 2) + " '" +
                         Path("medium/filler") + "'")
                            .c_str()),
            0);
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(Path("medium/pieces"))) {
    names.insert(entry.path().string());
  }

  EXPECT_EQ(Join(true), kNoRoomToConsume);
  EXPECT_EQ(convert.LastFailure().path, target);
  std::set<std::string> after;
  for (const auto& entry : fs::directory_iterator(Path("medium/pieces"))) {
    after.insert(entry.path().string());
  }
  EXPECT_EQ(after, names);
  EXPECT_FALSE(fs::exists(target));
  EXPECT_FALSE(fs::exists(JoinFile()));
  EXPECT_FALSE(fs::exists(Journal()));
  for (int32_t n = 1; n <= kPieces; ++n) {
    EXPECT_TRUE(FilesEqual(PieceOf(base, n), Pristine(n))) << n;
  }

  // With the room for one piece given back, it restores.
  fs::remove(Path("medium/filler"));
  ASSERT_EQ(Join(true), kDone);
  ExpectRestored(true, true);
}

// Guards: a restore onto another file system without room said that the restored file had no
// room "beside its smaller files", and that taking them in would need less.
TEST_F(ConsumingJoin, OntoAnotherFullFileSystemSaysWhyTakingPiecesInCannotHelp) {
  LoopMount medium(Path("ext4.img"), Path("medium"), 32, "mkfs.ext4 -q -F -m 0");
  if (!medium.Mounted()) GTEST_SKIP() << medium.Reason();
  ASSERT_NO_FATAL_FAILURE(MakeSeries(true, 2 * 1024 * 1024));
  target = Path("medium/restored.bin");
  struct statvfs info {};
  ASSERT_EQ(statvfs(Path("medium").c_str(), &info), 0);
  const int64_t free = static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
  ASSERT_EQ(std::system(("fallocate -l " + std::to_string(free - 1024 * 1024) + " '" +
                         Path("medium/filler") + "'")
                            .c_str()),
            0);
  for (const bool removeSmall : {false, true}) {
    EXPECT_EQ(Join(removeSmall), kNoRoomOnOtherFileSystem) << removeSmall;
    EXPECT_FALSE(fs::exists(JoinFile()));
    for (int32_t n = 1; n <= kPieces; ++n) EXPECT_TRUE(FilesEqual(PieceOf(base, n), Pristine(n)));
  }
  EXPECT_EQ(DescribeOutcome(kNoRoomOnOtherFileSystem, kTextFilesRestored, kTextCouldNotReadPiece)
                .text.find("beside its smaller files"),
            std::string::npos);
}

}  // namespace
