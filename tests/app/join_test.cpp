// The join command through the window: every selected series into the big files' folder.
#include <QLineEdit>
#include <QPushButton>

#include "app/commands_fixture.h"
#include "dialogs/Diskette.h"
#include "integrity/manifest.h"
#include "integrity/sha256.h"
#include "naming/manifest_name.h"
#include "texts/help.h"

namespace {

class Join : public CommandsTest {
 protected:
  // Restored files go to restored/, where the user keeps big files.
  TMain& Started() {
    StoreSplitPath(Folder("restored"));
    return CommandsTest::Started();
  }
  // The original bytes of a series written as pieces of 1000 bytes into parts/.
  std::string MakeSeries(const std::string& name, int64_t size, uint32_t seed) {
    const std::string original = ReadWholeFile(WriteRandomFile("original-" + name, size, seed));
    std::vector<int> numbers;
    for (int n = 1; (n - 1) * 1000 < size; ++n) numbers.push_back(n);
    WritePieces(Path("parts/" + name), original, 1000, numbers);
    return original;
  }
  // Series of a.bin (2500 bytes) and b.bin in parts/, to be restored into restored/, which
  // it returns.
  std::string TwoSeries(int64_t secondSize = 2500) {
    Folder("parts");
    const std::string restored = Folder("restored");
    MakeSeries("a.bin", 2500, 1);
    MakeSeries("b.bin", secondSize, 2);
    return restored;
  }
  // The checksum list of the series parts/name of count pieces, beside its pieces; returns
  // its path.
  std::string WriteList(const std::string& name, int count) {
    const std::string base = Path("parts/" + name);
    Manifest list;
    list.sha256 = Sha256OfFile(Path("original-" + name)).value_or("");
    list.bigFileName = name;
    list.bigFileBytes = platform::FileSize(Path("original-" + name));
    for (int n = 1; n <= count; ++n) {
      const std::string piece = PieceName(base, kDefaultEnding, n);
      list.pieces[n] = {platform::FileSize(piece), Sha256OfFile(piece).value_or(""),
                        name + kDefaultEnding + std::to_string(n)};
    }
    const std::string path = ManifestPath(base, kDefaultEnding);
    EXPECT_EQ(WriteManifestFile(path, ManifestText(list), Path("original-" + name)), 0);
    return path;
  }
};

TEST_F(Join, SeriesAreRestoredIntoTheBigFilesFolder) {
  struct Case {
    const char* name;
    int series;
    bool removePieces;
  };
  const Case cases[] = {
      {"one series", 1, false},
      {"one series, pieces deleted", 1, true},
      {"two series", 2, false},
      {"two series, pieces deleted", 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(Path("parts"));
    std::filesystem::remove_all(Path("restored"));
    TMain& w = Started();
    Folder("parts");
    const std::string restored = Folder("restored");
    const std::string first = MakeSeries("movie.avi", 3500, 1);
    const std::string second = MakeSeries("song.ogg", 2000, 2);
    if (w.RemoveSmall->isChecked() != c.removePieces) Use(w.RemoveSmall);
    std::vector<std::string> chosen{Path("parts/movie.avi.Slivved_1")};
    if (c.series == 2) chosen.push_back(Path("parts/song.ogg.Slivved_1"));
    ChooseFirstPieces(chosen);
    Use(w.DoJoin);

    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(FilesEqual(restored + "/movie.avi", Path("original-movie.avi")));
    EXPECT_EQ(Exists(Path("parts/movie.avi.Slivved_1")), !c.removePieces);
    EXPECT_EQ(Exists(Path("parts/movie.avi.Slivved_4")), !c.removePieces);
    if (c.series == 2) {
      EXPECT_TRUE(FilesEqual(restored + "/song.ogg", Path("original-song.ogg")));
      EXPECT_EQ(Exists(Path("parts/song.ogg.Slivved_2")), !c.removePieces);
    }
    EXPECT_FALSE(Exists(Path("parts/movie.avi")));
    EXPECT_EQ(Panel(1), "The file(s) are restored!");
    EXPECT_EQ(RunResult, 0);
    // The last restored file is on display and is what an extraction would work on.
    const std::string last = restored + (c.series == 2 ? "/song.ogg" : "/movie.avi");
    EXPECT_EQ(convert.BigFilePath, last);
    EXPECT_EQ(convert.BigFileBytes, c.series == 2 ? 2000 : 3500);
    EXPECT_EQ(State().Range.SplitLength, convert.BigFileBytes);
    EXPECT_EQ(w.BigFileName->text().toStdString(), last);
    EXPECT_FALSE(w.DoJoin->isEnabled());
    EXPECT_FALSE(w.FindPlaceToBigFile->isEnabled());
    EXPECT_FALSE(w.StopBtn->isEnabled());
    EXPECT_TRUE(w.JoinFilesBtn->isEnabled());
    platform::ChangeWorkingDirectory(Dir());
  }
}

// Guards: a gap before a later piece was joined as a short file and reported as a success,
// and "delete the smaller files" then took the pieces on both sides of the gap.
TEST_F(Join, AGapBeforeALaterPieceAsksWhetherToRestoreWhatCameBefore) {
  struct Case {
    const char* name;
    Answer answer;
  };
  for (const Case c : {Case{"Yes restores pieces 1 and 2", Answer::Yes},
                       Case{"No restores nothing", Answer::No}}) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(Path("restored"));
    TMain& w = Started();
    const std::string bytes = ReadWholeFile(WriteRandomFile("original", 4000));
    WritePieces(Path("m.bin"), bytes, 1000, {1, 2, 4});
    const std::string restored = Folder("restored");
    if (!w.RemoveSmall->isChecked()) Use(w.RemoveSmall);
    ChooseFirstPieces({Path("m.bin.Slivved_1")});
    dialogs.ExpectMessage(c.answer, "Smaller file " + Path("m.bin.Slivved_3") +
                                        " is missing, but " + Path("m.bin.Slivved_4") +
                                        " comes after it.\n" +
                                        "Restore only the smaller files before the missing one?");
    Use(w.DoJoin);
    if (c.answer == Answer::Yes) {
      EXPECT_TRUE(ReadWholeFile(restored + "/m.bin") == bytes.substr(0, 2000));
      EXPECT_EQ(Panel(1), "The file(s) are restored!");
      EXPECT_EQ(RunResult, 0);
    } else {
      EXPECT_FALSE(Exists(restored + "/m.bin"));
      EXPECT_EQ(Panel(1), "Abnormal termination!");
      EXPECT_EQ(RunResult, 1);
    }
    // Restored up to a gap or not at all, the pieces stay for another try.
    for (const int n : {1, 2, 4}) EXPECT_TRUE(Exists(PieceName(Path("m.bin"), kDefaultEnding, n)));
    EXPECT_EQ(dialogs.messages.size(), 1u);
    dialogs.messages.clear();
    platform::ChangeWorkingDirectory(Dir());
  }
}

TEST_F(Join, ASeriesThatSimplyEndsAsksNothing) {
  TMain& w = Started();
  const std::string bytes = ReadWholeFile(WriteRandomFile("original", 2000));
  WritePieces(Path("m.bin"), bytes, 1000, {1, 2});
  WriteFile("m.bin.Slivved_04", "no piece name of this series");
  WriteFile("m.bin.Slivved_x", "nor this");
  const std::string restored = Folder("restored");
  ChooseFirstPieces({Path("m.bin.Slivved_1")});
  Use(w.DoJoin);
  EXPECT_TRUE(ReadWholeFile(restored + "/m.bin") == bytes);
  EXPECT_EQ(RunResult, 0);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Join, AFailedSeriesFailsTheCommandEvenWhenALaterOneSucceeds) {
  // Guards against a join whose exit code tells only of its last series.
  TMain& w = Started();
  const std::string restored = TwoSeries();
  // The first restored file, still under the join's own name beside its target, reads back
  // with a wrong size.
  const std::string firstTarget = restored + "/a.bin.Slivver-join";
  platform::seam::OverrideFileSize([firstTarget](const std::string& path) {
    return path == firstTarget ? std::optional<int64_t>(7) : std::nullopt;
  });
  ChooseFirstPieces({Path("parts/a.bin.Slivved_1"), Path("parts/b.bin.Slivved_1")});
  dialogs.ExpectMessage(Answer::Ok, "The sizes of the files differ.");
  Use(w.DoJoin);
  EXPECT_TRUE(FilesEqual(restored + "/b.bin", Path("original-b.bin")));
  EXPECT_EQ(Panel(1), "The file(s) are restored!");
  EXPECT_EQ(RunResult, 1);
}

TEST_F(Join, AMissingFirstPieceEndsTheCommand) {
  TMain& w = Started();
  const std::string restored = TwoSeries();
  ChooseFirstPieces({Path("parts/a.bin.Slivved_1"), Path("parts/b.bin.Slivved_1")});
  std::filesystem::remove(Path("parts/b.bin.Slivved_1"));
  dialogs.ExpectMessage(Answer::Ok, "File is missing: " + Path("parts/b.bin.Slivved_1"));
  Use(w.DoJoin);
  EXPECT_TRUE(FilesEqual(restored + "/a.bin", Path("original-a.bin")));
  EXPECT_FALSE(Exists(restored + "/b.bin"));
  EXPECT_EQ(RunResult, 1);
  EXPECT_EQ(Panel(1), "Abnormal termination!");
}

TEST_F(Join, PausingUsesTheNumberGivenOnceForEverySeries) {
  TMain& w = Started();
  Use(w.ChangeAlways);
  const std::string restored = TwoSeries(2200);
  dialogs.ExpectDialog([&](QDialog& dialog) {
    w.frmDisk->txtNr->setText("3");
    w.frmDisk->OKBtn->click();
    return dialog.result();
  });
  ChooseFirstPieces({Path("parts/a.bin.Slivved_1"), Path("parts/b.bin.Slivved_1")});
  // One question before each of the three pieces of each series.
  for (int series = 0; series < 2; ++series) {
    for (int n = 1; n <= 3; ++n) {
      dialogs.ExpectMessage(Answer::Yes, "Ready for diskette/file number " + std::to_string(n));
    }
  }
  Use(w.DoJoin);
  EXPECT_EQ(dialogs.dialogsShown, 1);
  EXPECT_TRUE(FilesEqual(restored + "/a.bin", Path("original-a.bin")));
  EXPECT_TRUE(FilesEqual(restored + "/b.bin", Path("original-b.bin")));
  EXPECT_EQ(RunResult, 0);
}

TEST_F(Join, RestoredFileTakesThePlaceTheUserChose) {
  TMain& w = Started();
  Folder("parts");
  const std::string other = Folder("other");
  MakeSeries("a.bin", 2500, 1);
  ChooseFirstPieces({Path("parts/a.bin.Slivved_1")});
  dialogs.ExpectSave(other + "/renamed.bin");
  Use(w.FindPlaceToBigFile);
  Use(w.DoJoin);
  EXPECT_TRUE(FilesEqual(other + "/renamed.bin", Path("original-a.bin")));
  EXPECT_FALSE(Exists(Path("a.bin")));
}

}  // namespace

