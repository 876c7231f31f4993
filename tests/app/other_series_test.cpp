// Series that other tools wrote, chosen in the join dialog: counted, listed and joined like
// Slivver's own, and multi-volume archives refused.
#include "app/commands_fixture.h"
#include "naming/series_form.h"
#include "texts/help.h"

namespace {

class OtherSeries : public CommandsTest {
 protected:
  TMain& Started() {
    StoreSplitPath(Folder("restored"));
    return CommandsTest::Started();
  }
  // The original bytes, cut into pieces of 1000 bytes named in the form from parts/base.
  std::string WriteSeries(const SeriesForm& form, const std::string& base, int64_t size) {
    Folder("parts");
    const std::string original = ReadWholeFile(WriteRandomFile("original", size));
    for (int64_t n = 1; (n - 1) * 1000 < size; ++n) {
      const std::string name = PieceNameIn(form, "parts/" + base, "", n);
      WriteFile(name, original.substr(static_cast<size_t>(n - 1) * 1000, 1000));
    }
    return original;
  }
};

struct PickCase {
  const char* name;
  SeriesForm form;
  const char* base;
  const char* picked;
  const char* firstPiece;
  const char* target;
  const char* panel;
  const char* label;
};

TEST_F(OtherSeries, AnyPickedPieceCountsTheSeriesFromItsFirstAndJoinsIt) {
  const PickCase cases[] = {
      {"7-Zip's numbers",
       {SeriesKind::kNumbered, 3, 1, false},
       "movie.avi",
       "movie.avi.003",
       "movie.avi.001",
       "movie.avi",
       "Ready to restore files .001, .002, ...!",
       "movie.avi.*"},
      {"GNU split's letters",
       {SeriesKind::kLetters, 2, 1, true},
       "song.ogg.",
       "song.ogg.ad",
       "song.ogg.aa",
       "song.ogg",
       "Ready to restore files aa, ab, ...!",
       "song.ogg.*"},
  };
  for (const PickCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(Path("parts"));
    std::filesystem::remove_all(Path("restored"));
    TMain& w = Started();
    const std::string original = WriteSeries(c.form, c.base, 4500);

    ChooseFirstPieces({Path(std::string("parts/") + c.picked)});
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(State().SelectedFiles, std::vector<std::string>{Path("parts/") + c.firstPiece});
    EXPECT_EQ(Panel(1), c.panel);
    EXPECT_EQ(PieceLines(), (std::vector<int64_t>{1000, 1000, 1000, 1000, 500}));
    EXPECT_EQ(w.lblNrFiles->text().toStdString(), "Nr. of files: 5");
    EXPECT_EQ(w.SmallFileNames->text().toStdString(), Path("parts/") + c.label);
    EXPECT_EQ(convert.BigFilePath, Path("restored/") + c.target);

    // The big file's place dialog proposes the target's name, as for Slivver's series.
    dialogs.ExpectSave(std::nullopt);
    Use(w.FindPlaceToBigFile);
    EXPECT_EQ(dialogs.fileDialogs.back().proposedName, c.target);

    Use(w.DoJoin);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(ReadWholeFile(Path("restored/") + c.target) == original);
    EXPECT_EQ(Panel(1), "The file(s) are restored!");
    EXPECT_EQ(RunResult, 0);
    platform::ChangeWorkingDirectory(Dir());
  }
}

// GNU split's pieces with a set par2 made beside them, and the checksum list sha256sum made
// that tells the join which pieces are bad: the join rebuilds a damaged piece and a shortened
// one from the set, and restores the file.
TEST_F(OtherSeries, AGnuSplitSeriesIsRepairedFromThePar2SetBesideIt) {
  if (RunShell("command -v par2 >/dev/null") != 0) GTEST_SKIP() << "par2 is missing";
  TMain& w = Started();
  Folder("parts");
  const std::string original = ReadWholeFile(WriteRandomFile("parts/song.ogg", 4500));
  ASSERT_EQ(RunShell("cd '" + Path("parts") +
                     "' && split -b 1000 song.ogg song.ogg. && rm song.ogg && "
                     "sha256sum song.ogg.a? > song.ogg.sha256 && "
                     "par2 create -q -q -s1000 -c2 song.par2 song.ogg.a? >/dev/null"),
            0);
  std::string damaged = ReadWholeFile(Path("parts/song.ogg.ab"));
  damaged[3] = static_cast<char>(damaged[3] ^ 0x40);
  WriteFile("parts/song.ogg.ab", damaged);
  WriteFile("parts/song.ogg.ad", ReadWholeFile(Path("parts/song.ogg.ad")).substr(0, 999));

  ChooseFirstPieces({Path("parts/song.ogg.aa")});
  dialogs.ExpectMessage(Answer::Yes, Text(kTextRebuildQuestion));
  Use(w.DoJoin);
  EXPECT_EQ(RunResult, 0);
  EXPECT_TRUE(ReadWholeFile(Path("restored/song.ogg")) == original);
  EXPECT_EQ(ReadWholeFile(Path("parts/song.ogg.ab.damaged")), damaged);
  platform::ChangeWorkingDirectory(Dir());
}

TEST_F(OtherSeries, TwoPiecesOfOneSeriesAndASlivverSeriesJoinEachOnce) {
  TMain& w = Started();
  const SeriesForm numbered{SeriesKind::kNumbered, 3, 0, false};
  const std::string original = WriteSeries(numbered, "a.bin", 2500);
  const std::string other = ReadWholeFile(WriteRandomFile("other", 1500, 2));
  WritePieces(Path("parts/b.bin"), other, 1000, {1, 2});

  ChooseFirstPieces(
      {Path("parts/a.bin.001"), Path("parts/a.bin.002"), Path("parts/b.bin.Slivved_1")});
  EXPECT_EQ(State().SelectedFiles,
            (std::vector<std::string>{Path("parts/a.bin.000"), Path("parts/b.bin.Slivved_1")}));
  Use(w.DoJoin);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_TRUE(ReadWholeFile(Path("restored/a.bin")) == original);
  EXPECT_TRUE(ReadWholeFile(Path("restored/b.bin")) == other);
  EXPECT_EQ(RunResult, 0);
}

TEST_F(OtherSeries, AnArchiveVolumeIsRefusedAndSelectsNothing) {
  TMain& w = Started();
  Folder("parts");
  WriteRandomFile("parts/backup.zip", 1000, 1);
  WriteRandomFile("parts/backup.z01", 3000, 2);
  WriteRandomFile("parts/backup.z02", 3000, 3);
  for (const char* picked : {"parts/backup.z02", "parts/backup.zip"}) {
    SCOPED_TRACE(picked);
    dialogs.ExpectMessage(Answer::Ok, "multi-volume archive");
    ChooseFirstPieces({Path(picked)});
    EXPECT_EQ(dialogs.messages.back().caption, "Multi-volume archive");
    EXPECT_NE(dialogs.messages.back().text.find(Path(picked)), std::string::npos);
    EXPECT_TRUE(State().SelectedFiles.empty());
    EXPECT_FALSE(w.DoJoin->isEnabled());
  }
  EXPECT_FALSE(Exists(Path("restored/backup")));
}

}  // namespace

