// The window's join with recovery files beside its series: a lost first piece is rebuilt
// before the join, and with too few recovery files a join that deletes its pieces keeps them
// all and says how many more it would take, after the join has stopped too.
#include <filesystem>
#include <map>

#include "app/options_fixture.h"
#include "support/file_bytes.h"
#include "texts/filled_text.h"

namespace {

namespace fs = std::filesystem;

class JoinRebuild : public OptionsTest {
 protected:
  // A 4-piece series of a.bin with R = 2; the big file goes, its bytes are kept in original_.
  std::string SplitWithRecovery() {
    reg.WriteIntValue("Recovery", "RecoveryPieces", 2);
    TMain& w = Started(1000);
    const std::string big = WriteRandomFile("a.bin", 3500, 2);
    original_ = ReadWholeFile(big);
    ChooseBigFiles({big});
    Use(w.DoSplit);
    EXPECT_EQ(RunResult, 0);
    fs::remove(big);
    return big;
  }
  std::string Piece(const std::string& big, int n) const {
    return PieceName(big, kDefaultEnding, n);
  }

  std::string original_;
};

TEST_F(JoinRebuild, ALostFirstPiecePickedByItsListIsRebuiltAndJoined) {
  const std::string big = SplitWithRecovery();
  TMain& w = W();
  fs::remove(Piece(big, 1));
  FlipBit(Piece(big, 3), 3);
  ChooseFirstPieces({big + kDefaultEnding + ".sha256"});
  dialogs.messages.clear();
  dialogs.ExpectMessage(Answer::Yes, Text(kTextRebuildQuestion));
  Use(w.DoJoin);
  EXPECT_EQ(RunResult, 0) << Panel(1);
  EXPECT_EQ(ReadWholeFile(big), original_);
  EXPECT_EQ(ReadWholeFile(Piece(big, 1)), original_.substr(0, 1000));
}

TEST_F(JoinRebuild, TooFewRecoveryFilesKeepEveryPieceAndThePanelSaysHowManyMore) {
  const std::string big = SplitWithRecovery();
  TMain& w = W();
  for (int n = 1; n <= 4; ++n) FlipBit(Piece(big, n), 3);
  w.RemoveSmall->trigger();
  ASSERT_TRUE(w.RemoveSmall->isChecked());
  ChooseFirstPieces({Piece(big, 1)});
  std::map<int, std::string> before;
  for (int n = 1; n <= 4; ++n) before[n] = ReadWholeFile(Piece(big, n));
  dialogs.AnswerAllMessages(Answer::Ok);
  Use(w.DoJoin);
  EXPECT_EQ(RunResult, 1);
  EXPECT_FALSE(Exists(big));
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(ReadWholeFile(Piece(big, n)), before[n]) << n;
  const std::string more = FilledText(kTextMoreRecoveryFilesNeeded, "2");
  EXPECT_TRUE(Panel(1).ends_with(more)) << Panel(1);
}

}  // namespace
