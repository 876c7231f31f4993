// A split with recovery files that pauses for media: the recovery files go on media of their
// own or into a folder the user names, never with the last piece; declining keeps the big file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "engine_fixture.h"
#include "recovery/recovery_files.h"
#include "recovery/recovery_layout.h"
#include "texts/filled_text.h"

namespace {

namespace fs = std::filesystem;

class RecoveryMediaTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    fs::create_directory(Path("media"));
    fs::create_directory(Path("gathered"));
    big_ = WriteRandomFile("big.bin", 3000);
    original_ = ReadWholeFile(big_);
    base_ = Path("media/big.bin");
  }

  // The medium in the drive leaves it: what it holds is kept apart, and gathered.
  void TakeOut() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(Path("media"))) {
      names.insert(entry.path().filename().string());
      fs::rename(entry.path(), Path("gathered/" + entry.path().filename().string()));
    }
    media_.push_back(names);
  }

  // Expects the questions for the pieces' three media, each one taking the one before out.
  void ExpectPieceMedia() {
    window.ExpectMessage(Answer::Yes, Text(kTextReadyForDisk) + "1?");
    window.ExpectMessage(Answer::Yes, Text(kTextReadyForDisk) + "2?", [this] { TakeOut(); });
    window.ExpectMessage(Answer::Yes, Text(kTextReadyForDisk) + "3?", [this] { TakeOut(); });
  }

  int32_t Split(bool freeSpace = false) {
    return convert.Split({.ramPercent = 10,
                          .filePercent = 100,
                          .ending = kEnding,
                          .pauseMode = 0,
                          .freeSpace = freeSpace,
                          .removeBig = true,
                          .writeChecksums = true,
                          .recoveryPieces = 2,
                          .range = range});
  }

  std::string Named(const std::string& suffix) const {
    return "big.bin" + std::string(kEnding) + suffix;
  }
  std::string Volume(int64_t e) const {
    return fs::path(RecoveryVolumePath(base_, kEnding, e, 2)).filename();
  }
  std::string Index() const { return Named(".par2"); }

  // With every file gathered in one folder, par2 rebuilds a deleted piece and a damaged one.
  void ExpectPar2RepairsIn(const std::string& folder) {
    const std::string piece1 = folder + "/" + Named("1");
    const std::string piece3 = folder + "/" + Named("3");
    fs::remove(piece1);
    std::string bytes = ReadWholeFile(piece3);
    bytes[10] ^= 0x33;
    WriteFile(fs::relative(piece3, Dir()).string(), bytes);
    const std::string line =
        "cd '" + folder + "' && par2 repair -q -q '" + Index() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(line.c_str()), 0);
    EXPECT_EQ(
        ReadWholeFile(piece1) + ReadWholeFile(folder + "/" + Named("2")) + ReadWholeFile(piece3),
        original_);
  }

  std::string big_;
  std::string original_;
  std::string base_;
  std::vector<std::set<std::string>> media_;
};

TEST_F(RecoveryMediaTest, EachRecoveryFileGetsAMediumOfItsOwnTheIndexWithTheFirst) {
  Plan(big_, base_, {1000, 1000, 1000});
  ExpectPieceMedia();
  window.ExpectMessage(Answer::Yes, FilledText(kTextRecoveryMediaQuestion, "2"));
  window.ExpectMessage(Answer::Yes, Text(kTextReadyForDisk) + "4?", [this] { TakeOut(); });
  window.ExpectMessage(Answer::Yes, Text(kTextReadyForDisk) + "5?", [this] { TakeOut(); });
  ASSERT_EQ(Split(), kDone);
  EXPECT_FALSE(convert.RecoveryNotWritten);
  EXPECT_FALSE(fs::exists(big_));
  TakeOut();
  ASSERT_EQ(media_.size(), 5u);
  EXPECT_EQ(media_[2], (std::set<std::string>{Named("3"), Named(".sha256")}));
  EXPECT_EQ(media_[3], (std::set<std::string>{Index(), Volume(0)}));
  EXPECT_EQ(media_[4], (std::set<std::string>{Volume(1)}));
  ExpectPar2RepairsIn(Path("gathered"));
}

