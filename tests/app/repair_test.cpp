// "Repair the smaller files", and the join's rebuild where the pieces cannot be written or come
// on several media: what the recovery files rebuild, and that nothing changes when they cannot.
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QMetaObject>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

#include "app/options_fixture.h"
#include "support/file_bytes.h"
#include "support/loop_mount.h"
#include "texts/filled_text.h"

namespace {

namespace fs = std::filesystem;

class Repair : public OptionsTest {
 protected:
  // A 4-piece series of a.bin with R = 2, in folder when one is named; the big file goes, its
  // bytes are kept in original_. Gives the pieces' base.
  std::string SplitWithRecovery(const std::string& folder = {}) {
    reg.WriteIntValue("Recovery", "RecoveryPieces", 2);
    if (!folder.empty()) StoreJoinPath(Folder(folder));
    TMain& w = Started(1000);
    const std::string big = WriteRandomFile("a.bin", 3500, 1);
    original_ = ReadWholeFile(big);
    ChooseBigFiles({big});
    Use(w.DoSplit);
    EXPECT_EQ(RunResult, 0);
    fs::remove(big);
    return folder.empty() ? big : Path(folder + "/a.bin");
  }
  std::string Piece(const std::string& big, int n) const {
    return PieceName(big, kDefaultEnding, n);
  }
  // Deletes piece 2 (when asked) and flips a byte of piece 3.
  void Damage(const std::string& big, bool deleteSecond = true) {
    if (deleteSecond) fs::remove(Piece(big, 2));
    std::string bytes = ReadWholeFile(Piece(big, 3));
    bytes[10] = static_cast<char>(bytes[10] ^ 0x01);
    WriteFile(fs::relative(Piece(big, 3), Dir()).string(), bytes);
  }

