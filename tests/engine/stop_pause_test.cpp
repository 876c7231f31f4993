// Stop between blocks, pauses for media, and pieces sized by free space.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/outcome.h"
#include "engine_fixture.h"

namespace {

namespace fs = std::filesystem;

// Runs once for each answer given to the go-on question.
class Stop : public EngineTest, public testing::WithParamInterface<Answer> {};

// Stop is pressed at the first pump, in the middle of piece 1; the question comes only after that
// block, with one hourglass shown, and the stop flag and progress are cleared whatever the answer.
TEST_P(Stop, IsAskedAboutAfterTheBlock) {
  const std::string big = WriteRandomFile("big.bin", 3000);
  const std::string base = Path("big.bin");
  Plan(big, base, {1000, 1000, 1000});
  window.PressStopAtPump(1);
  window.ExpectMessage(GetParam(), Text(kTextGoOnQuestion));

  const int32_t result = SplitWith();

  EXPECT_EQ(window.messages[0].caption, Text(kTextGoOnOrQuit));
  EXPECT_EQ(window.messages[0].icon, Icon::Question);
  EXPECT_EQ(window.hourglasses, 1);
  EXPECT_FALSE(StopRequested);
  EXPECT_EQ(window.progress, 0);
  if (GetParam() == Answer::No) {
    EXPECT_EQ(result, kStopped);
    // kStopped is described as not finished, whatever success and failure texts are passed in.
    EXPECT_EQ(DescribeOutcome(result, kTextFilesSplit, kTextCouldNotCreatePiece).text,
              Text(kTextNotFinished));
    // Answering No keeps the finished piece 1 at its full 1000 bytes and never starts piece 2.
    EXPECT_EQ(Convert::FileSize(PieceOf(base, 1)), 1000);
    EXPECT_FALSE(fs::exists(PieceOf(base, 2)));
  } else {
    EXPECT_EQ(result, kDone);
    EXPECT_TRUE(Concatenated(base, 3) == ReadWholeFile(big));
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, Stop, testing::Values(Answer::No, Answer::Yes),
                         [](const auto& info) { return info.param == Answer::No ? "No" : "Yes"; });

// One pause case. The rows show mode 0 always asking, mode 1 asking only when the medium is
// removable, and mode 2 never asking; prompts counts the questions expected, and lastAnswerNo
// makes the last of them a No.
struct PauseRow {
  const char* name;
  int32_t pauseMode;
  bool removable;
  int prompts;  // pauses answered before the run ends
  bool lastAnswerNo;
  int32_t result;
};

class Pauses : public EngineTest, public testing::WithParamInterface<PauseRow> {};

TEST_P(Pauses, AskForEachMediumWhenTheModeSays) {
  const PauseRow& row = GetParam();
  platform::seam::OverrideRemovable([&](const std::string&) { return row.removable; });
  const std::string big = WriteRandomFile("big.bin", 3000);
  const std::string base = Path("big.bin");
  Plan(big, base, {1000, 1000, 1000});
  // The expected questions name media 1 through prompts in order, and only the last one may be
  // answered No.
  for (int n = 1; n <= row.prompts; ++n) {
    const bool no = row.lastAnswerNo && n == row.prompts;
    window.ExpectMessage(no ? Answer::No : Answer::Yes,
                         Text(kTextReadyForDisk) + NumberText(n) + "?");
  }
  EXPECT_EQ(SplitWith(10, 100, row.pauseMode), row.result);
  for (const ShownMessage& message : window.messages) {
    EXPECT_EQ(message.caption, Text(kTextChangeDiskette));
    EXPECT_EQ(message.icon, Icon::Question);
  }
  // The main window is repainted once per Yes answer; in NoBeforePieceThree three prompts give two
  // repaints.
  EXPECT_EQ(window.mainWindowRepaints, row.lastAnswerNo ? row.prompts - 1 : row.prompts);
  // A No before medium k leaves piece k - 1 written and piece k absent; for NoBeforePieceOne, k -
  // 1 is 0 and no file may exist under that number.
  if (row.result == kNotAllMedia) {
    EXPECT_EQ(fs::exists(PieceOf(base, row.prompts - 1)), row.prompts > 1);
    EXPECT_FALSE(fs::exists(PieceOf(base, row.prompts)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, Pauses,
    testing::Values(PauseRow{"AlwaysAsksBeforePieceOne", 0, false, 3, false, kDone},
                    PauseRow{"RemovableOnlyNeverAsksOnAFixedDisk", 1, false, 0, false, kDone},
                    PauseRow{"RemovableOnlyAsksForAMedium", 1, true, 3, false, kDone},
                    PauseRow{"NeverAsks", 2, true, 0, false, kDone},
                    PauseRow{"NoBeforePieceOne", 0, false, 1, true, kNotAllMedia},
                    PauseRow{"NoBeforePieceThree", 1, true, 3, true, kNotAllMedia}),
    [](const auto& info) { return std::string(info.param.name); });

// Four 1000-byte pieces are joined with pauses before each medium; the progress is checked while
// the questions for media 2 and 3 are shown.
TEST_F(EngineTest, JoinProgressWithPausesLeavesRoomForTheLastPiece) {
  const std::string big = WriteRandomFile("big.bin", 4000);
  Plan(big, Path("big.bin"), {1000, 1000, 1000, 1000});
  ASSERT_EQ(SplitWith(), kDone);
  // With pauses the join learns each size only when that piece's medium is in.
  convert.BigFilePath = Path("restored.bin");
  convert.PieceCount = 4;
  // Five zeros, slot 0 and one per piece, leave every size unknown, so the join learns each one
  // only after that medium's question.
  convert.PieceSizes.assign(5, 0);
  window.ExpectMessage(Answer::Yes, Text(kTextReadyForDisk) + "1?");
  window.ExpectMessage(Answer::Yes, Text(kTextReadyForDisk) + "2?",
                       [&] { EXPECT_EQ(window.progress, 285); });
  window.ExpectMessage(Answer::Yes, Text(kTextReadyForDisk) + "3?",
                       [&] { EXPECT_EQ(window.progress, 571); });
  window.ExpectMessage(Answer::Yes, Text(kTextReadyForDisk) + "4?");
  ASSERT_EQ(JoinWith(0), kDone);
  // The entry before the last one is 1000: the bar is full just before its final reset.
  EXPECT_EQ(window.progressLog[window.progressLog.size() - 2], 1000);
  EXPECT_EQ(window.pieceLines, (std::vector<std::string>{"1000", "1000", "1000", "1000"}));
  EXPECT_TRUE(FilesEqual(big, Path("restored.bin")));
}

// Every medium reports 1000 bytes free, so 2500 bytes become pieces of 1000, 1000 and 500; slot 0
// of PieceSizes stays 0, and the first free-space query goes to the mount point of the temporary
// folder.
TEST_F(EngineTest, FreeSpaceSizesThePieces) {
  std::vector<std::string> asked;
  platform::seam::SetFreeSpace([&](const std::string& path) {
    asked.push_back(path);
    return int64_t{1000};
  });
  const std::string big = WriteRandomFile("big.bin", 2500);
  Plan(big, Path("big.bin"), {});
  // The plan passes no sizes; the split length is the whole file, and free space decides where
  // each piece ends.
  range.SplitLength = 2500;
  ASSERT_EQ(SplitByFreeSpace(), kDone);
  EXPECT_EQ(convert.PieceCount, 3);
  EXPECT_EQ(convert.PieceSizes, (std::vector<int64_t>{0, 1000, 1000, 500}));
  EXPECT_TRUE(Concatenated(Path("big.bin"), 3) == ReadWholeFile(big));
  EXPECT_EQ(convert.FreeDrive, platform::MountPointOf(Dir()));
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked[0], convert.FreeDrive);
}

// Free space is always 0, so each question reports no space and asks again for medium 1; after two
// Yes answers, a No ends the run with kNotAllMedia, an exclamation icon and no piece written.
TEST_F(EngineTest, AFullMediumIsAskedForAgainUntilNo) {
  platform::seam::SetFreeSpace([](const std::string&) { return int64_t{0}; });
  const std::string big = WriteRandomFile("big.bin", 2500);
  Plan(big, Path("big.bin"), {});
  range.SplitLength = 2500;
  for (Answer answer : {Answer::Yes, Answer::Yes, Answer::No}) {
    window.ExpectMessage(answer, Text(kTextNoSpaceOnDisk) + Text(kTextReadyForDisk) + "1?");
  }
  EXPECT_EQ(SplitByFreeSpace(), kNotAllMedia);
  EXPECT_EQ(window.messages[0].icon, Icon::Exclamation);
  EXPECT_FALSE(fs::exists(PieceOf(Path("big.bin"), 1)));
}

// The first Yes still finds 0 bytes free; the action of the second question makes 2000 free, so
// piece 1 takes 2000 bytes. At pump 2 free drops to 0, which makes medium 2 be asked for, and
// after its refill the last 500 bytes form piece 2.
TEST_F(EngineTest, AnEmptyMediumInsertedAtThePromptTakesThePiece) {
  int64_t free = 0;
  platform::seam::SetFreeSpace([&](const std::string&) { return free; });
  const std::string big = WriteRandomFile("big.bin", 2500);
  Plan(big, Path("big.bin"), {});
  range.SplitLength = 2500;
  window.ExpectMessage(Answer::Yes, Text(kTextNoSpaceOnDisk));
  window.ExpectMessage(Answer::Yes, Text(kTextNoSpaceOnDisk), [&] { free = 2000; });
  window.ExpectMessage(Answer::Yes, Text(kTextNoSpaceOnDisk) + Text(kTextReadyForDisk) + "2?",
                       [&] { free = 2000; });
  // Piece 1 fills the medium; the next one is full until another medium is inserted.
  window.AtPump(2, [&] { free = 0; });
  EXPECT_EQ(SplitByFreeSpace(), kDone);
  EXPECT_EQ(convert.PieceSizes, (std::vector<int64_t>{0, 2000, 500}));
  EXPECT_TRUE(Concatenated(Path("big.bin"), 2) == ReadWholeFile(big));
}

}  // namespace