TEST_F(RecoveryMediaTest, OrAllGoIntoAFolderTheUserNames) {
  fs::create_directory(Path("kept"));
  Plan(big_, base_, {1000, 1000, 1000});
  ExpectPieceMedia();
  window.ExpectMessage(Answer::No, FilledText(kTextRecoveryMediaQuestion, "2"));
  window.ExpectFolder(Path("kept"));
  ASSERT_EQ(Split(), kDone);
  ASSERT_EQ(window.folderDialogs.size(), 1u);
  EXPECT_EQ(window.folderDialogs[0].first, Text(kTextRecoveryFiles));
  EXPECT_FALSE(fs::exists(big_));
  EXPECT_EQ(RecoveryFilesOf(Path("kept/big.bin"), kEnding).size(), 3u);
  // The last medium holds its piece and the checksum list only.
  TakeOut();
  EXPECT_EQ(media_.back(), (std::set<std::string>{Named("3"), Named(".sha256")}));
  for (const auto& entry : fs::directory_iterator(Path("kept"))) {
    fs::rename(entry.path(), Path("gathered/" + entry.path().filename().string()));
  }
  ExpectPar2RepairsIn(Path("gathered"));
}

TEST_F(RecoveryMediaTest, DecliningKeepsTheBigFileAndSaysTheRecoveryFilesWereNotWritten) {
  struct Row {
    const char* name;
    bool media;  // the answer to the question: new media, else a folder
  };
  for (const Row row : {Row{"the folder dialog cancelled", false}, Row{"no second medium", true}}) {
    SCOPED_TRACE(row.name);
    media_.clear();
    Plan(big_, base_, {1000, 1000, 1000});
    ExpectPieceMedia();
    window.ExpectMessage(row.media ? Answer::Yes : Answer::No,
                         FilledText(kTextRecoveryMediaQuestion, "2"));
    if (row.media) {
      window.ExpectMessage(Answer::Yes, Text(kTextReadyForDisk) + "4?", [this] { TakeOut(); });
      window.ExpectMessage(Answer::No, Text(kTextReadyForDisk) + "5?");
    } else {
      window.ExpectFolder(std::nullopt);
    }
    window.ExpectMessage(Answer::Ok,
                         Text(kTextRecoveryNotWritten) + RecoveryIndexPath(base_, kEnding));
    ASSERT_EQ(Split(), kDone);
    EXPECT_TRUE(convert.RecoveryNotWritten);
    EXPECT_TRUE(fs::exists(big_));
    // Nothing of the set is with the last piece.
    TakeOut();
    EXPECT_EQ(media_[2], (std::set<std::string>{Named("3"), Named(".sha256")}));
    for (const auto& entry : fs::directory_iterator(Path("gathered"))) fs::remove(entry.path());
  }
}

// Sizes found only while writing make the set afterwards: from the big file, since the media
// of the earlier pieces have left the drive.
TEST_F(RecoveryMediaTest, TheSecondPassReadsTheBigFileNotThePiecesGone) {
  platform::seam::SetFreeSpace([](const std::string&) { return int64_t{1000}; });
  Plan(big_, base_, {});
  range.SplitLength = 3000;
  ExpectPieceMedia();
  window.ExpectMessage(Answer::Yes, FilledText(kTextRecoveryMediaQuestion, "2"));
  window.ExpectMessage(Answer::Yes, Text(kTextReadyForDisk) + "4?", [this] { TakeOut(); });
  window.ExpectMessage(Answer::Yes, Text(kTextReadyForDisk) + "5?", [this] { TakeOut(); });
  ASSERT_EQ(Split(true), kDone);
  ASSERT_EQ(convert.PieceCount, 3);
  EXPECT_FALSE(convert.RecoveryNotWritten);
  TakeOut();
  ExpectPar2RepairsIn(Path("gathered"));
}

// Nobody can change a medium in an unattended run: the set goes beside the last piece.
TEST_F(RecoveryMediaTest, AnUnattendedRunWritesThemBesideTheLastPiece) {
  window.AnswerForNobody();
  Plan(big_, base_, {1000, 1000, 1000});
  ExpectPieceMedia();
  ASSERT_EQ(Split(), kDone);
  EXPECT_FALSE(convert.RecoveryNotWritten);
  TakeOut();
  EXPECT_EQ(media_.back(),
            (std::set<std::string>{Named("3"), Named(".sha256"), Index(), Volume(0), Volume(1)}));
  ExpectPar2RepairsIn(Path("gathered"));
}

}  // namespace
