// Stop within a slice of a long block, slices sized by time, the progress line, and progress
// that waits for the medium.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "engine/progress_meter.h"
#include "engine_fixture.h"

namespace {

namespace fs = std::filesystem;
constexpr int64_t MiB = int64_t{1} << 20;

// The transfer's clock is the test's: it moves by perPump at every message pump, and when a
// test moves it.
class Timed : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    convert.SetClock([this] { return now; });
    window.EveryPump([this] { now += perPump; });
  }
  double now = 1000;
  double perPump = 0;
};

class StopMidBlock : public Timed, public testing::WithParamInterface<Answer> {};

TEST_P(StopMidBlock, IsAskedBeforeTheBlockEnds) {
  const std::string big = WriteRandomFile("big.bin", 40 * MiB + 1000);
  const std::string base = Path("big.bin");
  Plan(big, base, {40 * MiB, 1000});
  window.PressStopAtPump(1);
  int64_t writtenWhenAsked = -1;
  window.ExpectMessage(GetParam(), Text(kTextGoOnQuestion), [&] {
    writtenWhenAsked = Convert::FileSize(PieceOf(base, 1));
    EXPECT_EQ(convert.BlockSize, 40 * MiB) << "the piece is one block";
  });

  const int32_t result = SplitWith();

  EXPECT_GT(writtenWhenAsked, 0);
  EXPECT_LT(writtenWhenAsked, 40 * MiB);
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(window.messages[0].caption, Text(kTextGoOnOrQuit));
  EXPECT_EQ(window.hourglasses, 1);
  EXPECT_FALSE(StopRequested);
  EXPECT_EQ(window.progress, 0);
  if (GetParam() == Answer::No) {
    EXPECT_EQ(result, kStopped);
    // As at the end of a block: what was written stays, closed, and nothing follows.
    EXPECT_EQ(Convert::FileSize(PieceOf(base, 1)), writtenWhenAsked);
    EXPECT_FALSE(fs::exists(PieceOf(base, 2)));
  } else {
    EXPECT_EQ(result, kDone);
    EXPECT_TRUE(Concatenated(base, 2) == ReadWholeFile(big));
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, StopMidBlock, testing::Values(Answer::No, Answer::Yes),
                         [](const auto& info) { return info.param == Answer::No ? "No" : "Yes"; });

TEST_F(Timed, StopInACutScannedBlockIsAskedBeforeItEnds) {
  std::string bytes(static_cast<size_t>(20 * MiB + 100), 'x');
  bytes[static_cast<size_t>(15 * MiB)] = '\n';
  const std::string big = WriteFile("big.txt", bytes);
  const std::string base = Path("big.txt");
  Plan(big, base, {20 * MiB, 100});
  window.PressStopAtPump(1);
  int64_t writtenWhenAsked = -1;
  window.ExpectMessage(Answer::Yes, Text(kTextGoOnQuestion),
                       [&] { writtenWhenAsked = Convert::FileSize(PieceOf(base, 1)); });
  ASSERT_EQ(convert.Split({.ramPercent = 10,
                           .filePercent = 100,
                           .ending = kEnding,
                           .pauseMode = 2,
                           .cutOn = true,
                           .cutCode = '\n',
                           .range = range}),
            kDone);
  EXPECT_GT(writtenWhenAsked, 0);
  EXPECT_LT(writtenWhenAsked, 15 * MiB);
  // Going on leaves the cut where it would have been.
  EXPECT_EQ(Convert::FileSize(PieceOf(base, 1)), 15 * MiB + 1);
  EXPECT_TRUE(Concatenated(base, 2) == bytes);
}

struct SliceRow {
  const char* name;
  double perPump;  // seconds each pump, and so each slice, seems to take
  int64_t largest;
  int64_t lastFull;  // the size slices settle at
};

class Slices : public Timed, public testing::WithParamInterface<SliceRow> {};

TEST_P(Slices, LastAboutAQuarterOfASecondWithinBounds) {
  const SliceRow& row = GetParam();
  perPump = row.perPump;
  const std::string big = WriteRandomFile("big.bin", 24 * MiB + 1000);
  const std::string base = Path("big.bin");
  Plan(big, base, {24 * MiB, 1000});
  std::vector<int64_t> sizes{0};
  window.EveryPump([&] {
    now += perPump;
    const int64_t size = Convert::FileSize(PieceOf(base, 1));
    if (size > sizes.back() && size <= 24 * MiB) sizes.push_back(size);
  });
  ASSERT_EQ(SplitWith(), kDone);
  EXPECT_TRUE(Concatenated(base, 2) == ReadWholeFile(big));

  std::vector<int64_t> slices;
  for (size_t i = 1; i < sizes.size(); ++i) slices.push_back(sizes[i] - sizes[i - 1]);
  ASSERT_GE(slices.size(), 3u);
  EXPECT_EQ(slices.front(), ProgressMeter::kFirstSlice);
  EXPECT_EQ(*std::max_element(slices.begin(), slices.end()), row.largest);
  // The last slice is what the block had left.
  EXPECT_EQ(slices[slices.size() - 2], row.lastFull);
}

INSTANTIATE_TEST_SUITE_P(
    Media, Slices,
    testing::Values(SliceRow{"FastMediumTakesTheLargestSlice", 0.001, 8 * MiB, 8 * MiB},
                    SliceRow{"SlowMediumShrinksThemToTheFloor", 2.0, ProgressMeter::kFirstSlice,
                             ProgressMeter::kSmallestSlice}),
    [](const auto& info) { return std::string(info.param.name); });

// Guards against a medium where every write costs a fixed time (a network share, some
// sticks) driving the slices down: sized by the average speed x a quarter of a second, they
// shrank below what the cost allows and the speed kept falling.
TEST_F(Timed, AFixedCostPerWriteNeitherSlowsTheSpeedNorDelaysStop) {
  constexpr double kCost = 0.3;        // every write
  constexpr double kRate = 2.0 * MiB;  // beyond that
  const std::string big = WriteRandomFile("big.bin", 64 * MiB);
  const std::string base = Path("big.bin");
  Plan(big, base, {64 * MiB});
  // The fake medium: the clock finds each write done once it has taken its time.
  int64_t charged = 0;
  std::vector<std::pair<double, int64_t>> seen;  // seconds, bytes on the medium
  convert.SetClock([&] {
    const int64_t onDisk = std::max<int64_t>(Convert::FileSize(PieceOf(base, 1)), 0);
    if (onDisk > charged) {
      now += kCost + static_cast<double>(onDisk - charged) / kRate;
      charged = onDisk;
      seen.emplace_back(now, onDisk);
    }
    return now;
  });
  const double start = now;
  double pressedAt = -1;
  window.EveryPump([&] {
    if (pressedAt < 0 && now - start >= 60) {
      pressedAt = now;
      StopRequested = true;
    }
  });
  double askedAt = -1;
  window.ExpectMessage(Answer::No, Text(kTextGoOnQuestion), [&] { askedAt = now; });

  ASSERT_EQ(SplitWith(), kStopped);

  ASSERT_GE(pressedAt, 0) << "the split ended before a minute had passed";
  EXPECT_LE(askedAt - pressedAt, 1.0) << "Stop was taken after " << askedAt - pressedAt << " s";
  // The speed of each ten seconds, from the first ten on.
  const auto bytesAt = [&](double seconds) {
    int64_t bytes = 0;
    for (const auto& [when, onDisk] : seen) {
      if (when - start <= seconds) bytes = onDisk;
    }
    return bytes;
  };
  // With the smallest slices the cost would leave less than 200 KiB/s.
  const double floorSpeed =
      ProgressMeter::kSmallestSlice / (kCost + ProgressMeter::kSmallestSlice / kRate);
  const double first = static_cast<double>(bytesAt(20) - bytesAt(10)) / 10;
  EXPECT_GT(first, 2 * floorSpeed);
  for (double from = 20; from < 60; from += 10) {
    const double speed = static_cast<double>(bytesAt(from + 10) - bytesAt(from)) / 10;
    EXPECT_GT(speed, 0.85 * first) << "from " << from << " s";
  }
}

TEST_F(Timed, TheProgressLineShowsSpeedAndTimeLeftAfterASecond) {
  perPump = 0.25;
  const std::string big = WriteRandomFile("big.bin", 32 * MiB);
  Plan(big, Path("big.bin"), Even(32 * MiB, 8 * MiB));
  ASSERT_EQ(SplitWith(), kDone);

  ASSERT_GE(window.progressLines.size(), 2u);
  // Half a second in: the piece only; a speed measured so briefly means little.
  EXPECT_TRUE(std::regex_match(window.progressLines.front(), std::regex("Piece [1-4] of 4")))
      << window.progressLines.front();
  const std::regex full("Piece [1-4] of 4 \u00B7 [0-9.]+ [kM]B/s \u00B7 0:[0-5][0-9] left");
  EXPECT_TRUE(std::regex_match(window.progressLines.back(), full)) << window.progressLines.back();
  // The lines come about twice a second, not at every slice.
  EXPECT_LT(window.progressLines.size(), static_cast<size_t>(window.pumps));
  // They are the hint panel's; the message panel keeps its own texts.
  for (const std::string& text : window.StatusTexts(1))
    EXPECT_EQ(text.find("Piece"), std::string::npos);
}

TEST_F(Timed, TimeWithAQuestionOpenDoesNotCount) {
  const std::string big = WriteRandomFile("big.bin", 24 * MiB);
  const std::string base = Path("big.bin");
  Plan(big, base, Even(24 * MiB, 8 * MiB));
  // A medium of 10 MiB/s, and a user who takes a quarter of an hour for every medium.
  double questions = 0;
  window.EveryPump([&] {
    int64_t onDisk = 0;
    for (int n = 1; n <= 3; ++n)
      onDisk += std::max<int64_t>(Convert::FileSize(PieceOf(base, n)), 0);
    now = 1000 + questions + static_cast<double>(onDisk) / (10 * MiB);
  });
  for (int n = 1; n <= 3; ++n) {
    window.ExpectMessage(Answer::Yes, Text(kTextReadyForDisk), [&] {
      questions += 900;
      now += 900;
    });
  }
  ASSERT_EQ(SplitWith(10, 100, 0), kDone);
  ASSERT_FALSE(window.progressLines.empty());
  EXPECT_TRUE(std::regex_match(window.progressLines.back(),
                               std::regex("Piece 3 of 3 · [89][.][0-9] MB/s · 0:0[0-9] left")))
      << window.progressLines.back();
}

struct FlushRow {
  const char* name;
  bool removable;
};

class FlushedProgress : public Timed, public testing::WithParamInterface<FlushRow> {};

TEST_P(FlushedProgress, CountsOnlyWhatReachedTheMedium) {
  const bool removable = GetParam().removable;
  platform::seam::OverrideRemovable([&](const std::string&) { return removable; });
  const std::string big = WriteRandomFile("big.bin", 8 * MiB);
  const std::string base = Path("big.bin");
  Plan(big, base, {4 * MiB, 4 * MiB});
  // The bar as it stood at each pump, and the bytes then on disk.
  std::vector<std::pair<int, int64_t>> seen;
  window.EveryPump([&] {
    const int64_t onDisk = std::max<int64_t>(Convert::FileSize(PieceOf(base, 1)), 0) +
                           std::max<int64_t>(Convert::FileSize(PieceOf(base, 2)), 0);
    seen.emplace_back(window.progress, onDisk);
  });
  ASSERT_EQ(SplitWith(), kDone);

  ASSERT_FALSE(seen.empty());
  bool behind = false;
  for (const auto& [progress, onDisk] : seen) {
    const int written = static_cast<int>(1000 * onDisk / (8 * MiB));
    // A slice is waited for only once the next is written: the bar stays a slice behind.
    if (removable) {
      EXPECT_LE(progress, written);
    }
    if (removable && onDisk % (4 * MiB) != 0) {
      EXPECT_LE(progress,
                static_cast<int>(1000 * (onDisk - ProgressMeter::kFirstSlice) / (8 * MiB)));
    }
    if (progress < written) behind = true;
  }
  EXPECT_EQ(behind, removable);
  // Each piece's end is reached once it is on the medium.
  const std::vector<int>& log = window.progressLog;
  EXPECT_NE(std::find(log.begin(), log.end(), 500), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), 1000), log.end());
}