namespace {

TEST_F(Join, PickingTheChecksumListSelectsTheSeriesAndTheJoinIsVerified) {
  TMain& w = Started();
  Folder("parts");
  const std::string restored = Folder("restored");
  MakeSeries("movie.avi", 3500, 1);
  const std::string list = WriteList("movie.avi", 4);
  ChooseFirstPieces({list});
  // The dialog lists the checksum lists beside the first pieces.
  EXPECT_NE(dialogs.fileDialogs.back().filter.find("*.Slivved_1;*.Slivved_.sha256"),
            std::string::npos);
  EXPECT_EQ(convert.PieceCount, 4);
  EXPECT_EQ(convert.BigFilePath, restored + "/movie.avi");
  Use(w.DoJoin);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_TRUE(FilesEqual(restored + "/movie.avi", Path("original-movie.avi")));
  EXPECT_EQ(Panel(1), "The file(s) are restored and verified!");
  EXPECT_EQ(RunResult, 0);
}

TEST_F(Join, AChecksumListOnTheCommandLineSelectsItsSeries) {
  TMain& w = Started();
  Folder("parts");
  const std::string restored = Folder("restored");
  MakeSeries("movie.avi", 3500, 1);
  const std::string list = WriteList("movie.avi", 4);
  w.ProcessCommandLine({"slivver", "/smallfiles=" + list});
  EXPECT_EQ(State().SelectedFiles, std::vector<std::string>{Path("parts/movie.avi.Slivved_1")});
  EXPECT_EQ(convert.PieceCount, 4);
  EXPECT_TRUE(w.DoJoin->isEnabled());
}

// Guards: the message said "No smaller file was deleted." while piece 1 was in the kept file.
TEST_F(Join, ADamagedPieceIsNamedAndTheMessageSaysWhichPiecesAreLeft) {
  TMain& w = Started();
  Folder("parts");
  Folder("restored");
  MakeSeries("movie.avi", 3500, 1);
  WriteList("movie.avi", 4);
  const std::string second = Path("parts/movie.avi.Slivved_2");
  std::string bytes = ReadWholeFile(second);
  bytes[500] = static_cast<char>(bytes[500] ^ 1);
  WriteFile("parts/movie.avi.Slivved_2", bytes);
  if (!w.RemoveSmall->isChecked()) Use(w.RemoveSmall);
  ChooseFirstPieces({Path("parts/movie.avi.Slivved_1")});
  dialogs.ExpectMessage(Answer::Ok, "Wrong content: " + second);
  Use(w.DoJoin);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  const std::string kept = Path("restored/movie.avi.Slivver-join");
  EXPECT_EQ(dialogs.messages[0].text,
            "The smaller files do not match their checksum list!\n"
            "Wrong content: " +
                second + "\n1 of 4 smaller files are in " + kept +
                ". Still there on their own: movie.avi.Slivved_2 \u2026 movie.avi.Slivved_4.");
  // The join consumed piece 1, which is now in the file it kept to be continued; the damaged
  // piece and those after it are still there.
  EXPECT_FALSE(Exists(Path("parts/movie.avi.Slivved_1")));
  for (int n = 2; n <= 4; ++n)
    EXPECT_TRUE(Exists(Path("parts/movie.avi.Slivved_" + std::to_string(n))));
  EXPECT_EQ(ReadWholeFile(kept).substr(0, 1000),
            ReadWholeFile(Path("original-movie.avi")).substr(0, 1000));
  EXPECT_EQ(Panel(1), "Abnormal termination! What was restored so far is kept in " + kept +
                          "; select the smaller files again to continue.");
  EXPECT_EQ(RunResult, 1);
}

}  // namespace

