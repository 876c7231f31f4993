// A read or write that fails asks whether to try again with smaller blocks.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine_fixture.h"

namespace {

namespace fs = std::filesystem;

// The two ways a transfer is made to fail, each paired below with both answers to the retry
// question.
enum class Fault { WriteToFullDisk, ReadFault };

struct RetryRow {
  const char* name;
  Fault fault;
  Answer answer;
};

class Retry : public EngineTest, public testing::WithParamInterface<RetryRow> {};

TEST_P(Retry, AsksAndRestartsWithHalvedPercentagesOrGivesUp) {
  const RetryRow& row = GetParam();
  const std::string big = WriteRandomFile("big.bin", 3000);
  const std::string base = Path("big.bin");
  // Three pieces of 1000 bytes; the fault is set up at piece 2.
  Plan(big, base, {1000, 1000, 1000});
  std::function<void()> removeFault;
  if (row.fault == Fault::WriteToFullDisk) {
    fs::create_symlink("/dev/full", PieceOf(base, 2));
    // Handed to the expected message, so that the link to /dev/full is gone before a Yes restarts
    // the split and piece 2 is written again.
    removeFault = [&] { fs::remove(PieceOf(base, 2)); };
  } else {
    platform::seam::FailReadAt(2);  // fires once: gone by the restart
  }
  // The message's caption differs by fault: one text for a failed read, another for a failed
  // write.
  const int caption = row.fault == Fault::ReadFault ? 236 : 237;
  window.ExpectMessage(row.answer, Text(kTextRetryWithSmallerBlocks), removeFault);

  // A file share of 100 is what a Yes halves to 50.
  const int32_t result = SplitWith(10, 100);

  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(window.messages[0].caption, Text(caption));
  EXPECT_EQ(window.messages[0].icon, Icon::Exclamation);
  EXPECT_EQ(window.progress, 0);
  EXPECT_EQ(window.selectedLine, -1);
  // After No nothing is retried: piece 1 keeps its full 1000 bytes, piece 3 is never created, and
  // the split ends with kSizeMismatch.
  if (row.answer == Answer::No) {
    EXPECT_EQ(result, kSizeMismatch);
    EXPECT_EQ(Convert::FileSize(PieceOf(base, 1)), 1000);
    EXPECT_FALSE(fs::exists(PieceOf(base, 3)));
  } else {
    EXPECT_EQ(result, kDone);
    // filePercent 100 became 50: blocks of half a piece.
    EXPECT_EQ(convert.BlockSize, 500);
    // After the restart the three pieces together hold exactly the big file's bytes.
    EXPECT_TRUE(Concatenated(base, 3) == ReadWholeFile(big));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, Retry,
    testing::Values(RetryRow{"WriteToFullDiskNo", Fault::WriteToFullDisk, Answer::No},
                    RetryRow{"WriteToFullDiskYes", Fault::WriteToFullDisk, Answer::Yes},
                    RetryRow{"ReadFaultNo", Fault::ReadFault, Answer::No},
                    RetryRow{"ReadFaultYes", Fault::ReadFault, Answer::Yes}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, AFailedReadEndsWithTheSizeMessage) {
  const std::string big = WriteRandomFile("big.bin", 2000);
  Plan(big, Path("big.bin"), {1000, 1000});
  // A completed split first provides the pieces the join then reads.
  ASSERT_EQ(SplitWith(), kDone);
  PlanJoin(Path("big.bin"), Path("restored.bin"));
  platform::seam::FailReadAt(2);
  window.ExpectMessage(Answer::No, Text(kTextRetryWithSmallerBlocks));
  EXPECT_EQ(JoinWith(), kSizeMismatch);
  EXPECT_EQ(window.messages.back().caption, Text(kTextReadFailed));
  // What was joined before the failure stays in the join's own file, with its journal, to be
  // continued; nothing is under the target's name.
  EXPECT_FALSE(std::filesystem::exists(Path("restored.bin")));
  // Only piece 1 was joined, so the join's file holds exactly its bytes and the journal counts one
  // piece done.
  EXPECT_EQ(ReadWholeFile(Path("restored.bin.Slivver-join")),
            ReadWholeFile(Path("big.bin.Slivved_1")));
  ASSERT_TRUE(ReadJoinJournal(Path("restored.bin.Slivver-join.state")));
  EXPECT_EQ(ReadJoinJournal(Path("restored.bin.Slivver-join.state"))->PiecesDone(), 1);
}

}  // namespace
