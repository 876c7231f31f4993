// The Recovery files option: its dialog and stored value, a split through the window that
// writes the files par2 accepts, and the reset of the settings.
#include <QLabel>
#include <cstdlib>
#include <filesystem>

#include "app/options_fixture.h"
#include "dialogs/Recovery.h"
#include "recovery/recovery_files.h"
#include "recovery/recovery_layout.h"
#include "texts/filled_text.h"

namespace {

using RecoveryOption = OptionsTest;

// A default that no test stores, so reading it back means the key is absent.
constexpr int32_t kUnset = -7;

TEST_F(RecoveryOption, OffByDefaultSavedByTheDialogAndDeletedByTheReset) {
  TMain& w = Start();
  EXPECT_EQ(w.RecoveryFiles->text().toStdString(), Text(kTextRecoveryFilesMenu));
  // ThroughMenu opens the dialog from the menu item, and the click the lambda returns ends it.
  ThroughMenu<TRecovery>(w.RecoveryFiles, [&](TRecovery& dialog) {
    EXPECT_EQ(dialog.windowTitle().toStdString(), Text(kTextRecoveryFiles));
    EXPECT_EQ(dialog.txtPieces->text(), "0");
    EXPECT_EQ(dialog.lblRebuild->text().toStdString(), Text(kTextRebuildUpTo));
    EXPECT_EQ(dialog.lblFiles->text().toStdString(), Text(kTextLostOrDamagedFiles));
    PasteOver(dialog.txtPieces, "3");
    return Click(dialog, dialog.CancelButton);
  });
  // Cancel drops the typed 3, both in memory and in the store.
  EXPECT_EQ(w.Recovery->DialogPieces, 0);
  EXPECT_EQ(StoredInt("Recovery", "RecoveryPieces", kUnset), kUnset);

  ThroughMenu<TRecovery>(w.RecoveryFiles, [&](TRecovery& dialog) {
    PasteOver(dialog.txtPieces, "250");  // beyond the box's range: its default
    EXPECT_EQ(dialog.txtPieces->text(), "0");
    PasteOver(dialog.txtPieces, "2");
    return Click(dialog, dialog.OkButton);
  });
  // OK puts the value both into DialogPieces and into the store.
  EXPECT_EQ(w.Recovery->DialogPieces, 2);
  EXPECT_EQ(StoredInt("Recovery", "RecoveryPieces", kUnset), 2);

  W().ClearRegistryClick();
  // The reset deletes the key rather than writing 0.
  EXPECT_EQ(StoredInt("Recovery", "RecoveryPieces", kUnset), kUnset);
}

TEST_F(RecoveryOption, TheDialogShowsTheSpaceAsAShareOfThePlannedFile) {
  // Worked: 4000 bytes in pieces of 1000 make four pieces, so one recovery piece is 1/4 = 25% and
  // two are 50%.
  TMain& w = Started(1000);
  ChooseBigFiles({WriteRandomFile("a.bin", 4000, 1)});
  ThroughMenu<TRecovery>(w.RecoveryFiles, [&](TRecovery& dialog) {
    // Before a number is typed, the share is left empty.
    EXPECT_TRUE(dialog.lblShare->text().isEmpty());
    PasteOver(dialog.txtPieces, "1");
    EXPECT_EQ(dialog.lblShare->text().toStdString(), FilledText(kTextRecoveryShare, "25"));
    PasteOver(dialog.txtPieces, "2");
    EXPECT_EQ(dialog.lblShare->text().toStdString(), FilledText(kTextRecoveryShare, "50"));
    return Click(dialog, dialog.CancelButton);
  });
}

TEST_F(RecoveryOption, ASplitThroughTheWindowWritesASetThatPar2Verifies) {
  // The option is stored before Started, so the window starts with R = 2.
  reg.WriteIntValue("Recovery", "RecoveryPieces", 2);
  TMain& w = Started(1000);
  const std::string big = WriteRandomFile("a.bin", 3500, 1);
  ChooseBigFiles({big});
  Use(w.DoSplit);
  EXPECT_EQ(RunResult, 0);
  EXPECT_TRUE(dialogs.messages.empty());
  const std::string index = RecoveryIndexPath(big, kDefaultEnding);
  // One index and two volumes, numbered 0 and 1 of 2.
  EXPECT_EQ(RecoveryFilesOf(big, kDefaultEnding),
            (std::vector<std::string>{index, RecoveryVolumePath(big, kDefaultEnding, 0, 2),
                                      RecoveryVolumePath(big, kDefaultEnding, 1, 2)}));
  // par2 runs in the pieces' folder on the index's bare name, quieted. An exit code of 0 means the
  // set verified.
  const std::string command = "cd '" + Dir() + "' && par2 verify -q -q '" +
                              std::filesystem::path(index).filename().string() +
                              "' >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
}

// R = 2, one piece deleted and one byte flipped: Verify names both as rebuildable, the join
// asks, rebuilds them, and the checksum list confirms the restored file.
TEST_F(RecoveryOption, VerifyNamesBothPiecesAndTheJoinRebuildsAndRestoresTheFile) {
  reg.WriteIntValue("Recovery", "RecoveryPieces", 2);
  TMain& w = Started(1000);
  const std::string big = WriteRandomFile("a.bin", 3500, 1);
  const std::string original = ReadWholeFile(big);
  ChooseBigFiles({big});
  Use(w.DoSplit);
  ASSERT_EQ(RunResult, 0);
  const std::string piece2 = PieceName(big, kDefaultEnding, 2);
  const std::string piece3 = PieceName(big, kDefaultEnding, 3);
  std::filesystem::remove(piece2);
  std::string bytes = ReadWholeFile(piece3);
  // XOR with 1 flips the lowest bit of byte 10.
  bytes[10] = static_cast<char>(bytes[10] ^ 0x01);
  WriteFile("a.bin.Slivved_3", bytes);
  // The big file goes, so the join must rebuild it from the pieces.
  std::filesystem::remove(big);

  ChooseFirstPieces({PieceName(big, kDefaultEnding, 1)});
  dialogs.messages.clear();
  dialogs.ExpectMessage(Answer::Ok);
  Use(w.VerifySmallFiles);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  const std::string rebuild = " " + Text(kTextCanBeRebuilt);
  EXPECT_NE(dialogs.messages[0].text.find("Smaller file 2: Missing: " + piece2 + rebuild),
            std::string::npos)
      << dialogs.messages[0].text;
  EXPECT_NE(dialogs.messages[0].text.find("Smaller file 3: Wrong content: " + piece3 + rebuild),
            std::string::npos)
      << dialogs.messages[0].text;
  // Bad pieces make Verify end with 1, even though they can be rebuilt.
  EXPECT_EQ(RunResult, 1);

  dialogs.messages.clear();
  dialogs.ExpectMessage(Answer::Yes, Text(kTextRebuildQuestion));
  Use(w.DoJoin);
  EXPECT_EQ(RunResult, 0);
  EXPECT_EQ(ReadWholeFile(big), original);
  EXPECT_EQ(Panel(1), Text(kTextRestoredVerified));
  // The damaged piece is kept beside the others with ".damaged" added.
  EXPECT_EQ(ReadWholeFile(piece3 + ".damaged"), bytes);
}

// With pauses the set goes into the folder the user names, and the rejoin script then names
// its index after a bad piece; a cancelled folder dialog writes none, and the run is no
// success.
TEST_F(RecoveryOption, WithPausesTheSetGoesIntoTheChosenFolderAndTheRejoinScriptNamesIt) {
  reg.WriteIntValue("Recovery", "RecoveryPieces", 2);
  const std::string kept = Folder("kept");
  TMain& w = Started(1000);
  // ChangeAlways turns on the pauses for media.
  w.ChangeAlways->trigger();
  for (const bool chosen : {true, false}) {
    SCOPED_TRACE(chosen ? "a folder chosen" : "the folder dialog cancelled");
    const std::string big = WriteRandomFile("a.bin", 3000, 1);
    ChooseBigFiles({big});
    dialogs.messages.clear();
    // 3000 bytes give three pieces, each with its own medium question. Then the recovery media
    // question is answered No, and the folder dialog follows.
    for (const char* n : {"1?", "2?", "3?"}) {
      dialogs.ExpectMessage(Answer::Yes, Text(kTextReadyForDisk) + n);
    }
    dialogs.ExpectMessage(Answer::No, FilledText(kTextRecoveryMediaQuestion, "2"));
    dialogs.ExpectFolder(chosen ? std::optional<std::string>(kept) : std::nullopt);
    // Only a cancelled folder dialog brings the notice that nothing was written.
    if (!chosen) dialogs.ExpectMessage(Answer::Ok, Text(kTextRecoveryNotWritten));
    Use(w.DoSplit);
    EXPECT_EQ(RunResult, chosen ? 0 : 1);
    // In neither case is the set written beside the big file.
    EXPECT_TRUE(RecoveryFilesOf(big, kDefaultEnding).empty());
    EXPECT_EQ(RecoveryFilesOf(kept + "/a.bin", kDefaultEnding).size(), chosen ? 3u : 0u);

    dialogs.ChooseSaveFilter(1);
    // The second save entry adds ".sh" to the name "Restore".
    dialogs.ExpectSave(Path("Restore"));
    Use(w.CreateUnslivverFile);
    const std::string script = ReadWholeFile(Path("Restore.sh"));
    // The index is named from the script's own folder, found when the script runs.
    EXPECT_EQ(script.find("quote \"$folder\"/'a.bin.Slivved_.par2'\nadvice='Run: par2 repair '") !=
                  std::string::npos,
              chosen)
        << script;
    // The script and the set are removed, so the next pass starts from nothing.
    std::filesystem::remove(Path("Restore.sh"));
    for (const std::string& path : RecoveryFilesOf(kept + "/a.bin", kDefaultEnding)) {
      std::filesystem::remove(path);
    }
  }
}

}  // namespace
