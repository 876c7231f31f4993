// Choosing big files and series, the place dialogs and the pieces' ending, through the window.
#include <unistd.h>

#include <algorithm>
#include <ostream>

#include "app/commands_fixture.h"
#include "dialogs/Diskette.h"
#include "dialogs/FileType.h"

namespace {

using Files = CommandsTest;

// Returns a sorted copy, so a check on the files taken from a pattern does not depend on the order
// in which the folder is listed.
std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(Files, ChoosingSeveralBigFilesPlansTheFirstAndTakesTheFolder) {
  TMain& w = Started(1000);
  const std::string big = Folder("big");
  const std::string c = WriteRandomFile("big/c.bin", 2500);
  const std::string a = WriteRandomFile("big/a.bin", 700);
  const std::string b = WriteRandomFile("big/b.bin", 4000);
  ChooseBigFiles({c, a, b});

  // Exactly one open dialog is shown for the choice, allowing several files, starting in the test
  // folder Dir().
  ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
  EXPECT_EQ(dialogs.fileDialogs[0].title, "Select one or more files to be split");
  EXPECT_EQ(dialogs.fileDialogs[0].filter, "All Files (*.*)|*.*");
  EXPECT_EQ(dialogs.fileDialogs[0].startFolder, Dir());
  EXPECT_TRUE(dialogs.fileDialogs[0].multiple);

  // The selection keeps the order the dialog gave (c, a, b), with each size at the same index as
  // its file.
  EXPECT_EQ(State().SelectedFiles, (std::vector<std::string>{c, a, b}));
  EXPECT_EQ(State().SelectedFileSizes, (std::vector<int64_t>{2500, 700, 4000}));
  EXPECT_EQ(convert.BigFilePath, c);
  EXPECT_EQ(convert.BigFileBytes, 2500);
  EXPECT_EQ(State().Range.SplitLength, 2500);
  EXPECT_EQ(State().SplitLimit, 2500);
  EXPECT_EQ(w.BigFileName->text().toStdString(), c);
  EXPECT_EQ(PieceLines(), (std::vector<int64_t>{1000, 1000, 500}));

  // The big files' folder is where the dialog was confirmed; the pieces go to the other one.
  EXPECT_EQ(State().SplitPath, big);
  EXPECT_EQ(StoredText(reg.KeyPath, "SplitPath", ""), big);
  // The piece base is the planned file's name placed in Dir(), while the shown piece name adds the
  // ending and a star for the piece number.
  EXPECT_EQ(convert.PieceBasePath, Path("c.bin"));
  EXPECT_EQ(w.SmallFileNames->text().toStdString(), Path("c.bin.Slivved_*"));

  // After a split choice, only the split-side commands are on; the join side and the self-unit
  // command stay off.
  EXPECT_TRUE(w.DoSplit->isEnabled());
  EXPECT_TRUE(w.FindPlaceToSmallFiles->isEnabled());
  EXPECT_FALSE(w.DoJoin->isEnabled());
  EXPECT_FALSE(w.FindPlaceToBigFile->isEnabled());
  EXPECT_FALSE(w.CreateUnslivverFile->isEnabled());
}

TEST_F(Files, PatternsAddPlainVisibleFilesOnly) {
  Started(1000);
  Folder("films");
  WriteFile("films/a.avi", "aaaa");
  WriteFile("films/b.avi", "bb");
  WriteFile("films/.hidden.avi", "h");
  WriteFile("films/c.txt", "c");
  Folder("films/folder.avi");
  // A hidden file named outright is left out as well.
  ChooseBigFiles({Path("films/*.avi"), Path("films/.hidden.avi")});

  // Sorted because the order in which a pattern expands is not checked here.
  EXPECT_EQ(Sorted(State().SelectedFiles),
            (std::vector<std::string>{Path("films/a.avi"), Path("films/b.avi")}));
  ASSERT_EQ(State().SelectedFileSizes.size(), 2u);
  // The first selected size equals the planned big file's size, so the first entry of the
  // selection is the one planned.
  EXPECT_EQ(State().SelectedFileSizes[0], convert.BigFileBytes);
  // Files left out of a pattern are dropped silently, with no message.
  EXPECT_TRUE(dialogs.messages.empty());
}

// A cancelled open dialog (std::nullopt) clears the selection and turns off the split, place and
// size controls, but the big file label still shows the earlier choice.
TEST_F(Files, CancellingTheChoiceDisablesTheSplitAndKeepsTheFileShown) {
  TMain& w = Started(1000);
  const std::string big = WriteRandomFile("big.bin", 2500);
  ChooseBigFiles({big});
  ASSERT_TRUE(w.DoSplit->isEnabled());

  dialogs.ExpectOpen(std::nullopt);
  Use(w.ChooseSplitAFile);
  EXPECT_EQ(Panel(1), "No file selected!");
  EXPECT_FALSE(w.DoSplit->isEnabled());
  EXPECT_FALSE(w.DoSplitBtn->isEnabled());
  EXPECT_FALSE(w.FindPlaceToSmallFiles->isEnabled());
  EXPECT_FALSE(w.ApplyNewSize->isEnabled());
  EXPECT_TRUE(State().SelectedFiles.empty());
  EXPECT_EQ(w.BigFileName->text().toStdString(), big);
}

// A name that does not exist is reported with its full typed path in a stop message, and the
// earlier valid selection is dropped.
TEST_F(Files, AChoiceWithoutAReadableFileTellsTheNameTyped) {
  TMain& w = Started(1000);
  ChooseBigFiles({WriteRandomFile("big.bin", 2500)});
  ASSERT_TRUE(w.DoSplit->isEnabled());

  dialogs.ExpectMessage(Answer::Ok, "File is missing: " + Path("typo.bin"));
  ChooseBigFiles({Path("typo.bin")});
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].caption, "Abnormal termination!");
  EXPECT_EQ(dialogs.messages[0].icon, Icon::Stop);
  EXPECT_FALSE(w.DoSplit->isEnabled());
  EXPECT_FALSE(w.DoSplitBtn->isEnabled());
  EXPECT_TRUE(State().SelectedFiles.empty());
}