namespace {

// Guards: a restore that consumed its pieces and stopped at a bad one could not be found again
// (its first piece is gone) nor continued.
TEST_F(Join, AnInterruptedRestoreIsFoundFromALaterPieceAndContinued) {
  TMain& w = Started();
  Folder("parts");
  const std::string restored = Folder("restored");
  const std::string original = MakeSeries("movie.avi", 5500, 1);
  WriteList("movie.avi", 6);
  const std::string fourth = Path("parts/movie.avi.Slivved_4");
  WriteFile("parts/movie.avi.Slivved_4", std::string(1000, 'x'));
  if (!w.RemoveSmall->isChecked()) Use(w.RemoveSmall);
  ChooseFirstPieces({Path("parts/movie.avi.Slivved_1")});
  dialogs.ExpectMessage(Answer::Ok, fourth);
  Use(w.DoJoin);
  EXPECT_EQ(RunResult, 1);
  EXPECT_NE(Panel(1).find(restored + "/movie.avi.Slivver-join"), std::string::npos);
  EXPECT_FALSE(Exists(Path("parts/movie.avi.Slivved_1")));
  EXPECT_FALSE(Exists(restored + "/movie.avi"));

  WriteFile("parts/movie.avi.Slivved_4", original.substr(3000, 1000));
  ChooseFirstPieces({Path("parts/movie.avi.Slivved_5")});
  EXPECT_EQ(w.lblNrFiles->text().toStdString(), "Nr. of files: 6");
  dialogs.ExpectMessage(Answer::Yes,
                        "An interrupted restore of movie.avi was found: 3 of 6 smaller files are "
                        "in it. Continue it?");
  Use(w.DoJoin);
  EXPECT_TRUE(FilesEqual(restored + "/movie.avi", Path("original-movie.avi")));
  EXPECT_EQ(Panel(1), "The file(s) are restored and verified!");
  EXPECT_EQ(RunResult, 0);
  EXPECT_FALSE(Exists(restored + "/movie.avi.Slivver-join.state"));
  EXPECT_FALSE(Exists(Path("parts/movie.avi.Slivved_6")));
  platform::ChangeWorkingDirectory(Dir());
}

// Declining a restore that consumed its pieces leaves it as it is: it cannot start afresh.
TEST_F(Join, DecliningAConsumingRestoreLeavesItAsItIs) {
  TMain& w = Started();
  Folder("parts");
  const std::string restored = Folder("restored");
  MakeSeries("movie.avi", 5500, 1);
  WriteList("movie.avi", 6);
  WriteFile("parts/movie.avi.Slivved_4", std::string(1000, 'x'));
  if (!w.RemoveSmall->isChecked()) Use(w.RemoveSmall);
  ChooseFirstPieces({Path("parts/movie.avi.Slivved_1")});
  dialogs.ExpectMessage(Answer::Ok);
  Use(w.DoJoin);
  const std::string kept = ReadWholeFile(restored + "/movie.avi.Slivver-join");

  // Picked by a later piece this time: the journal lies in another folder than its series, so
  // it does not name the series by itself.
  ChooseFirstPieces({Path("parts/movie.avi.Slivved_5")});
  dialogs.ExpectMessage(Answer::No, "Continue it?");
  dialogs.ExpectMessage(Answer::Ok, "cannot start afresh");
  Use(w.DoJoin);
  EXPECT_EQ(RunResult, 1);
  EXPECT_EQ(ReadWholeFile(restored + "/movie.avi.Slivver-join"), kept);
  EXPECT_TRUE(Exists(restored + "/movie.avi.Slivver-join.state"));
  EXPECT_TRUE(Exists(Path("parts/movie.avi.Slivved_4")));
  platform::ChangeWorkingDirectory(Dir());
}

}  // namespace

