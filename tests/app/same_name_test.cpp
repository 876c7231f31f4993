// Two files or series of one name in one multiple selection: the second never overwrites what
// the first wrote, and nothing of it is deleted.
#include <QAction>

#include "app/commands_fixture.h"

namespace {

class SameName : public CommandsTest {
 protected:
  // Different bytes under one name in a/ and b/; returns the two originals.
  std::pair<std::string, std::string> TwoFilesOfOneName() {
    Folder("a");
    Folder("b");
    return {ReadWholeFile(WriteRandomFile("a/F.bin", 2500, 1)),
            ReadWholeFile(WriteRandomFile("b/F.bin", 2200, 2))};
  }
};

TEST_F(SameName, SecondBigFileIsRefusedKeptAndFailsTheCommand) {
  TMain& w = Started(1000);
  const auto [a, b] = TwoFilesOfOneName();
  Use(w.RemoveBig);
  ChooseBigFiles({Path("a/F.bin"), Path("b/F.bin")});
  dialogs.ExpectMessage(Answer::Ok, "Not done for " + Path("b/F.bin") +
                                        ": it would write under the same name as " +
                                        Path("a/F.bin") + ", earlier in this run.");
  Use(w.DoSplit);

  EXPECT_FALSE(Exists(Path("a/F.bin")));
  EXPECT_TRUE(Joined(Path("F.bin"), 3) == a);
  EXPECT_FALSE(Exists(Path("F.bin.Slivved_4")));
  EXPECT_TRUE(ReadWholeFile(Path("b/F.bin")) == b);
  EXPECT_EQ(RunResult, 1);
  EXPECT_EQ(Panel(1), "Abnormal termination!");
  EXPECT_FALSE(w.CreateUnslivverFile->isEnabled());
}

TEST_F(SameName, SecondSeriesIsRefusedAndItsPiecesKept) {
  StoreSplitPath(Folder("restored"));
  TMain& w = Started();
  const auto [a, b] = TwoFilesOfOneName();
  WritePieces(Path("a/F.bin"), a, 1000, {1, 2, 3});
  WritePieces(Path("b/F.bin"), b, 1000, {1, 2, 3});
  if (!w.RemoveSmall->isChecked()) Use(w.RemoveSmall);
  ChooseFirstPieces({Path("a/F.bin.Slivved_1"), Path("b/F.bin.Slivved_1")});
  dialogs.ExpectMessage(Answer::Ok, "Not done for " + Path("b/F.bin.Slivved_1"));
  Use(w.DoJoin);

  EXPECT_TRUE(ReadWholeFile(Path("restored/F.bin")) == a);
  EXPECT_FALSE(Exists(Path("a/F.bin.Slivved_1")));
  EXPECT_TRUE(Joined(Path("b/F.bin"), 3) == b);
  EXPECT_EQ(RunResult, 1);
}

}  // namespace
