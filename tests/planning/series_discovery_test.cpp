/*
 * Tests series discovery on disk. SeriesBase maps a chosen piece or manifest to the big file's
 * path, and CountSeriesOnDisk walks pieces 1, 2, ... until one is missing or not a file.
 * PieceNumbersAbove and PieceOnDiskAbove look for pieces past a gap, from a name list or from
 * disk.
 */
#include "planning/series_discovery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "integrity/manifest.h"
#include "integrity/sha256.h"
#include "naming/manifest_name.h"
#include "naming/naming.h"
#include "support/temp_dir.h"

namespace {

class SeriesCount : public TempDirTest {
 protected:
  // Piece n is given n+10 bytes, so every piece size is distinct and sums are easy to check.
  void WritePieces(std::initializer_list<int> numbers) {
    for (const int n : numbers) {
      WriteFile("movie.avi.Slivved_" + std::to_string(n), std::string(n + 10, 'x'));
    }
  }
};

TEST_F(SeriesCount, CountsFromThePieceOneWhicheverPieceWasChosen) {
  WritePieces({1, 2, 3, 4});
  for (const char* chosen : {"movie.avi.Slivved_1", "movie.avi.Slivved_3"}) {
    const std::string base = SeriesBase(Path(chosen), kDefaultEnding);
    EXPECT_EQ(base, Path("movie.avi"));
    const SeriesOnDisk series = CountSeriesOnDisk(base, kDefaultEnding);
    EXPECT_FALSE(series.firstPieceMissing);
    EXPECT_EQ(series.PieceCount, 4);
    // PieceSizes keeps 0 at index 0 so piece n sits at index n; 11+12+13+14 = 50 bytes in all.
    EXPECT_EQ(series.PieceSizes, (std::vector<int64_t>{0, 11, 12, 13, 14}));
    EXPECT_EQ(series.BigFileBytes, 50);
  }
}

TEST_F(SeriesCount, GapEndsTheSeries) {
  WritePieces({1, 2, 4, 5});
  const SeriesOnDisk series = CountSeriesOnDisk(Path("movie.avi"), kDefaultEnding);
  // Pieces 4 and 5 are ignored after the missing piece 3, leaving 11+12 = 23.
  EXPECT_EQ(series.PieceCount, 2);
  EXPECT_EQ(series.BigFileBytes, 23);
}

TEST_F(SeriesCount, EmptyPieceCountsAndAFolderEndsTheSeries) {
  WriteFile("movie.avi.Slivved_1", "");
  WriteFile("movie.avi.Slivved_2", "ab");
  std::filesystem::create_directory(Path("movie.avi.Slivved_3"));
  WriteFile("movie.avi.Slivved_4", "ab");
  const SeriesOnDisk series = CountSeriesOnDisk(Path("movie.avi"), kDefaultEnding);
  // The empty piece 1 counts with size 0, and the folder at 3 ends the count, so piece 4 is never
  // reached.
  EXPECT_EQ(series.PieceSizes, (std::vector<int64_t>{0, 0, 2}));
  EXPECT_EQ(series.BigFileBytes, 2);
}

// The checksum manifest beside the pieces ends with "256"; it must never be taken for a piece,
// whether the user chose piece 1 or the manifest itself.
TEST_F(SeriesCount, ManifestBesideThePiecesIsNoPiece) {
  WritePieces({1, 2, 3});
  Manifest manifest;
  manifest.bigFileName = "movie.avi";
  for (int n = 1; n <= 3; ++n) {
    const std::string name = "movie.avi.Slivved_" + std::to_string(n);
    // Each entry records the piece's size, its digest and its name.
    manifest.pieces[n] = {n + 10, *Sha256OfFile(Path(name)), name};
    manifest.bigFileBytes += n + 10;
  }
  manifest.sha256 = std::string(64, '0');
  const std::string manifestPath = ManifestPath(Path("movie.avi"), kDefaultEnding);
  ASSERT_EQ(WriteManifestFile(manifestPath, ManifestText(manifest), Path("movie.avi")), 0);

  // The manifest is tried as a chosen file too, along with the first piece it names. Each choice
  // gives three pieces of 11+12+13 = 36 bytes.
  for (const std::string& chosen :
       {Path("movie.avi.Slivved_1"), FirstPieceOfManifest(manifestPath, kDefaultEnding),
        manifestPath}) {
    SCOPED_TRACE(chosen);
    const std::string base = SeriesBase(chosen, kDefaultEnding);
    EXPECT_EQ(base, Path("movie.avi"));
    const SeriesOnDisk series = CountSeriesOnDisk(base, kDefaultEnding);
    EXPECT_EQ(series.PieceCount, 3);
    EXPECT_EQ(series.PieceSizes, (std::vector<int64_t>{0, 11, 12, 13}));
    EXPECT_EQ(series.BigFileBytes, 36);
  }
}

TEST_F(SeriesCount, MissingFirstPieceIsReported) {
  WritePieces({2, 3});
  const SeriesOnDisk series = CountSeriesOnDisk(Path("movie.avi"), kDefaultEnding);
  EXPECT_TRUE(series.firstPieceMissing);
  // Without piece 1 nothing is counted, and the path where piece 1 was expected is reported.
  EXPECT_EQ(series.firstPiecePath, Path("movie.avi.Slivved_1"));
  EXPECT_EQ(series.PieceCount, 0);
  EXPECT_EQ(series.BigFileBytes, 0);
}

TEST(PieceNumbersAbove, FindsTheSeriesOwnNamesAboveTheGap) {
  const std::vector<std::string> names = {
      "m.bin.Slivved_1",  "m.bin.Slivved_2",  "m.bin.Slivved_9",       "m.bin.Slivved_4",
      "m.bin.Slivved_04", "m.bin.Slivved_x",  "m.bin.Slivved_5a",      "m.bin.Slivved_",
      "n.bin.Slivved_7",  "xm.bin.Slivved_6", "m.bin.Slivved_3.sha256"};
  // Only names that are exactly this base, the ending and a number above 3 count, so 04, x, 5a,
  // the bare ending, another base and the .sha256 file are skipped. Results come back ascending
  // even though 9 was listed before 4.
  EXPECT_EQ(PieceNumbersAbove(SeriesForm{}, "/p/m.bin", kDefaultEnding, 3, names),
            (std::vector<int64_t>{4, 9}));
  EXPECT_EQ(PieceNumbersAbove(SeriesForm{}, "/p/m.bin", kDefaultEnding, 9, names),
            (std::vector<int64_t>{}));
}

TEST(PieceNumbersAbove, FindsAnotherToolsNamesAboveTheGap) {
  const SeriesForm numbered{SeriesKind::kNumbered, 3, 1, false};
  const std::vector<std::string> names = {"m.bin.001", "m.bin.002", "m.bin.005", "m.bin.5",
                                          "m.bin.999"};
  // For three-digit names, m.bin.5 has the wrong width; 005 is piece 5 and 999 is piece 999.
  EXPECT_EQ(PieceNumbersAbove(numbered, "/p/m.bin", kDefaultEnding, 3, names),
            (std::vector<int64_t>{5, 999}));
  const SeriesForm letters{SeriesKind::kLetters, 2, 1, false};
  // Letters count from aa as 1, so xae is 5 and xzz is 26*26 = 676.
  EXPECT_EQ(PieceNumbersAbove(letters, "/p/x", kDefaultEnding, 3, {"xaa", "xab", "xae", "xzz"}),
            (std::vector<int64_t>{5, 676}));
}

TEST_F(SeriesCount, OnDiskTheLowestReadablePieceAboveTheGapCounts) {
  WritePieces({1, 2, 6});
  std::filesystem::create_directory(Path("movie.avi.Slivved_4"));
  // The folder at 4 is passed over for the readable piece 6. Nothing above 6, or a missing folder,
  // gives 0.
  EXPECT_EQ(PieceOnDiskAbove(SeriesForm{}, Path("movie.avi"), kDefaultEnding, 3), 6);
  EXPECT_EQ(PieceOnDiskAbove(SeriesForm{}, Path("movie.avi"), kDefaultEnding, 6), 0);
  EXPECT_EQ(PieceOnDiskAbove(SeriesForm{}, Path("gone/movie.avi"), kDefaultEnding, 1), 0);
}

}  // namespace