// Piece 1 and piece 3 are each chosen in turn; both must resolve to the same four-piece series.
// The content is 3500 bytes plus a four-byte tail, so the last piece holds 504 bytes and the total
// is 3504.
TEST_F(Files, SeriesIsFoundFromAnyOfItsPieces) {
  const std::string bytes = std::string(3500, 'x') + "tail";
  for (const int chosen : {1, 3}) {
    SCOPED_TRACE(chosen);
    const std::string parts = Folder("parts");
    const std::string restore = Folder("restore");
    // The stored split path decides where the restored big file goes, so it lands in restore, not
    // next to the pieces.
    StoreSplitPath(restore);
    TMain& w = Started();
    WritePieces(parts + "/movie.avi", bytes, 1000, {1, 2, 3, 4});
    ChooseFirstPieces({PieceName(parts + "/movie.avi", kDefaultEnding, chosen)});

    EXPECT_EQ(convert.PieceBasePath, parts + "/movie.avi");
    EXPECT_EQ(convert.BigFilePath, restore + "/movie.avi");
    EXPECT_EQ(convert.PieceCount, 4);
    // PieceSizes is indexed by piece number, so index 0 is an unused 0 and pieces 1 to 4 follow.
    EXPECT_EQ(convert.PieceSizes, (std::vector<int64_t>{0, 1000, 1000, 1000, 504}));
    EXPECT_EQ(convert.BigFileBytes, 3504);
    EXPECT_EQ(PieceLines(), (std::vector<int64_t>{1000, 1000, 1000, 504}));
    EXPECT_EQ(w.lblNrFiles->text().toStdString(), "Nr. of files: 4");
    EXPECT_EQ(w.BigFileName->text().toStdString(), restore + "/movie.avi");
    EXPECT_EQ(w.SmallFileNames->text().toStdString(), parts + "/movie.avi.Slivved_*");
    EXPECT_EQ(Panel(1), "Ready to restore the file(s)!");
    // The pieces' folder is stored as the join path, in state and in the stored settings.
    EXPECT_EQ(State().JoinPath, parts);
    EXPECT_EQ(StoredText(reg.KeyPath, "JoinPath", ""), parts);
    EXPECT_TRUE(w.DoJoin->isEnabled());
    EXPECT_TRUE(w.FindPlaceToBigFile->isEnabled());
    EXPECT_FALSE(w.DoSplit->isEnabled());
    EXPECT_FALSE(w.FindPlaceToSmallFiles->isEnabled());
    EXPECT_FALSE(w.CBBaseSize->isEnabled());
    EXPECT_FALSE(w.CreateUnslivverFile->isEnabled());
    EXPECT_TRUE(dialogs.messages.empty());
    // Returns the working directory to Dir() so the second pass starts from the same place as the
    // first.
    platform::ChangeWorkingDirectory(Dir());
  }
}

