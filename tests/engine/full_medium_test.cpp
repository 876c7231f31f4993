// Free-space mode meets the real limits of a medium: a write that finds it full, or that a
// file size limit stops, ends the piece there; FAT holds no file of 4 GiB or more.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/engine_fixture.h"
#include "engine/outcome.h"
#include "support/loop_mount.h"

namespace fs = std::filesystem;

namespace {

int32_t FreeSpaceSplit(Convert& convert, const TransferRange& range, int32_t ramPercent = 10,
                       bool cutOn = false, int32_t cutCode = 0) {
  return convert.Split({.ramPercent = ramPercent,
                        .filePercent = 100,
                        .ending = kEnding,
                        .pauseMode = 2,
                        .freeSpace = true,
                        .cutOn = cutOn,
                        .cutCode = cutCode,
                        .range = range});
}

// Runs split in a child process whose files may not grow beyond limit bytes, as on a medium
// with a file size limit; the child's exit status is 0 when split returned kDone.
template <typename Split>
void SplitUnderFileSizeLimit(int64_t limit, Split split) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit rl{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
    if (setrlimit(RLIMIT_FSIZE, &rl) != 0) _exit(2);
    FakeWindow childWindow;
    childWindow.AnswerAllMessages(Answer::Yes);
    _exit(split(childWindow) == kDone ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

std::string NoSpaceQuestion(int32_t j) {
  return Text(kTextNoSpaceOnDisk) + Text(kTextReadyForDisk) + NumberText(j) + "?";
}

struct FullCase {
  const char* name;
  int error;
  int32_t ramPercent;  // 0: 256-byte blocks, so the medium fills in the middle of a piece
};

class FullMedium : public EngineTest, public testing::WithParamInterface<FullCase> {};

TEST_P(FullMedium, EndsThePieceAtWhatWasWrittenAndAsksForTheNextMedium) {
  const FullCase& c = GetParam();
  platform::seam::SetFreeSpace([](const std::string&) { return int64_t{1000}; });
  // The medium says 1000 bytes are free but takes only 700.
  platform::seam::FailWritesAfter(700, c.error);
  const std::string big = WriteRandomFile("big.bin", 2500);
  const std::string base = Path("big.bin");
  Plan(big, base, {});
  range.SplitLength = 2500;
  window.ExpectMessage(Answer::Yes, NoSpaceQuestion(2),
                       [] { platform::seam::FailWritesAfter(-1, 0); });

  ASSERT_EQ(FreeSpaceSplit(convert, range, c.ramPercent), kDone);
  EXPECT_EQ(convert.PieceSizes, (std::vector<int64_t>{0, 700, 1000, 800}));
  EXPECT_EQ(window.pieceLines, (std::vector<std::string>{"700", "1000", "800"}));
  EXPECT_TRUE(Concatenated(base, 3) == ReadWholeFile(big));
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(window.messages[0].caption, Text(kTextChangeDiskette));
  EXPECT_EQ(window.messages[0].icon, Icon::Exclamation);
  EXPECT_EQ(window.messages[0].detail, PieceOf(base, 1) + ": " + std::strerror(c.error));
}

INSTANTIATE_TEST_SUITE_P(Errors, FullMedium,
                         testing::Values(FullCase{"NoSpaceInOneBlock", ENOSPC, 10},
                                         FullCase{"NoSpaceInSmallBlocks", ENOSPC, 0},
                                         FullCase{"FileTooLarge", EFBIG, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, APieceThatGotNothingIsRemovedAndItsNumberGoesToTheNextMedium) {
  platform::seam::SetFreeSpace([](const std::string&) { return int64_t{1000}; });
  platform::seam::FailWritesAfter(0, ENOSPC);
  const std::string big = WriteRandomFile("big.bin", 2500);
  const std::string base = Path("big.bin");
  Plan(big, base, {});
  range.SplitLength = 2500;
  window.ExpectMessage(Answer::Yes, NoSpaceQuestion(1), [&] {
    EXPECT_FALSE(fs::exists(PieceOf(base, 1)));
    platform::seam::FailWritesAfter(-1, 0);
  });

  ASSERT_EQ(FreeSpaceSplit(convert, range), kDone);
  EXPECT_EQ(convert.PieceSizes, (std::vector<int64_t>{0, 1000, 1000, 500}));
  EXPECT_EQ(window.pieceLines, (std::vector<std::string>{"1000", "1000", "500"}));
  EXPECT_TRUE(Concatenated(base, 3) == ReadWholeFile(big));
}

TEST_F(EngineTest, NoAtTheNextMediumKeepsThePieceAsFarAsItGot) {
  platform::seam::SetFreeSpace([](const std::string&) { return int64_t{1000}; });
  platform::seam::FailWritesAfter(600, ENOSPC);
  const std::string big = WriteRandomFile("big.bin", 2500);
  const std::string base = Path("big.bin");
  Plan(big, base, {});
  range.SplitLength = 2500;
  window.ExpectMessage(Answer::No, NoSpaceQuestion(2));

  EXPECT_EQ(FreeSpaceSplit(convert, range), kNotAllMedia);
  EXPECT_EQ(ReadWholeFile(PieceOf(base, 1)), ReadWholeFile(big).substr(0, 600));
  EXPECT_FALSE(fs::exists(PieceOf(base, 2)));
  EXPECT_EQ(convert.LastFailureDetail(), PieceOf(base, 1) + ": " + std::strerror(ENOSPC));
}

TEST_F(EngineTest, WithCutAtCharacterAFullPieceEndsAfterTheLastCharacterItGot) {
  platform::seam::SetFreeSpace([](const std::string&) { return int64_t{1000}; });
  platform::seam::FailWritesAfter(700, ENOSPC);
  std::string bytes(2500, 'a');
  bytes[400] = '\n';
  bytes[800] = '\n';  // beyond what the medium takes: it ends piece 2
  const std::string big = WriteFile("big.txt", bytes);
  const std::string base = Path("big.txt");
  Plan(big, base, {});
  range.SplitLength = 2500;
  window.ExpectMessage(Answer::Yes, NoSpaceQuestion(2),
                       [] { platform::seam::FailWritesAfter(-1, 0); });

  ASSERT_EQ(FreeSpaceSplit(convert, range, 10, true, '\n'), kDone);
  EXPECT_EQ(convert.PieceSizes, (std::vector<int64_t>{0, 401, 400, 1000, 699}));
  EXPECT_EQ(window.pieceLines, (std::vector<std::string>{"401", "400", "1000", "699"}));
  EXPECT_TRUE(Concatenated(base, 4) == bytes);
}

TEST_F(EngineTest, FreeSpacePiecesAreCappedAtTheLargestFileOfTheMedium) {
  platform::seam::SetFreeSpace([](const std::string&) { return int64_t{1000}; });
  platform::seam::OverrideMaxFileSize([](const std::string&) { return int64_t{600}; });
  const std::string big = WriteRandomFile("big.bin", 2500);
  const std::string base = Path("big.bin");
  Plan(big, base, {});
  range.SplitLength = 2500;

  ASSERT_EQ(FreeSpaceSplit(convert, range), kDone);
  EXPECT_EQ(convert.PieceSizes, (std::vector<int64_t>{0, 600, 600, 600, 600, 100}));
  EXPECT_TRUE(Concatenated(base, 5) == ReadWholeFile(big));
}

TEST_F(EngineTest, APlannedPieceTooLargeForTheMediumIsRefusedBeforeAnythingIsWritten) {
  platform::seam::OverrideMaxFileSize([](const std::string&) { return int64_t{999}; });
  const std::string big = WriteRandomFile("big.bin", 2500);
  const std::string base = Path("big.bin");
  for (int32_t pauseMode : {2, 0}) {
    SCOPED_TRACE(pauseMode);
    Plan(big, base, {500, 1000, 1000});
    EXPECT_EQ(SplitWith(10, 100, pauseMode), kPieceTooLarge);
    EXPECT_FALSE(fs::exists(PieceOf(base, 1)));
    EXPECT_EQ(convert.LastFailureDetail(), PieceOf(base, 2) + ": " + std::strerror(EFBIG));
    EXPECT_TRUE(window.messages.empty());
  }
  const OutcomeReport report =
      DescribeOutcome(kPieceTooLarge, kTextFilesSplit, kTextCouldNotCreatePiece);
  EXPECT_TRUE(report.showBox);
  EXPECT_EQ(report.text, Text(kTextPieceTooLargeForMedium));
  EXPECT_EQ(report.caption, Text(kTextAbnormalTermination));
  EXPECT_EQ(report.icon, Icon::Stop);

  // Pieces that fit go through.
  Plan(big, base, {999, 999, 502});
  EXPECT_EQ(SplitWith(), kDone);
  EXPECT_TRUE(Concatenated(base, 3) == ReadWholeFile(big));
}

TEST_F(EngineTest, AFailingWriteNamesThePieceAndTheReason) {
  const std::string big = WriteRandomFile("big.bin", 2500);
  const std::string base = Path("big.bin");
  Plan(big, base, {1000, 1000, 500});
  // Outside free-space mode a full medium fails the write as before.
  platform::seam::FailWritesAfter(1500, ENOSPC);
  window.ExpectMessage(Answer::No, Text(kTextRetryWithSmallerBlocks));
  EXPECT_EQ(SplitWith(), kSizeMismatch);
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(window.messages[0].caption, Text(kTextWriteFailed));
  const std::string detail = PieceOf(base, 2) + ": " + std::strerror(ENOSPC);
  EXPECT_EQ(window.messages[0].detail, detail);
  EXPECT_EQ(convert.LastFailureDetail(), detail);
}

TEST_F(EngineTest, AFailingOpenNamesTheFileAndTheReason) {
  Plan(Path("missing.bin"), Path("missing.bin"), {10});
  EXPECT_EQ(SplitWith(), kBigFileUnreadable);
  EXPECT_EQ(convert.LastFailureDetail(), Path("missing.bin") + ": " + std::strerror(ENOENT));
  // A later call that succeeds leaves nothing behind.
  const std::string big = WriteRandomFile("big.bin", 20);
  Plan(big, Path("big.bin"), {10, 10});
  EXPECT_EQ(SplitWith(), kDone);
  EXPECT_EQ(convert.LastFailureDetail(), "");
}

// A file size limit (ulimit -f) kills a process that writes past it, unless SIGXFSZ is
// ignored, as the program does; then each piece ends at the limit.
TEST_F(EngineTest, AFileSizeLimitCapsTheFreeSpacePieces) {
  constexpr int64_t kLimit = 64 * 1024;
  const std::string big = WriteRandomFile("big.bin", 3 * kLimit + 1234);
  const std::string base = Path("pieces/big.bin");
  fs::create_directories(Path("pieces"));
  Plan(big, base, {});
  range.SplitLength = 3 * kLimit + 1234;
  SplitUnderFileSizeLimit(kLimit, [&](FakeWindow& childWindow) {
    convert.SetWindow(&childWindow);
    return FreeSpaceSplit(convert, range);
  });
  for (int32_t n = 1; n <= 3; ++n) EXPECT_EQ(Convert::FileSize(PieceOf(base, n)), kLimit) << n;
  EXPECT_EQ(Convert::FileSize(PieceOf(base, 4)), 1234);
  EXPECT_FALSE(fs::exists(PieceOf(base, 5)));
  EXPECT_TRUE(Concatenated(base, 4) == ReadWholeFile(big));
}

// With cut-at-character a piece that meets the limit ends after the last chosen byte it got,
// also one planned as the last, whose end is never looked at otherwise; the rest goes on to
// the next piece, and the checksums are of the pieces as they ended.
TEST_F(EngineTest, AFileSizeLimitKeepsCutAtCharacter) {
  constexpr int64_t kLimit = 64 * 1024;
  std::string text;
  for (int line = 0; static_cast<int64_t>(text.size()) < 3 * kLimit + 5000; ++line) {
    text += std::string(static_cast<size_t>(20 + line * 37 % 251), 'a' + line % 26) + "\n";
  }
  text += "no line feed at the end";
  const std::string big = WriteFile("big.txt", text);
  const std::string base = Path("pieces/big.txt");
  fs::create_directories(Path("pieces"));
  struct Row {
    int32_t ramPercent;  // 0: 256-byte blocks, so the limit is met in a block not scanned
    int64_t free;        // what the medium says is free; 0: what it has
  };
  for (const Row row : {Row{10, 0}, Row{0, 0}, Row{10, 100 * 1024}}) {
    SCOPED_TRACE(testing::Message() << row.ramPercent << " % " << row.free << " free");
    fs::remove_all(Path("pieces"));
    fs::create_directories(Path("pieces"));
    Plan(big, base, {});
    range.SplitLength = static_cast<int64_t>(text.size());
    SplitUnderFileSizeLimit(kLimit, [&](FakeWindow& childWindow) {
      // A piece planned larger than the limit and not the last is scanned for the cut.
      if (row.free > 0) platform::seam::SetFreeSpace([&](const std::string&) { return row.free; });
      convert.SetWindow(&childWindow);
      return convert.Split({.ramPercent = row.ramPercent,
                            .filePercent = 100,
                            .ending = kEnding,
                            .pauseMode = 2,
                            .freeSpace = true,
                            .cutOn = true,
                            .cutCode = '\n',
                            .writeChecksums = true,
                            .range = range});
    });
    int32_t count = 0;
    while (fs::exists(PieceOf(base, count + 1))) ++count;
    EXPECT_GE(count, 4);
    for (int32_t n = 1; n < count; ++n) {
      const std::string piece = ReadWholeFile(PieceOf(base, n));
      EXPECT_LE(static_cast<int64_t>(piece.size()), kLimit) << n;
      ASSERT_FALSE(piece.empty()) << n;
      EXPECT_EQ(piece.back(), '\n') << n;
    }
    EXPECT_TRUE(Concatenated(base, count) == text);
    EXPECT_EQ(
        RunShell("cd '" + Path("pieces") + "' && sha256sum --check --strict --status *.sha256"), 0);
  }
}

// On ext4 a piece of exactly the free space that statvfs reports does not fit: the file
// system needs blocks of its own for the file.
TEST_F(EngineTest, FreeSpaceModeFillsRealExt4MediaOneAfterTheOther) {
  LoopMount medium(Path("ext4.img"), Path("medium"), 8, "mkfs.ext4 -q -F -m 0");
  if (!medium.Mounted()) GTEST_SKIP() << medium.Reason();
  const int64_t free = platform::FreeSpace(medium.MountPoint());
  ASSERT_GT(free, 0);
  const int64_t size = 2 * free + free / 2;
  const std::string big = WriteRandomFile("big.bin", size);
  const std::string base = medium.MountPoint() + "/big.bin";
  fs::create_directories(Path("away"));
  Plan(big, base, {});
  range.SplitLength = size;
  // Every medium change empties the medium: its pieces go where the user keeps them.
  int changes = 0;
  const auto empty = [&] {
    ++changes;
    for (const auto& entry : fs::directory_iterator(medium.MountPoint())) {
      if (!entry.is_regular_file()) continue;
      const fs::path to = fs::path(Path("away")) / entry.path().filename();
      fs::copy_file(entry.path(), to);
      fs::remove(entry.path());
    }
  };
  window.AnswerAllMessages(Answer::Yes, empty);

  ASSERT_EQ(FreeSpaceSplit(convert, range), kDone);
  empty();
  const int32_t count = convert.PieceCount;
  EXPECT_GE(count, 3);
  std::string joined;
  for (int32_t n = 1; n <= count; ++n) {
    const std::string piece = Path("away/big.bin") + kEnding + NumberText(n);
    EXPECT_EQ(Convert::FileSize(piece), convert.PieceSizes[static_cast<size_t>(n)]) << n;
    joined += ReadWholeFile(piece);
  }
  EXPECT_TRUE(joined == ReadWholeFile(big));
  // Whether ext4 needs a block of its own for a piece depends on how its extents fall, so
  // a short piece is not certain; whenever one came, it was asked for as a full medium.
  for (const ShownMessage& message : window.messages) {
    EXPECT_EQ(message.text.rfind(Text(kTextNoSpaceOnDisk) + Text(kTextReadyForDisk), 0), 0u)
        << message.text;
  }
}

}  // namespace