  std::string original_;
};

TEST_F(Repair, RebuildsADeletedAndADamagedPieceWithoutAskingAndTheListConfirmsThem) {
  const std::string big = SplitWithRecovery();
  TMain& w = W();
  const std::string piece3 = ReadWholeFile(Piece(big, 3));
  Damage(big);
  const std::string damaged = ReadWholeFile(Piece(big, 3));
  ChooseFirstPieces({Piece(big, 1)});
  EXPECT_TRUE(w.RepairSmallFiles->isEnabled());
  dialogs.messages.clear();
  Use(w.RepairSmallFiles);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(Panel(1), Text(kTextRebuilt) + "a.bin.Slivved_2, a.bin.Slivved_3");
  EXPECT_EQ(RunResult, 0);
  EXPECT_EQ(ReadWholeFile(Piece(big, 3)), piece3);
  EXPECT_EQ(ReadWholeFile(Piece(big, 3) + ".damaged"), damaged);
  EXPECT_EQ(Joined(big, 4), original_);

  // The checksum list finds every piece intact, and so does a second repair.
  Use(w.VerifySmallFiles);
  EXPECT_EQ(Panel(1), FilledText(kTextAllPiecesIntact, "4"));
  EXPECT_EQ(RunResult, 0);
  Use(w.RepairSmallFiles);
  EXPECT_EQ(Panel(1), FilledText(kTextAllPiecesIntact, "4"));
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Repair, TooManyLostChangesNothingAndSaysHowManyMoreAreNeeded) {
  const std::string big = SplitWithRecovery();
  TMain& w = W();
  Damage(big);
  fs::remove(Piece(big, 4));
  ChooseFirstPieces({Piece(big, 1)});
  const auto before = FilesByName(Dir());
  Use(w.RepairSmallFiles);
  EXPECT_EQ(Panel(1), Text(kTextOneMoreRecoveryFileNeeded));
  EXPECT_EQ(RunResult, 1);
  EXPECT_EQ(FilesByName(Dir()), before);
}

TEST_F(Repair, StopDuringTheRebuildChangesNothing) {
  const std::string big = SplitWithRecovery();
  TMain& w = W();
  Damage(big);
  ChooseFirstPieces({Piece(big, 1)});
  const auto before = FilesByName(Dir());
  // Stop once the rebuild has begun to write its temporary files.
  bool pressed = false;
  AtEveryPumpUntil([&] {
    if (FilesByName(Dir()).size() == before.size()) return false;
    pressed = true;
    w.StopBtn->click();
    return true;
  });
  dialogs.ExpectMessage(Answer::Ok, Text(kTextRepairStopped));
  Use(w.RepairSmallFiles);
  EXPECT_TRUE(pressed);
  EXPECT_EQ(RunResult, 1);
  EXPECT_EQ(FilesByName(Dir()), before);
  EXPECT_FALSE(StopRequested);
  EXPECT_FALSE(w.StopBtn->isEnabled());
}

TEST_F(Repair, WithPausesForMediaTheRepairNeedsEveryPieceInOneFolder) {
  const std::string big = SplitWithRecovery();
  TMain& w = W();
  Damage(big);
  ChooseFirstPieces({Piece(big, 1)});
  // Piece 2 may be on another medium: the set cannot tell it from a lost one.
  w.ChangeAlways->trigger();
  const auto before = FilesByName(Dir());
  Use(w.RepairSmallFiles);
  EXPECT_EQ(Panel(1), Text(kTextRepairNeedsOneFolder));
  EXPECT_EQ(RunResult, 1);
  EXPECT_EQ(FilesByName(Dir()), before);
}

// A disc: the rebuilt pieces go beside the restored file, the join reads them there, and they
// are gone afterwards.
TEST_F(Repair, OnReadOnlyMediaTheJoinRebuildsBesideTheTargetAndJoinsFromThere) {
  const std::string written = SplitWithRecovery("burnt");
  TMain& w = W();
  Damage(written);
  const auto burnt = FilesByName(Path("burnt"));
  ReadOnlyBind disc(Path("burnt"), Path("disc"));
  if (!disc.Mounted()) GTEST_SKIP() << disc.Reason();
  const std::string big = Path("disc/a.bin");

  ChooseFirstPieces({Piece(big, 1)});
  const auto beside = FilesByName(Dir());
  dialogs.messages.clear();
  dialogs.ExpectMessage(Answer::Yes, Text(kTextRebuildQuestion));
  Use(w.DoJoin);
  EXPECT_EQ(RunResult, 0) << Panel(1);
  EXPECT_EQ(Panel(1), Text(kTextRestoredVerified));
  EXPECT_EQ(ReadWholeFile(Path("a.bin")), original_);
  // Beside the target only the restored file is new; the disc is as it was.
  auto after = FilesByName(Dir());
  after.erase("a.bin");
  EXPECT_EQ(after, beside);
  EXPECT_EQ(FilesByName(Path("burnt")), burnt);
}

// A join that takes its pieces in as it goes must not begin while a piece the recovery files
// could rebuild is still bad: the pieces before it would be gone from the set.
TEST_F(Repair, AJoinThatDeletesItsPiecesKeepsThemAllWhenTheRebuildIsDeclined) {
  const std::string big = SplitWithRecovery();
  TMain& w = W();
  Damage(big, false);
  w.RemoveSmall->trigger();
  ASSERT_TRUE(w.RemoveSmall->isChecked());
  ChooseFirstPieces({Piece(big, 1)});
  const auto before = FilesByName(Dir());
  dialogs.ExpectMessage(Answer::No, Text(kTextRebuildQuestion));
  dialogs.AnswerAllMessages(Answer::Ok);
  Use(w.DoJoin);
  EXPECT_EQ(RunResult, 1);
  EXPECT_FALSE(Exists(Path("a.bin")));
  for (int n = 1; n <= 4; ++n) {
    const std::string name = fs::path(Piece(big, n)).filename().string();
    EXPECT_EQ(ReadWholeFile(Piece(big, n)), before.at(name)) << n;
  }
}

// A repair must not report success while a piece the checksum list names is missing and the
// recovery set beside it does not describe that piece: the box says so on the piece's line, as
// Verify does, and nothing changes.
TEST_F(Repair, ASetThatDoesNotDescribeAListedPieceChangesNothing) {
  TMain& w = Started(1000);
  const std::string big = WriteRandomFile("a.bin", 3500, 1);
  WriteRandomFile("other.bin", 3000, 2);
  ChooseBigFiles({big});
  Use(w.DoSplit);
  ASSERT_EQ(RunResult, 0);
  fs::remove(big);
  const auto missing = [&](int n) {
    return FilledText(kTextSmallerFileNumber, std::to_string(n)) + Text(kTextMissingPiece) +
           Piece(big, n) + " " + Text(kTextNotDescribedBySet);
  };
  struct Row {
    const char* name;
    std::string makeSet;  // run in the pieces' folder
    int lost;
    std::string says;
  };
  const Row rows[] = {
      {"a set of pieces 1 to 3",
       "par2 create -q -q -s1000 -c1 three.par2 a.bin.Slivved_1 a.bin.Slivved_2 a.bin.Slivved_3", 4,
       missing(4)},
      {"a set of another file", "par2 create -q -q -s1000 -c2 other.par2 other.bin", 2, missing(2)},
      {"a damaged set", "printf 'PAR2\\000PKT damaged' > a.bin.Slivved_.par2", 2,
       Dir() + "/*.par2: " + Text(kTextRecoverySetDamaged)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string piece = Piece(big, row.lost);
    const std::string kept = ReadWholeFile(piece);
    ASSERT_EQ(std::system(("cd '" + Dir() + "' && " + row.makeSet).c_str()), 0);
    fs::remove(piece);
    ChooseFirstPieces({Piece(big, 1)});
    const auto before = FilesByName(Dir());
    dialogs.ExpectMessage(Answer::Ok, row.says);
    Use(w.RepairSmallFiles);
    EXPECT_EQ(RunResult, 1);
    EXPECT_NE(Panel(1).find(row.says), std::string::npos) << Panel(1);
    EXPECT_EQ(FilesByName(Dir()), before);

    WriteFile(fs::path(piece).filename().string(), kept);
    for (const auto& [name, bytes] : FilesByName(Dir())) {
      if (name.ends_with(".par2")) fs::remove(Path(name));
    }
  }
}

// After a repair the window lists the series as it is now, not as it was when it was chosen.
TEST_F(Repair, TheWindowListsTheRepairedSeriesAgain) {
  const std::string big = SplitWithRecovery();
  TMain& w = W();
  ChooseFirstPieces({Piece(big, 1)});
  const QString count = w.lblNrFiles->text();
  const QString size = w.BigFileSize->text();
  ASSERT_EQ(w.SmallerSizesLB->count(), 4);

  fs::remove(Piece(big, 3));
  fs::remove(Piece(big, 4));
  ChooseFirstPieces({Piece(big, 1)});
  ASSERT_EQ(w.SmallerSizesLB->count(), 2);
  Use(w.RepairSmallFiles);
  EXPECT_EQ(RunResult, 0);
  EXPECT_EQ(Panel(1), Text(kTextRebuilt) + "a.bin.Slivved_3, a.bin.Slivved_4");
  EXPECT_EQ(w.lblNrFiles->text(), count);
  EXPECT_EQ(w.BigFileSize->text(), size);
  EXPECT_EQ(w.SmallerSizesLB->count(), 4);
}

}  // namespace