// Pieces 1, 2, 4 and 5 exist; the gap at 3 ends the series after two pieces of 1000, giving 2000
// bytes, and the later pieces are ignored without a message.
TEST_F(Files, SeriesEndsAtTheFirstGapWithoutAMessage) {
  Started();
  WritePieces(Path("m.bin"), std::string(5000, 'g'), 1000, {1, 2, 4, 5});
  ChooseFirstPieces({Path("m.bin.Slivved_1")});
  EXPECT_EQ(convert.PieceCount, 2);
  EXPECT_EQ(convert.BigFileBytes, 2000);
  EXPECT_TRUE(dialogs.messages.empty());
}

// In the first case, the rightmost ending is taken, so the base keeps the earlier ".Slivved_1". In
// the second, the ending that closes the name has nothing after it and is skipped, so the earlier
// one before "x" cuts the name to "b".
TEST_F(Files, EndingIsTakenAtItsRightmostPlaceBeforeTheLastCharacter) {
  struct Case {
    const char* name;
    const char* chosen;
    const char* base;
  };
  const Case cases[] = {
      {"twice", "a.Slivved_1.Slivved_2", "a.Slivved_1"},
      {"ending as the last text", "b.Slivved_x.Slivved_", "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Started();
    WriteFile(c.chosen, "chosen");
    // Eight bytes at four per piece make two pieces under the expected base.
    WritePieces(Path(c.base), "12345678", 4, {1, 2});
    ChooseFirstPieces({Path(c.chosen)});
    EXPECT_EQ(convert.PieceBasePath, Path(c.base));
    EXPECT_EQ(convert.BigFilePath, Path(c.base));
    EXPECT_EQ(convert.PieceCount, 2);
  }
}

// In the always-change-disk mode, the piece count comes from the number typed in the disk dialog,
// not from the folder, where only piece 1 exists.
TEST_F(Files, PausingAsksForTheNumberInsteadOfReadingTheDisk) {
  TMain& w = Started();
  Use(w.ChangeAlways);
  WriteFile("m.bin.Slivved_1", "only the first is here");
  // The handler checks that the dialog shown is the disk form itself, types 3 and confirms,
  // returning the result that the open call receives.
  dialogs.ExpectDialog([&](QDialog& dialog) {
    EXPECT_EQ(&dialog, static_cast<QDialog*>(w.frmDisk));
    w.frmDisk->txtNr->setText("3");
    w.frmDisk->OKBtn->click();
    return dialog.result();
  });
  ChooseFirstPieces({Path("m.bin.Slivved_1")});

  EXPECT_EQ(State().DiskCount, 3);
  EXPECT_EQ(convert.PieceCount, 3);
  // With the disk not read, all three sizes (plus the unused index 0) stay 0, and each piece line
  // shows "?".
  EXPECT_EQ(convert.PieceSizes, (std::vector<int64_t>{0, 0, 0, 0}));
  EXPECT_EQ(convert.BigFileBytes, 0);
  ASSERT_EQ(w.SmallerSizesLB->count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(w.SmallerSizesLB->item(i)->text(), "?");
  EXPECT_TRUE(w.DoJoin->isEnabled());
}

TEST_F(Files, RemovablePiecesPauseInTheOnlyOnRemovableMode) {
  TMain& w = Started();
  Use(w.ChangeSometimes);
  // Every path is reported as removable, so the sometimes mode behaves like the always mode here.
  platform::seam::OverrideRemovable([](const std::string&) { return std::optional<bool>(true); });
  WriteFile("m.bin.Slivved_1", "x");
  dialogs.ExpectDialog([&](QDialog& dialog) {
    w.frmDisk->txtNr->setText("2");
    w.frmDisk->OKBtn->click();
    return dialog.result();
  });
  ChooseFirstPieces({Path("m.bin.Slivved_1")});
  EXPECT_TRUE(State().PiecesOnRemovable);
  EXPECT_EQ(convert.PieceCount, 2);
}

// The first case chooses a piece that does not exist and reports that name. The second chooses
// piece 2, which exists, but reports the series' missing piece 1, so the first piece is checked
// too.
TEST_F(Files, MissingPieceIsReportedAndTheJoinStaysOff) {
  struct Case {
    const char* name;
    const char* base;
    std::vector<int> pieces;
    const char* chosen;
    const char* reported;
  };
  const Case cases[] = {
      {"chosen piece", "m.bin", {1, 2}, "gone.bin.Slivved_1", "gone.bin.Slivved_1"},
      {"first piece of the series", "n.bin", {2, 3}, "n.bin.Slivved_2", "n.bin.Slivved_1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMain& w = Started();
    WritePieces(Path(c.base), "abcdef", 2, c.pieces);
    dialogs.ExpectMessage(Answer::Ok, "File is missing: " + Path(c.reported));
    ChooseFirstPieces({Path(c.chosen)});
    EXPECT_EQ(Panel(1), "Abnormal termination!");
    EXPECT_FALSE(w.DoJoin->isEnabled());
    // Clears the recorded message so the next case sees only its own.
    dialogs.messages.clear();
  }
}

// A stored split path of "/" gives "/movie.avi", with no doubled slash.
TEST_F(Files, BigFileOfASeriesGoesToTheFolderWithTheRootRule) {
  StoreSplitPath("/");
  Started();
  WritePieces(Path("movie.avi"), "abcdef", 3, {1, 2});
  ChooseFirstPieces({Path("movie.avi.Slivved_1")});
  EXPECT_EQ(convert.BigFilePath, "/movie.avi");
}

// The same root rule for the pieces: a join path of "/" gives the base "/movie.avi".
TEST_F(Files, PiecesOfABigFileGoToTheirFolderWithTheRootRule) {
  StoreJoinPath("/");
  Started(1000);
  const std::string big = WriteRandomFile("movie.avi", 2500);
  ChooseBigFiles({big});
  EXPECT_EQ(convert.PieceBasePath, "/movie.avi");
  EXPECT_EQ(W().SmallFileNames->text().toStdString(), "/movie.avi.Slivved_*");
}

// The self-unit action and button are switched on by hand first, so the test shows that a
// cancelled join choice turns them off too.
TEST_F(Files, CancellingTheJoinChoiceDisablesBothCommands) {
  TMain& w = Started();
  WritePieces(Path("m.bin"), "abcdef", 3, {1, 2});
  ChooseFirstPieces({Path("m.bin.Slivved_1")});
  ASSERT_TRUE(w.DoJoin->isEnabled());
  w.CreateUnslivverFile->setEnabled(true);
  w.SelfUnitBtn->setEnabled(true);

  dialogs.ExpectOpen(std::nullopt);
  Use(w.JoinFiles);
  for (QAction* item : {w.DoSplit, w.FindPlaceToSmallFiles, w.DoJoin, w.FindPlaceToBigFile,
                        w.CreateUnslivverFile}) {
    EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
  }
  EXPECT_FALSE(w.SelfUnitBtn->isEnabled());
  EXPECT_TRUE(State().SelectedFiles.empty());
}

// The save dialog proposes the big file's name and starts in Dir(). The chosen path becomes the
// piece base as given, with the ending added only in the shown name, and its folder is stored as
// the join path.
TEST_F(Files, PlaceForThePiecesChangesTheirFolderAndName) {
  TMain& w = Started(1000);
  ChooseBigFiles({WriteRandomFile("movie.avi", 2500)});
  const std::string other = Folder("other");

  dialogs.ExpectSave(other + "/film");
  Use(w.FindPlaceToSmallFiles);
  const FileDialogRequest& request = dialogs.fileDialogs.back();
  EXPECT_EQ(request.title, "Choose where you want to put the smaller files");
  EXPECT_EQ(request.filter, "Will be added at the end: .Slivved_*|*.*");
  EXPECT_EQ(request.proposedName, "movie.avi");
  EXPECT_EQ(request.startFolder, Dir());
  EXPECT_EQ(Panel(1), "New place selected!");
  EXPECT_EQ(convert.PieceBasePath, other + "/film");
  EXPECT_EQ(w.SmallFileNames->text().toStdString(), other + "/film.Slivved_*");
  EXPECT_EQ(State().JoinPath, other);
  EXPECT_EQ(StoredText(reg.KeyPath, "JoinPath", ""), other);

  // Cancelled: nothing changes.
  dialogs.ExpectSave(std::nullopt);
  Use(w.FindPlaceToSmallFiles);
  // The second dialog starts in the folder stored by the first, and the cancel leaves the base and
  // path unchanged.
  EXPECT_EQ(dialogs.fileDialogs.back().startFolder, other);
  EXPECT_EQ(convert.PieceBasePath, other + "/film");
  EXPECT_EQ(State().JoinPath, other);
}

// This mirrors the pieces' place for a join: the chosen path becomes the restored file's path, and
// its folder is stored as the split path. This dialog has no filter.
TEST_F(Files, PlaceForTheBigFileChangesWhereTheJoinWrites) {
  TMain& w = Started();
  WritePieces(Path("movie.avi"), "abcdef", 3, {1, 2});
  ChooseFirstPieces({Path("movie.avi.Slivved_1")});
  const std::string other = Folder("other");

  dialogs.ExpectSave(other + "/film.avi");
  Use(w.FindPlaceToBigFile);
  const FileDialogRequest& request = dialogs.fileDialogs.back();
  EXPECT_EQ(request.title, "Choose where you want to restore the big file");
  EXPECT_EQ(request.filter, "");
  EXPECT_EQ(request.proposedName, "movie.avi");
  EXPECT_EQ(request.startFolder, Dir());
  EXPECT_EQ(Panel(1), "New place selected!");
  EXPECT_EQ(convert.BigFilePath, other + "/film.avi");
  EXPECT_EQ(w.BigFileName->text().toStdString(), other + "/film.avi");
  EXPECT_EQ(State().SplitPath, other);
  EXPECT_EQ(StoredText(reg.KeyPath, "SplitPath", ""), other);

  dialogs.ExpectSave(std::nullopt);
  Use(w.FindPlaceToBigFile);
  EXPECT_EQ(convert.BigFilePath, other + "/film.avi");
  EXPECT_EQ(State().SplitPath, other);
}

TEST_F(Files, EndingDialogRefusesForbiddenCharactersAndChangesTheFilters) {
  TMain& w = Started(1000);
  ChooseBigFiles({WriteRandomFile("movie.avi", 2500)});
  // Each forbidden character turns OK off while typed. A warning is shown, and a valid ending
  // turns OK back on before the dialog is confirmed.
  for (const char* typed : {".part?", ".part|"}) {
    SCOPED_TRACE(typed);
    dialogs.ExpectMessage(Answer::Ok, "Do not use any of the following characters:");
    dialogs.ExpectDialog([&](QDialog& dialog) {
      TFrmFileType& form = *w.FrmFileType;
      form.txtFtype->setText(QString::fromLatin1(typed));
      EXPECT_FALSE(form.OkBtn->isEnabled());
      form.txtFtype->setText(".part_");
      EXPECT_TRUE(form.OkBtn->isEnabled());
      form.OkBtn->click();
      return dialog.result();
    });
    Use(w.ChooseFiletype);
    EXPECT_EQ(dialogs.messages.back().caption, "The text contains at least one invalid character!");
    EXPECT_EQ(dialogs.messages.back().icon, Icon::Exclamation);
  }
  // After the loop, the last confirmed ending is kept and stored, and the menu item is checked
  // because it differs from the default.
  EXPECT_EQ(State().AddedFileType, ".part_");
  EXPECT_EQ(StoredText(reg.KeyAddedFileType, "AddedFileType", ""), ".part_");
  EXPECT_TRUE(w.ChooseFiletype->isChecked());
  EXPECT_EQ(w.SmallFileNames->text().toStdString(), Path("movie.avi.part_*"));

  dialogs.ExpectSave(std::nullopt);
  Use(w.FindPlaceToSmallFiles);
  // The save dialog's filter shows the new ending.
  EXPECT_EQ(dialogs.fileDialogs.back().filter, "Will be added at the end: .part_*|*.*");

  dialogs.ExpectOpen(std::nullopt);
  Use(w.JoinFiles);
  EXPECT_EQ(dialogs.fileDialogs.back().title,
            "Select the first smaller file in one or more series");
  // The series' checksum list under the new ending is listed with the first pieces, and so is
  // the journal of an interrupted restore. Other programs' pieces have a filter entry of their
  // own, which no ending changes.
  EXPECT_EQ(dialogs.fileDialogs.back().filter,
            "Split Files (*.part_1)|*.part_1;*.part_.sha256;*.Slivver-join.state|"
            "Pieces of other programs (*.001, *aa)|*.000;*.001;*aa");
  EXPECT_TRUE(dialogs.fileDialogs.back().multiple);
  EXPECT_EQ(dialogs.fileDialogs.back().startFolder, Dir());
}

// Clearing the text and confirming stores the default ".Slivved_" rather than an empty ending, and
// unchecks the menu item.
TEST_F(Files, EmptyEndingStoresTheDefaultAndClearsTheCheckMark) {
  reg.WriteTextValue(reg.KeyAddedFileType, "AddedFileType", ".part_");
  Started();
  ASSERT_TRUE(W().ChooseFiletype->isChecked());
  dialogs.ExpectDialog([&](QDialog& dialog) {
    W().FrmFileType->txtFtype->clear();
    W().FrmFileType->OkBtn->click();
    return dialog.result();
  });
  Use(W().ChooseFiletype);
  EXPECT_EQ(State().AddedFileType, ".Slivved_");
  EXPECT_EQ(StoredText(reg.KeyAddedFileType, "AddedFileType", ""), ".Slivved_");
  EXPECT_FALSE(W().ChooseFiletype->isChecked());

  // A dialog closed without OK keeps the ending.
  dialogs.ExpectDialog([&](QDialog& dialog) {
    W().FrmFileType->txtFtype->setText(".zz");
    W().FrmFileType->reject();
    return dialog.result();
  });
  Use(W().ChooseFiletype);
  EXPECT_EQ(State().AddedFileType, ".Slivved_");
  EXPECT_FALSE(W().ChooseFiletype->isChecked());
}

// Names one way of selecting a file whose name holds a wildcard character, and the single file
// that must be selected.
struct LiteralWay {
  const char* name;
  // The parameters after the program's path; empty: the name comes from the open dialog.
  std::vector<std::string> parameters;
  const char* selected;  // the one file selected
};

// Prints only the case name when Google Test shows a parameter.
void PrintTo(const LiteralWay& way, std::ostream* os) {
  *os << way.name;
}

class LiteralFileName : public CommandsTest, public testing::WithParamInterface<LiteralWay> {};

// Guards against "why?.bin" also selecting whyX.bin and why1.bin, whichever way it is named.
TEST_P(LiteralFileName, SelectsOnlyThatFile) {
  Started(1000);
  // Bare relative names given as parameters are resolved in the test folder.
  ASSERT_EQ(chdir(Dir().c_str()), 0);
  // Besides the literal "why?.bin" and its first piece, files that a wildcard "?" would match are
  // written, so any pattern expansion would select more than one.
  for (const char* name :
       {"why?.bin", "whyX.bin", "why1.bin", "why?.bin.Slivved_1", "whyX.bin.Slivved_1"}) {
    WriteRandomFile(name, 2500);
  }
  const LiteralWay& way = GetParam();
  if (way.parameters.empty()) {
    ChooseBigFiles({Path("why?.bin")});
  } else {
    // The program path comes first, as in a real command line.
    std::vector<std::string> parameters{"slivver"};
    parameters.insert(parameters.end(), way.parameters.begin(), way.parameters.end());
    W().ProcessCommandLine(parameters);
  }
  EXPECT_EQ(State().SelectedFiles, std::vector<std::string>{Path(way.selected)});
  // Processing must end with result 0.
  EXPECT_EQ(RunResult, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LiteralFileName,
    testing::Values(
        LiteralWay{"OpenDialog", {}, "why?.bin"},
        LiteralWay{"BareParameter", {"why?.bin"}, "why?.bin"},
        LiteralWay{"BigFileOption", {"/bigfile=why?.bin"}, "why?.bin"},
        LiteralWay{"SmallFilesOption", {"/smallfiles=why?.bin.Slivved_1"}, "why?.bin.Slivved_1"},
        LiteralWay{"BareFirstPiece", {"why?.bin.Slivved_1"}, "why?.bin.Slivved_1"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
