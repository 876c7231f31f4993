// A person's whole way through the window: choose, place, split, choose the pieces, restore.
#include "app/commands_fixture.h"

namespace {

using RoundTrip = CommandsTest;

TEST_F(RoundTrip, SplitAndRestoreGiveTheFileBack) {
  TMain& w = Started(100000);
  Folder("films");
  const std::string big = WriteRandomFile("films/movie.avi", 345678);
  const std::string parts = Folder("parts");
  const std::string restored = Folder("restored");

  dialogs.ExpectOpen(std::vector<std::string>{big});
  Press(w.SplitAFileBtn);
  EXPECT_EQ(PieceLines(), (std::vector<int64_t>{100000, 100000, 100000, 45678}));

  dialogs.ExpectSave(parts + "/movie.avi");
  Press(w.FindPlaceToSmallFilesBtn);
  Press(w.DoSplitBtn);
  EXPECT_EQ(Panel(1), "The file(s) have been split!");
  for (int n = 1; n <= 4; ++n) EXPECT_TRUE(Exists(PieceName(parts + "/movie.avi", ".Slivved_", n)));

  dialogs.ExpectOpen(std::vector<std::string>{parts + "/movie.avi.Slivved_1"});
  Press(w.JoinFilesBtn);
  EXPECT_EQ(convert.PieceCount, 4);
  EXPECT_EQ(convert.BigFilePath, Path("films/movie.avi"));

  dialogs.ExpectSave(restored + "/movie.avi");
  Press(w.FindPlaceToBigFileBtn);
  Press(w.DoJoinBtn);
  // The split wrote its checksum list (on by default), so the join checked every piece.
  EXPECT_EQ(Panel(1), "The file(s) are restored and verified!");
  EXPECT_TRUE(FilesEqual(restored + "/movie.avi", big));
  EXPECT_EQ(RunResult, 0);
  EXPECT_TRUE(dialogs.messages.empty());

  // The folders the dialogs were confirmed in are kept for the next start.
  EXPECT_EQ(StoredText(reg.KeyPath, "JoinPath", ""), parts);
  EXPECT_EQ(StoredText(reg.KeyPath, "SplitPath", ""), restored);
}

}  // namespace
