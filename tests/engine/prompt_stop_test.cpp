// Stop takes effect within a second also where a step of the transfer is slow: a medium that
// takes 256 KiB/s, from the first slice on and while it catches up after the last byte, and
// the re-hash of a long piece cut at a character.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine_fixture.h"
#include "support/loop_mount.h"
#include "support/write_throttle.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t KiB = 1024;
constexpr int64_t MiB = 1024 * KiB;

double Now() {
  return SteadyClock()();
}

// Bytes of the plain files in a folder.
int64_t BytesIn(const std::string& folder) {
  int64_t bytes = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) bytes += static_cast<int64_t>(entry.file_size());
  }
  return bytes;
}

enum class When {
  kEarly,  // a moment after the start: the first slices, before any speed is known
  kFlush,  // once every byte is written, while the medium catches up
};

struct SlowRow {
  const char* name;
  bool split;
  When when;
};

class SlowMedium : public EngineTest, public testing::WithParamInterface<SlowRow> {};

TEST_P(SlowMedium, StopIsAskedAboutWithinASecond) {
  const SlowRow& row = GetParam();
  LoopMount medium(Path("ext4.img"), Path("medium"), 16, "mkfs.ext4 -q -F -m 0");
  if (!medium.Mounted()) GTEST_SKIP() << medium.Reason();
  WriteThrottle throttle(medium.MountPoint(), 256 * KiB);
  if (!throttle.Active()) GTEST_SKIP() << throttle.Reason();

  // A split deleting the big file, or a join deleting the pieces, flushes as it writes; the
  // medium holds the output.
  const std::string big = WriteRandomFile("big.bin", MiB);
  const std::string onMedium = medium.MountPoint() + "/big.bin";
  const std::string pieces = Path("pieces/big.bin");
  if (row.split) {
    Plan(big, onMedium, {MiB / 2, MiB / 2});
  } else {
    fs::create_directories(Path("pieces"));
    Plan(big, pieces, {MiB / 2, MiB / 2});
    ASSERT_EQ(SplitWith(), kDone);
    PlanJoin(pieces, onMedium);
  }
  // The piece or file whose last byte starts the flush.
  const int64_t flushedAt = row.split ? MiB / 2 : MiB;

  // A press of Stop reaches the transfer at the first message pump after it.
  const double start = Now();
  std::optional<double> pressAt;
  if (row.when == When::kEarly) pressAt = start + 0.3;
  double lastServed = start;
  double longestUnserved = 0;
  const auto served = [&] {
    const double now = Now();
    longestUnserved = std::max(longestUnserved, now - lastServed);
    lastServed = now;
    return now;
  };
  window.EveryPump([&] {
    const double now = served();
    if (!pressAt && window.status[1] == Text(kTextWaitingForMedium) &&
        BytesIn(medium.MountPoint()) >= flushedAt) {
      pressAt = now + 0.05;
    }
    if (pressAt && now >= *pressAt && !StopRequested) StopRequested = true;
  });
  double askedAt = 0;
  window.ExpectMessage(Answer::No, Text(kTextGoOnQuestion), [&] { askedAt = served(); });

  const int32_t result =
      row.split ? SplitWith(10, 100, 2, /*removeBig=*/true) : JoinWith(2, /*removeSmall=*/true);

  EXPECT_EQ(result, kStopped);
  ASSERT_TRUE(pressAt.has_value());
  EXPECT_LT(askedAt - *pressAt, 1.0);
  EXPECT_LT(longestUnserved, 1.0);
  // Nothing that was asked to go went.
  EXPECT_TRUE(fs::exists(big));
  if (!row.split) {
    EXPECT_TRUE(Concatenated(pieces, 2) == ReadWholeFile(big));
  }
}

INSTANTIATE_TEST_SUITE_P(At256KiBPerSecond, SlowMedium,
                         testing::Values(SlowRow{"SplitFromTheFirstSlice", true, When::kEarly},
                                         SlowRow{"SplitWhileThePieceIsFlushed", true, When::kFlush},
                                         SlowRow{"JoinFromTheFirstSlice", false, When::kEarly},
                                         SlowRow{"JoinWhileTheFileIsFlushed", false, When::kFlush}),
                         [](const auto& info) { return std::string(info.param.name); });

// Descriptors of this process open on a file, and the offset of the one opened last.
struct Opened {
  int count = 0;
  int64_t lastOffset = -1;
};

Opened OpenedOn(const std::string& path) {
  Opened opened;
  int lastFd = -1;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (fs::read_symlink(entry.path(), error) != fs::path(path)) continue;
    ++opened.count;
    lastFd = std::max(lastFd, std::stoi(entry.path().filename().string()));
  }
  if (lastFd < 0) return opened;
  std::ifstream info("/proc/self/fdinfo/" + std::to_string(lastFd));
  std::string key;
  while (info >> key) {
    if (key == "pos:") {
      info >> opened.lastOffset;
      break;
    }
  }
  return opened;
}

// The bytes a cut at a character keeps of a scanned piece are read back and hashed; on a piece
// of gigabytes that takes seconds, in which the window is served and Stop taken.
TEST_F(EngineTest, StopIsTakenWhileACutPieceIsHashedAgain) {
  constexpr int64_t kKept = 16 * MiB - 7;
  std::string bytes(kKept + MiB, 'a');
  bytes[kKept - 1] = '\n';
  const std::string big = WriteFile("big.txt", bytes);
  const std::string base = Path("big.txt");
  Plan(big, base, {16 * MiB, MiB - 7});
  const std::string first = PieceOf(base, 1);
  // While the piece is hashed again it is open twice: written, and read back.
  std::optional<Opened> atStop;
  window.EveryPump([&] {
    if (atStop) return;
    const Opened opened = OpenedOn(first);
    if (opened.count < 2) return;
    atStop = opened;
    StopRequested = true;
  });
  window.ExpectMessage(Answer::No, Text(kTextGoOnQuestion));

  const int32_t result = convert.Split({.ramPercent = 10,
                                        .filePercent = 100,
                                        .ending = kEnding,
                                        .cutOn = true,
                                        .cutCode = '\n',
                                        .writeChecksums = true,
                                        .range = range});

  EXPECT_EQ(result, kStopped);
  ASSERT_TRUE(atStop.has_value()) << "no message pump while the piece was hashed again";
  EXPECT_GT(atStop->lastOffset, 0);
  EXPECT_LT(atStop->lastOffset, kKept);
  EXPECT_EQ(Convert::FileSize(first), kKept);
  EXPECT_FALSE(fs::exists(PieceOf(base, 2)));
}

}  // namespace