namespace {

struct LinkRow {
  const char* name;
  int piece;  // the piece that is a link to a file outside the series; 0: none
  bool symbolic;
  bool noRoom;  // the medium has room for less than one piece
};

class ConsumingJoinInWindow : public Join, public testing::WithParamInterface<LinkRow> {};

// Guards: with "Delete the smaller files after restoring" on, a linked piece 1 became the
// restored file and the file outside the series grew into the whole big file; a linked later
// piece was deleted as it went; and a join with no room for one piece started all the same.
TEST_P(ConsumingJoinInWindow, WritesNothingOutsideTheSeriesAndStartsOnlyWithRoom) {
  const LinkRow& row = GetParam();
  TMain& w = Started();
  Folder("parts");
  Folder("keep");
  const std::string restored = Folder("restored");
  const std::string original = MakeSeries("movie.avi", 5500, 1);
  WriteList("movie.avi", 6);
  const std::string outside = Path("keep/backup");
  if (row.piece > 0) {
    const std::string piece = Path("parts/movie.avi.Slivved_" + std::to_string(row.piece));
    std::filesystem::rename(piece, outside);
    if (row.symbolic) {
      std::filesystem::create_symlink(outside, piece);
    } else {
      std::filesystem::create_hard_link(outside, piece);
    }
  }
  if (row.noRoom) platform::seam::SetFreeSpace([](const std::string&) { return int64_t{500}; });
  if (!w.RemoveSmall->isChecked()) Use(w.RemoveSmall);
  ChooseFirstPieces({Path("parts/movie.avi.Slivved_1")});
  if (row.noRoom) dialogs.ExpectMessage(Answer::Ok, Text(kTextNoRoomToConsume));
  Use(w.DoJoin);

  if (row.piece > 0) {
    EXPECT_EQ(ReadWholeFile(outside),
              original.substr(static_cast<size_t>(row.piece - 1) * 1000, 1000));
  }
  if (row.noRoom) {
    EXPECT_EQ(RunResult, 1);
    EXPECT_FALSE(Exists(restored + "/movie.avi"));
    EXPECT_FALSE(Exists(restored + "/movie.avi.Slivver-join"));
    EXPECT_FALSE(Exists(restored + "/movie.avi.Slivver-join.state"));
    for (int n = 1; n <= 6; ++n) {
      EXPECT_EQ(ReadWholeFile(Path("parts/movie.avi.Slivved_" + std::to_string(n))),
                original.substr(static_cast<size_t>(n - 1) * 1000, 1000))
          << n;
    }
    return;
  }
  EXPECT_EQ(RunResult, 0);
  EXPECT_TRUE(FilesEqual(restored + "/movie.avi", Path("original-movie.avi")));
  for (int n = 1; n <= 6; ++n) {
    const std::string piece = Path("parts/movie.avi.Slivved_" + std::to_string(n));
    EXPECT_FALSE(platform::EntryOf(piece).has_value()) << n;
  }
  platform::ChangeWorkingDirectory(Dir());
}

INSTANTIATE_TEST_SUITE_P(Cases, ConsumingJoinInWindow,
                         testing::Values(LinkRow{"FirstHardLink", 1, false, false},
                                         LinkRow{"FirstSymbolicLink", 1, true, false},
                                         LinkRow{"LaterSymbolicLink", 4, true, false},
                                         LinkRow{"NoRoomForOnePiece", 0, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
