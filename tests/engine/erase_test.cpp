// Erasing a removable medium before pieces are written to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine_fixture.h"

namespace {

namespace fs = std::filesystem;

// Erase runs on folders inside the temporary folder; MakeMedium makes one of them look like a
// removable medium of its own.
class Erase : public EngineTest {
 protected:
  // A folder that the mount table names as a removable medium of its own.
  void MakeMedium(std::string& medium) {
    // The resolved path is used so that the mount point written to the table and the prefix the
    // removable override compares are the same string.
    const std::string root = fs::canonical(Dir()).string();
    medium = root + "/medium";
    fs::create_directories(medium + "/dir");
    // The second mount entry puts medium on a file system of its own, so MountPointOf stops there
    // and not at the root.
    WriteFile("mountinfo", "1 0 254:0 / / rw - ext4 /dev/vda rw\n2 1 8:33 / " + medium +
                               " rw - vfat /dev/sdz1 rw\n");
    platform::SetMountTablePath(Path("mountinfo"));
    // Only paths under medium count as removable; SetUp made every other path a fixed disk.
    platform::seam::OverrideRemovable(
        [medium](const std::string& path) { return path.rfind(medium, 0) == 0; });
    // These two files, one of them in a subfolder, are what an erase should delete.
    WriteFile("medium/old.txt", "old");
    WriteFile("medium/dir/older.txt", "older");
    fs::create_directory(medium + "/pieces");
    // The erase must never reach beyond the temporary folder.
    ASSERT_EQ(platform::MountPointOf(medium + "/pieces/x"), medium);
  }

  std::vector<std::string> Deleted() const {
    std::vector<std::string> paths;
    for (const std::string& text : window.StatusTexts(0)) {
      if (text.rfind("Delete ", 0) == 0) paths.push_back(text.substr(7));
    }
    return paths;
  }