// A picked file that fits no form once made the join say "File is missing" for a file that is
// there: one letter without a second piece beside it.
TEST_F(OtherSeries, APickedFileOfNoFormIsSaidToBeNoPiece) {
  TMain& w = Started();
  Folder("parts");
  WriteRandomFile("parts/big.bin.a", 1000, 1);
  dialogs.ExpectMessage(Answer::Ok, "not a piece of any series");
  ChooseFirstPieces({Path("parts/big.bin.a")});
  EXPECT_EQ(dialogs.messages.back().text,
            "This file is not a piece of any series that Slivver knows (name.Slivved_1, name.001, "
            "name.00, nameaa, name.a with name.b), so nothing can be restored from it: " +
                Path("parts/big.bin.a"));
  EXPECT_EQ(dialogs.messages.back().caption, "Abnormal termination!");
  EXPECT_FALSE(w.DoJoin->isEnabled());

  // With its second piece beside it, it is GNU's "split -a 1".
  const std::string second = ReadWholeFile(WriteRandomFile("parts/big.bin.b", 500, 2));
  const std::string first = ReadWholeFile(Path("parts/big.bin.a"));
  ChooseFirstPieces({Path("parts/big.bin.a")});
  Use(w.DoJoin);
  EXPECT_TRUE(ReadWholeFile(Path("restored/big.bin")) == first + second);
  EXPECT_EQ(RunResult, 0);
}