INSTANTIATE_TEST_SUITE_P(Media, FlushedProgress,
                         testing::Values(FlushRow{"Removable", true}, FlushRow{"Fixed", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The meter alone.

struct LineRow {
  const char* name;
  int language;
  int32_t piece;
  int32_t pieces;
  double speed;
  double left;
  const char* line;
};

class Line : public testing::TestWithParam<LineRow> {
 protected:
  void SetUp() override { Help().FillTexts(kEnding); }
  void TearDown() override { CurrentLanguage = 0; }
};

TEST_P(Line, SaysPieceSpeedAndTimeLeft) {
  const LineRow& row = GetParam();
  CurrentLanguage = row.language;
  EXPECT_EQ(ProgressLine(row.piece, row.pieces, row.speed, row.left), row.line);
}

constexpr double kMiB = 1024.0 * 1024.0;

INSTANTIATE_TEST_SUITE_P(
    Table, Line,
    testing::Values(
        LineRow{"English", 0, 3, 11, 24.5 * kMiB, 42, "Piece 3 of 11 · 24.5 MB/s · 0:42 left"},
        LineRow{"Swedish", 1, 3, 11, 24.5 * kMiB, 42, "Del 3 av 11 · 24,5 MB/s · 0:42 kvar"},
        LineRow{"NothingMeasuredYet", 0, 1, 1, 0, -1, "Piece 1 of 1"},
        LineRow{"NoTimeWithoutATotal", 0, 2, 4, 512, -1, "Piece 2 of 4 · 512 B/s"},
        LineRow{"KilobytesAndAnHour", 0, 2, 4, 1536, 3599.2,
                "Piece 2 of 4 · 1.5 kB/s · 1:00:00 left"},
        LineRow{"HundredsWithoutDecimals", 1, 1, 2, 150 * kMiB, 0,
                "Del 1 av 2 · 150 MB/s · 0:00 kvar"},
        LineRow{"AlmostAGigabyteRoundsUp", 0, 1, 2, 1023.97 * kMiB, 61,
                "Piece 1 of 2 · 1.0 GB/s · 1:01 left"},
        LineRow{"SlowStickLongWay", 0, 9, 9, 3 * kMiB, 3725,
                "Piece 9 of 9 · 3.0 MB/s · 1:02:05 left"},
        LineRow{"PartOfASecondCounts", 1, 4, 5, 99.96 * 1024, 0.2,
                "Del 4 av 5 · 100 kB/s · 0:01 kvar"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Meter, MeasuresOnlyTheTimeThatCounts) {
  double now = 50;
  ProgressMeter meter([&] { return now; });
  meter.Start(10 * MiB);
  EXPECT_EQ(meter.BytesPerSecond(), 0);
  EXPECT_EQ(meter.SliceBytes(), ProgressMeter::kFirstSlice);
  now += 0.5;
  meter.Note(1 * MiB);
  EXPECT_DOUBLE_EQ(meter.BytesPerSecond(), 2.0 * MiB);
  EXPECT_EQ(meter.ShownBytesPerSecond(), 0) << "half a second is too short to show";
  EXPECT_LT(meter.SecondsLeft(), 0);
  meter.Pause();
  now += 300;
  meter.Pause();  // a question inside a question
  now += 300;
  meter.Resume();
  meter.Resume();
  now += 0.5;
  meter.Note(2 * MiB);
  EXPECT_DOUBLE_EQ(meter.ShownBytesPerSecond(), 2.0 * MiB);
  EXPECT_DOUBLE_EQ(meter.SecondsLeft(), 4.0);
  EXPECT_EQ(meter.SliceBytes(), MiB / 2);
  // A new run measures afresh.
  meter.Start(0);
  EXPECT_EQ(meter.BytesPerSecond(), 0);
}

TEST(Meter, SlicesStayWithinTheirBounds) {
  double now = 0;
  ProgressMeter meter([&] { return now; });
  meter.Start(0);
  now = 1;
  meter.Note(1000 * MiB);
  EXPECT_EQ(meter.SliceBytes(), ProgressMeter::kLargestSlice);
  meter.Start(0);
  now = 1000;
  meter.Note(1000);
  EXPECT_EQ(meter.SliceBytes(), ProgressMeter::kSmallestSlice);
  meter.Start(0);
  now = 1001;
  meter.Note(1000 * 1000);  // a quarter of a second holds 250,000 bytes: 3 whole 64 KiB units
  EXPECT_EQ(meter.SliceBytes(), 3 * 64 * 1024);
}

TEST(Meter, ASliceTakesAQuarterOfASecondBeyondTheFixedCost) {
  double now = 0;
  ProgressMeter meter([&] { return now; });
  meter.Start(0);
  // 64 KiB in 0.31 s: mostly cost. The next slice grows toward half a second, rounded up to
  // whole 64 KiB units, where rounding down would keep it at 64 KiB for ever.
  meter.NoteSlice(64 * 1024, 0.31);
  EXPECT_EQ(meter.SliceBytes(), 2 * 64 * 1024);
  // A slice taking half a second stays as it is, with that cost.
  meter.NoteSlice(MiB, 0.5);
  EXPECT_EQ(meter.SliceBytes(), MiB);
  // Too long for Stop: it shrinks to the time wanted.
  meter.NoteSlice(4 * MiB, 2.0);
  EXPECT_EQ(meter.SliceBytes(), MiB);
  // A quick medium doubles a slice at most, up to the largest.
  meter.NoteSlice(MiB, 0.001);
  EXPECT_EQ(meter.SliceBytes(), 2 * MiB);
  meter.NoteSlice(ProgressMeter::kLargestSlice, 0.001);
  EXPECT_EQ(meter.SliceBytes(), ProgressMeter::kLargestSlice);
  // A new run starts from the speed again.
  meter.Start(0);
  EXPECT_EQ(meter.SliceBytes(), ProgressMeter::kFirstSlice);
}

TEST(Meter, TheLineIsDueTwiceASecond) {
  double now = 0;
  ProgressMeter meter([&] { return now; });
  meter.Start(0);
  int due = 0;
  for (int tick = 0; tick < 100; ++tick) {
    now += 0.05;
    if (meter.LineDue()) ++due;
  }
  EXPECT_GE(due, 9);
  EXPECT_LE(due, 10);
}

}  // namespace