  int32_t SplitErasing(int32_t pauseMode) {
    return convert.Split({.ramPercent = 10,
                          .filePercent = 100,
                          .ending = kEnding,
                          .pauseMode = pauseMode,
                          .erase = true,
                          .range = range});
  }
};

TEST_F(Erase, DeletesPlainFilesInAllFoldersAndKeepsTheRest) {
  const std::string medium = Path("m");
  fs::create_directories(medium + "/sub/deeper");
  fs::create_directories(medium + "/.hiddendir");
  fs::create_directories(Path("outside"));
  for (const char* name : {"m/x.bin", "m/.hidden", "m/locked.bin", "m/sub/y.bin", "m/sub/.h2",
                           "m/sub/deeper/z.bin", "m/.hiddendir/w.bin", "outside/keep.bin"}) {
    WriteFile(name, name);
  }
  fs::create_directory_symlink(Path("outside"), medium + "/link-out");
  platform::seam::RefuseDeletion(
      [](const std::string& path) { return path.ends_with("/locked.bin"); });
  // The refused deletion must show one Ok message naming the file, and the erase then goes on.
  window.ExpectMessage(Answer::Ok, Text(kTextCouldNotDeleteFile) + medium + "/locked.bin");

  // EraseTree is called directly here, so its depth is set to 0 by hand.
  convert.EraseDepth = 0;
  convert.EraseTree(medium);

  EXPECT_EQ(window.messages[0].caption, Text(kTextDelete));
  EXPECT_EQ(window.messages[0].icon, Icon::Exclamation);
  EXPECT_EQ(window.messages[0].buttons, Buttons::Ok);
  for (const char* gone : {"m/x.bin", "m/sub/y.bin", "m/sub/deeper/z.bin", "m/.hiddendir/w.bin"}) {
    EXPECT_FALSE(fs::exists(Path(gone))) << gone;
  }
  // Names starting with a dot, the refused file, the folders themselves and the symlink to outside
  // all stay, and nothing behind that link is deleted; files inside a dot folder still go.
  for (const char* kept : {"m/.hidden", "m/locked.bin", "m/sub/.h2", "outside/keep.bin",
                           "m/sub/deeper", "m/.hiddendir", "m/link-out"}) {
    EXPECT_TRUE(fs::exists(Path(kept))) << kept;
  }
  // Files of the top folder first; a folder is emptied after the folders below it.
  const std::vector<std::string> deleted = Deleted();
  // The four deletions are x.bin, sub/y.bin, sub/deeper/z.bin and .hiddendir/w.bin.
  ASSERT_EQ(deleted.size(), 4u);
  EXPECT_EQ(deleted[0], medium + "/x.bin");
  const auto at = [&](const std::string& path) {
    return std::find(deleted.begin(), deleted.end(), path) - deleted.begin();
  };
  EXPECT_LT(at(medium + "/sub/deeper/z.bin"), at(medium + "/sub/y.bin"));
}

// Guards: without pauses, erasing before every piece deleted the pieces already written.
TEST_F(Erase, WithoutPausesTheMediumIsErasedOnceBeforePieceOne) {
  std::string medium;
  ASSERT_NO_FATAL_FAILURE(MakeMedium(medium));
  const std::string big = WriteRandomFile("big.bin", 3000);
  const std::string base = medium + "/pieces/big.bin";
  Plan(big, base, {1000, 1000, 1000});
  // Pause mode 2 erases only before piece 1, so the two old files go and the pieces written
  // afterwards stay.
  ASSERT_EQ(SplitErasing(2), kDone);
  EXPECT_EQ(Deleted(), (std::vector<std::string>{medium + "/old.txt", medium + "/dir/older.txt"}));
  EXPECT_TRUE(fs::exists(medium + "/dir"));
  EXPECT_TRUE(Concatenated(base, 3) == ReadWholeFile(big));
}

TEST_F(Erase, WithPausesEachNewMediumIsErased) {
  std::string medium;
  ASSERT_NO_FATAL_FAILURE(MakeMedium(medium));
  const std::string big = WriteRandomFile("big.bin", 3000);
  const std::string base = medium + "/pieces/big.bin";
  Plan(big, base, {1000, 1000, 1000});
  // Pause mode 1 asks for a medium before each of the three pieces.
  for (int n = 1; n <= 3; ++n)
    window.ExpectMessage(Answer::Yes, Text(kTextReadyForDisk) + NumberText(n));
  ASSERT_EQ(SplitErasing(1), kDone);
  // One folder stands for every medium here, so each erase takes the piece before.
  EXPECT_EQ(Deleted(), (std::vector<std::string>{medium + "/old.txt", medium + "/dir/older.txt",
                                                 PieceOf(base, 1), PieceOf(base, 2)}));
  // Only the last piece survives, with its 1000 bytes.
  EXPECT_EQ(Convert::FileSize(PieceOf(base, 3)), 1000);
}

class EraseBesideTheBigFile : public Erase, public testing::WithParamInterface<int32_t> {};

// Guards: erasing the medium that holds the big file deleted the file being split.
TEST_P(EraseBesideTheBigFile, IsSkippedWithAMessage) {
  std::string medium;
  ASSERT_NO_FATAL_FAILURE(MakeMedium(medium));
  WriteRandomFile("medium/big.bin", 3000);
  const std::string big = medium + "/big.bin";
  const std::string original = ReadWholeFile(big);
  const std::string base = medium + "/pieces/big.bin";
  Plan(big, base, {1000, 1000, 1000});
  // In pause mode 1 the refusal comes after the first prompt, so it is message 1; in mode 2 it is
  // the only message.
  const int prompts = GetParam() == 1 ? 3 : 0;
  window.ExpectMessage(prompts ? Answer::Yes : Answer::Ok,
                       prompts ? Text(kTextReadyForDisk) : Text(kTextMediumHoldsBigFile));
  if (prompts) {
    window.ExpectMessage(Answer::Ok, Text(kTextMediumHoldsBigFile) + big);
    window.ExpectMessage(Answer::Yes, Text(kTextReadyForDisk));
    window.ExpectMessage(Answer::Yes, Text(kTextReadyForDisk));
  }

  ASSERT_EQ(SplitErasing(GetParam()), kDone);

  const ShownMessage& refusal = window.messages[prompts ? 1 : 0];
  EXPECT_EQ(refusal.text, Text(kTextMediumHoldsBigFile) + big);
  EXPECT_EQ(refusal.caption, Text(kTextDelete));
  EXPECT_EQ(refusal.icon, Icon::Exclamation);
  EXPECT_EQ(refusal.buttons, Buttons::Ok);
  // The erase is skipped entirely: nothing is deleted, the big file and old.txt stay, and the
  // split still writes all three pieces.
  EXPECT_TRUE(Deleted().empty());
  EXPECT_TRUE(ReadWholeFile(big) == original);
  EXPECT_TRUE(fs::exists(medium + "/old.txt"));
  EXPECT_TRUE(Concatenated(base, 3) == original);
}

// The test runs once without pauses and once with a pause before each medium.
INSTANTIATE_TEST_SUITE_P(PauseModes, EraseBesideTheBigFile, testing::Values(2, 1),
                         [](const auto& info) {
                           return info.param == 2 ? "NeverPause" : "PauseForMedia";
                         });

}  // namespace
