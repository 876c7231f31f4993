// The rebuild before a join, which every front door calls: whether the recovery files rebuild
// the bad pieces, where, and whether the join may then consume its pieces.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "engine/join_rebuild.h"
#include "engine/recovery_repair.h"
#include "engine_fixture.h"
#include "support/file_bytes.h"
#include "support/loop_mount.h"

namespace {

namespace fs = std::filesystem;

// Splits a random 10000-byte file into four pieces of 2500 bytes with two recovery pieces, damages
// some pieces, and calls RebuildBeforeJoin once per table row. Each row checks the outcome, the
// shortfall, whether the join may consume its pieces, and whether the agree callback was asked. A
// row that rebuilds must give back the exact original bytes and name the bad pieces; every other
// row must leave the piece folder byte for byte as it was. A last test reads the pieces through a
// read-only bind and expects the rebuilt pieces as files beside the target.
enum class Answered { kUnasked, kYes, kNo };

// One row of the table; the defaults describe an intact series, where there is nothing to do, the
// pieces may be consumed and no question comes.
struct RebuildCase {
  const char* name;
  std::set<int32_t> lost{};     // pieces deleted
  std::set<int32_t> flipped{};  // pieces with a byte changed
  bool withoutSet = false;      // the recovery files deleted
  bool pausesForMedia = false;
  Answered answer = Answered::kUnasked;
  JoinRebuild outcome = JoinRebuild::kNothingToDo;
  // Worked case from TooFewRecoveryFilesKeepEveryPiece: piece 1 lost plus pieces 3 and 4 flipped
  // make three bad pieces against R = 2, so 1 more is needed.
  int64_t moreNeeded = 0;
  bool mayConsume = true;
  bool asked = false;  // the question came
};

class JoinRebuildTest : public EngineTest, public ::testing::WithParamInterface<RebuildCase> {
 protected:
  // Four pieces of 2500 bytes of big.bin in folder, with R = 2; the big file's bytes are kept
  // and the file goes.
  void SplitInto(const std::string& folder) {
    fs::create_directories(Path(folder));
    const std::string big = WriteRandomFile("big.bin", 10000);
    original_ = ReadWholeFile(big);
    base_ = Path(folder + "/big.bin");
    // Even(10000, 2500) gives exactly four pieces, which is why the tests loop over pieces 1 to 4.
    Plan(big, base_, Even(10000, 2500));
    ASSERT_EQ(convert.Split({.ramPercent = 10,
                             .filePercent = 100,
                             .ending = kEnding,
                             .writeChecksums = true,
                             .recoveryPieces = 2,
                             .range = range}),
              kDone);
    // With big.bin gone, the rebuild can draw only on the pieces and the recovery files; original_
    // keeps the bytes to compare against.
    fs::remove(big);
  }
  void Damage(const RebuildCase& row) {
    for (const int32_t n : row.lost) fs::remove(PieceOf(base_, n));
    for (const int32_t n : row.flipped) FlipBit(PieceOf(base_, n), 7);
  }
  JoinRebuildRequest Request(const std::string& base, bool pauses, bool& asked,
                             Answered answer) const {
    JoinRebuildRequest request{.form = {},
                               .base = base,
                               .ending = kEnding,
                               .target = Path("out/big.bin"),
                               .pausesForMedia = pauses};
    // With kUnasked no agree callback is set, so the request carries no question; the lambda holds
    // asked by reference, so that bool must outlive the call.
    if (answer != Answered::kUnasked) {
      request.agree = [&asked, answer] {
        asked = true;
        return answer == Answered::kYes;
      };
    }
    return request;
  }

