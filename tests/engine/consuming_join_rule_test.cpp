// Which pieces a join that deletes its pieces takes in, the room it needs, and what its message
// says of the pieces after it failed.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/consuming_join_rule.h"
#include "engine/convert.h"
#include "engine/outcome.h"
#include "texts/help.h"

namespace {

struct EntryRow {
  const char* name;
  std::optional<platform::Entry> entry;
  bool consumable;
};

class Consumable : public testing::TestWithParam<EntryRow> {};

// Guards: a piece that was a hard or symbolic link was renamed into the join's file, which then
// grew through the link into a file outside the series.
TEST_P(Consumable, OnlyAPlainFileOfOneName) {
  EXPECT_EQ(ConsumablePiece(GetParam().entry), GetParam().consumable);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Consumable,
    testing::Values(EntryRow{"Missing", std::nullopt, false},
                    EntryRow{"PlainFileOfOneName", platform::Entry{{1, 2}, true, 1}, true},
                    EntryRow{"HardLink", platform::Entry{{1, 2}, true, 2}, false},
                    EntryRow{"ManyHardLinks", platform::Entry{{1, 2}, true, 40}, false},
                    EntryRow{"SymbolicLink", platform::Entry{{1, 2}, false, 1}, false},
                    EntryRow{"NoLinkCount", platform::Entry{{1, 2}, true, 0}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Guards: a piece deleted although it was no longer the file that was read.
TEST(StillConsumable, OnlyTheVeryFileThatWasRead) {
  const platform::FileStamp read{{1, 2}, 100, 5, 6};
  const platform::Entry plain{{1, 2}, true, 1};
  EXPECT_TRUE(StillConsumable(plain, read, read));
  EXPECT_FALSE(StillConsumable(platform::Entry{{1, 2}, true, 2}, read, read));
  EXPECT_FALSE(StillConsumable(platform::Entry{{1, 3}, true, 1}, read, read));
  EXPECT_FALSE(StillConsumable(plain, platform::FileStamp{{1, 2}, 101, 5, 6}, read));
  EXPECT_FALSE(StillConsumable(plain, std::nullopt, read));
  EXPECT_FALSE(StillConsumable(std::nullopt, read, read));
}

struct RoomRow {
  const char* name;
  std::vector<int64_t> sizes;    // piece n at [n]
  std::vector<bool> consumable;  // piece n at [n]
  int32_t first;
  bool firstRenamed;
  int64_t room;
};

class Room : public testing::TestWithParam<RoomRow> {};

// Guards: a consuming join started without room for even one more piece, and could then neither
// finish nor start afresh.
TEST_P(Room, IsTheLargestPieceTakenInPlusEveryCopy) {
  const RoomRow& row = GetParam();
  EXPECT_EQ(RoomToConsume(row.sizes, row.consumable, row.first, row.firstRenamed), row.room);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Room,
    testing::Values(
        RoomRow{"AllTakenIn", {0, 10, 10, 7}, {false, true, true, true}, 1, true, 10},
        RoomRow{"LargestLater", {0, 30, 10, 20}, {false, true, true, true}, 1, true, 20},
        RoomRow{"FirstIsALink", {0, 30, 10, 20}, {false, false, true, true}, 1, false, 50},
        RoomRow{"LaterLink", {0, 10, 10, 10, 5}, {false, true, false, true, true}, 1, true, 20},
        RoomRow{"AllLinks", {0, 10, 10, 10}, {false, false, false, false}, 1, false, 30},
        RoomRow{"Continued", {0, 10, 40, 10, 5}, {false, false, false, true, true}, 3, false, 10},
        RoomRow{"OnlyPiece", {0, 10}, {false, true}, 1, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JournalRoom, GrowsWithThePiecesInWholeBlocks) {
  EXPECT_EQ(JournalRoom(0) % 4096, 0);
  EXPECT_GT(JournalRoom(0), 0);
  EXPECT_GT(JournalRoom(1000), JournalRoom(10));
}

struct TakenInRow {
  const char* name;
  std::map<int32_t, std::string> stillThere;
  int32_t inFile;
  std::string text;  // English
};

class TakenIn : public testing::TestWithParam<TakenInRow> {
 protected:
  void SetUp() override { Help().FillTexts(".Slivved_"); }
  void TearDown() override { CurrentLanguage = 0; }
};

// Guards: "No smaller file was deleted." after a join that had taken pieces in.
TEST_P(TakenIn, SaysHowManyAreInTheFileAndWhichAreStillThere) {
  const TakenInRow& row = GetParam();
  EXPECT_EQ(TakenInText(row.stillThere, row.inFile, 6, "/d/x.Slivver-join"), row.text);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TakenIn,
    testing::Values(
        TakenInRow{"NothingTakenIn", {}, 0, ""},
        TakenInRow{"ARunOfThree",
                   {{4, "/p/x.S_4"}, {5, "/p/x.S_5"}, {6, "/p/x.S_6"}},
                   3,
                   "3 of 6 smaller files are in /d/x.Slivver-join. Still there on their own: "
                   "x.S_4 \u2026 x.S_6."},
        TakenInRow{"TwoInARowAndALink",
                   {{1, "/p/x.S_1"}, {5, "/p/x.S_5"}, {6, "/p/x.S_6"}},
                   4,
                   "4 of 6 smaller files are in /d/x.Slivver-join. Still there on their own: "
                   "x.S_1, x.S_5, x.S_6."},
        TakenInRow{"NoneLeft", {}, 6, "6 of 6 smaller files are in /d/x.Slivver-join."}),
    [](const auto& info) { return std::string(info.param.name); });

// Guards: the checksum failure's "No smaller file was deleted." stood beside pieces taken in.
TEST(TakenInOutcome, ReplacesTheSentenceThatNoPieceWasDeleted) {
  Help().FillTexts(".Slivved_");
  for (int language : {0, 1}) {
    CurrentLanguage = language;
    const std::string taken = TakenInText({{4, "/p/x.S_4"}}, 3, 4, "/d/x.Slivver-join");
    const OutcomeReport kept = DescribeOutcome(kChecksumMismatch, 78, 100, "Wrong content: a");
    const OutcomeReport gone =
        DescribeOutcome(kChecksumMismatch, 78, 100, "Wrong content: a", taken);
    EXPECT_EQ(kept.text, Text(266) + "\nWrong content: a");
    EXPECT_EQ(gone.text, Text(277) + "\nWrong content: a\n" + taken);
    EXPECT_EQ(DescribeOutcome(kStopped, 78, 100, {}, taken).text, Text(139) + "\n" + taken);
    EXPECT_EQ(DescribeOutcome(4, 78, 100, {}, taken).text, Text(100) + "4\n" + taken);
  }
  CurrentLanguage = 0;
}

}  // namespace