  std::string original_;
  std::string base_;
};

TEST_P(JoinRebuildTest, DecidesAndChangesOnlyWhatItRebuilds) {
  const RebuildCase& row = GetParam();
  SplitInto("pieces");
  fs::create_directories(Path("out"));
  Damage(row);
  if (row.withoutSet) {
    // Deleting every .par2 file leaves no recovery set, so the row expects the default
    // kNothingToDo and untouched pieces.
    for (const auto& [name, bytes] : FilesByName(Path("pieces"))) {
      if (name.ends_with(".par2")) fs::remove(Path("pieces/" + name));
    }
  }
  // Taken after the damage, so the comparison in the else branch shows that the rebuild itself
  // changed nothing.
  const auto before = FilesByName(Path("pieces"));

  bool asked = false;
  const JoinRebuildResult result =
      RebuildBeforeJoin(Request(base_, row.pausesForMedia, asked, row.answer));

  EXPECT_EQ(result.outcome, row.outcome) << result.why;
  EXPECT_EQ(result.moreNeeded, row.moreNeeded);
  EXPECT_EQ(result.MayConsume(), row.mayConsume);
  // Every row, declined and too-few included, expects the join to go on.
  EXPECT_TRUE(result.JoinGoesOn());
  EXPECT_EQ(asked, row.asked);
  EXPECT_TRUE(result.standIns.empty());
  EXPECT_TRUE(fs::is_empty(Path("out")));
  if (row.outcome == JoinRebuild::kRebuilt) {
    EXPECT_EQ(Concatenated(base_, 4), original_);
    std::vector<std::string> bad;
    for (int32_t n = 1; n <= 4; ++n) {
      // Built in ascending piece number, so result.rebuilt must list the bad pieces in that order.
      if (row.lost.contains(n) || row.flipped.contains(n)) bad.push_back(PieceOf(base_, n));
    }
    EXPECT_EQ(result.rebuilt, bad);
  } else {
    EXPECT_TRUE(FilesByName(Path("pieces")) == before);
  }
}

// With pausesForMedia set, a lost piece can lie on later media, so the folder alone cannot rebuild
// it (kNeedsOneFolder); a flipped piece that is present is still rebuilt.
const RebuildCase kCases[] = {
    {.name = "IntactSeriesNeedsNothing"},
    {.name = "DamagedPieceIsRebuiltInPlaceUnasked",
     .flipped = {3},
     .outcome = JoinRebuild::kRebuilt},
    {.name = "LostFirstPieceIsRebuilt", .lost = {1}, .outcome = JoinRebuild::kRebuilt},
    {.name = "AgreedRebuildIsAskedFirst",
     .lost = {2},
     .flipped = {4},
     .answer = Answered::kYes,
     .outcome = JoinRebuild::kRebuilt,
     .asked = true},
    // The pieces consumed before a bad one would be gone from the set that could rebuild it.
    {.name = "DeclinedRebuildKeepsEveryPiece",
     .flipped = {3},
     .answer = Answered::kNo,
     .outcome = JoinRebuild::kDeclined,
     .mayConsume = false,
     .asked = true},
    {.name = "TooFewRecoveryFilesKeepEveryPiece",
     .lost = {1},
     .flipped = {3, 4},
     .answer = Answered::kYes,
     .outcome = JoinRebuild::kTooFew,
     .moreNeeded = 1,
     .mayConsume = false},
    {.name = "WithoutASetNothingProtectsThePieces", .flipped = {3}, .withoutSet = true},
    {.name = "PiecesOnOtherMediaAreNotRead",
     .lost = {2},
     .pausesForMedia = true,
     .outcome = JoinRebuild::kNeedsOneFolder},
    {.name = "WithPausesAPieceInTheFolderIsRebuilt",
     .flipped = {2},
     .pausesForMedia = true,
     .outcome = JoinRebuild::kRebuilt},
};

// Each row's name becomes the test's name, so names must be unique and valid as identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, JoinRebuildTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A disc: the rebuilt pieces go beside the target, in the bad pieces' stead, and the disc is
// as it was.
TEST_F(JoinRebuildTest, OnAReadOnlyFolderThePiecesAreRebuiltBesideTheTarget) {
  SplitInto("burnt");
  fs::create_directories(Path("out"));
  Damage({.name = "", .lost = {1}, .flipped = {3}});
  const auto burnt = FilesByName(Path("burnt"));
  ReadOnlyBind disc(Path("burnt"), Path("disc"));
  // The test is skipped, with the bind's reason, when the read-only view cannot be made.
  if (!disc.Mounted()) GTEST_SKIP() << disc.Reason();

  bool asked = false;
  StandInFiles standIns;
  {
    const JoinRebuildResult result =
        RebuildBeforeJoin(Request(Path("disc/big.bin"), false, asked, Answered::kUnasked));
    ASSERT_EQ(result.outcome, JoinRebuild::kRebuilt) << result.why;
    EXPECT_TRUE(result.MayConsume());
    ASSERT_EQ(result.standIns.size(), 2u);
    std::string joined;
    for (int32_t n = 1; n <= 4; ++n) {
      const auto standIn = result.standIns.find(n);
      if (standIn != result.standIns.end()) {
        EXPECT_EQ(fs::path(standIn->second).parent_path(), fs::path(Path("out"))) << n;
      }
      joined += ReadWholeFile(standIn != result.standIns.end() ? standIn->second
                                                               : PieceOf(Path("disc/big.bin"), n));
    }
    EXPECT_EQ(joined, original_);
    standIns.Take(result.standIns);
  }
  standIns.Discard();
  EXPECT_TRUE(fs::is_empty(Path("out")));
  EXPECT_TRUE(FilesByName(Path("burnt")) == burnt);
}

}  // namespace
