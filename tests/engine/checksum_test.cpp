// The checksum file a split writes beside its pieces, checked by GNU sha256sum itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine_fixture.h"
#include "integrity/manifest.h"
#include "integrity/sha256.h"
#include "naming/manifest_name.h"

namespace {

class ChecksumTest : public EngineTest {
 protected:
  int32_t SplitChecked(bool writeChecksums = true, int32_t pauseMode = 2, bool cutOn = false,
                       int32_t cutCode = -1) {
    return convert.Split({.ramPercent = 10,
                          .filePercent = 100,
                          .ending = kEnding,
                          .pauseMode = pauseMode,
                          .cutOn = cutOn,
                          .cutCode = cutCode,
                          .writeChecksums = writeChecksums,
                          .range = range});
  }

  // Runs "sha256sum -c" on the manifest in its own folder, as a user would.
  static bool Sha256sumAccepts(const std::string& manifest) {
    const std::filesystem::path path(manifest);
    const std::string command = "cd '" + path.parent_path().string() +
                                "' && sha256sum --check --strict --status '" +
                                path.filename().string() + "'";
    return std::system(command.c_str()) == 0;
  }

  // The manifest read back describes exactly the big file and the pieces on disk.
  void ExpectManifestOf(const std::string& manifestPath, const std::string& big,
                        const std::string& base) {
    const ManifestReading reading = ReadManifestFile(manifestPath, kEnding);
    ASSERT_EQ(reading.error, ManifestError::kNone) << reading.line;
    EXPECT_EQ(reading.manifest.sha256, Sha256OfFile(big).value_or("?"));
    EXPECT_EQ(reading.manifest.bigFileName, std::filesystem::path(big).filename().string());
    EXPECT_EQ(reading.manifest.bigFileBytes, Convert::FileSize(big));
    ASSERT_EQ(reading.manifest.PieceCount(), convert.PieceCount);
    for (int32_t n = 1; n <= convert.PieceCount; ++n) {
      const ManifestPiece& piece = reading.manifest.pieces.at(n);
      EXPECT_EQ(piece.size, convert.PieceSizes[static_cast<size_t>(n)]) << n;
      EXPECT_EQ(piece.sha256, Sha256OfFile(PieceOf(base, n)).value_or("?")) << n;
    }
  }
};

TEST_F(ChecksumTest, ManifestOfASplitPassesSha256sum) {
  // Several slices per piece and a short last piece.
  const std::string big = WriteRandomFile("big.bin", (int64_t{9} << 20) + 5);
  const std::string base = Path("big.bin");
  Plan(big, base, Even(Convert::FileSize(big), int64_t{3} << 20));
  ASSERT_EQ(SplitChecked(), kDone);
  const std::string manifest = ManifestPath(base, kEnding);
  ExpectManifestOf(manifest, big, base);
  EXPECT_TRUE(Sha256sumAccepts(manifest));
  EXPECT_FALSE(convert.ManifestNotWritten);

  // A changed byte in a piece is caught.
  std::string piece = ReadWholeFile(PieceOf(base, 2));
  piece[1000] ^= 1;
  WriteFile("big.bin.Slivved_2", piece);
  EXPECT_FALSE(Sha256sumAccepts(manifest));
}

TEST_F(ChecksumTest, PiecesCutAtACharacterAreHashedAsTheyEnd) {
  std::string text;
  for (int n = 0; n < 5000; ++n) text += "line " + std::to_string(n * 7919 % 1000) + "\n";
  const std::string big = WriteFile("text.txt", text);
  const std::string base = Path("text.txt");
  Plan(big, base, Even(static_cast<int64_t>(text.size()), 10000));
  ASSERT_EQ(SplitChecked(true, 2, true, '\n'), kDone);
  ASSERT_GT(convert.PieceCount, 2);
  ASSERT_NE(convert.PieceSizes[1], 10000);  // really cut
  const std::string manifest = ManifestPath(base, kEnding);
  ExpectManifestOf(manifest, big, base);
  EXPECT_TRUE(Sha256sumAccepts(manifest));
}

TEST_F(ChecksumTest, NoManifestWithoutTheOptionOrForExtractsAppendsAndSinglePieces) {
  const std::string big = WriteRandomFile("big.bin", 3000);
  const std::string base = Path("big.bin");
  const std::string manifest = ManifestPath(base, kEnding);

  Plan(big, base, {1000, 1000, 1000});
  EXPECT_EQ(SplitChecked(false), kDone);
  EXPECT_FALSE(std::filesystem::exists(manifest)) << "option off";

  Plan(big, base, {1000, 1000});
  range.ExtractOn = true;
  range.SplitOffset = 500;
  EXPECT_EQ(SplitChecked(), kDone);
  EXPECT_FALSE(std::filesystem::exists(manifest)) << "extraction";
  range = {};

  Plan(big, base, {1000, 1000, 1000});
  range.AppendOn = true;
  EXPECT_EQ(SplitChecked(), kDone);
  EXPECT_FALSE(std::filesystem::exists(manifest)) << "appending";
  range = {};

  std::filesystem::create_directory(Path("one"));
  Plan(big, Path("one/big.bin"), {3000});
  EXPECT_EQ(SplitChecked(), kSinglePiece);
  EXPECT_FALSE(std::filesystem::exists(ManifestPath(Path("one/big.bin"), kEnding)));
  EXPECT_FALSE(std::filesystem::exists(manifest)) << "single piece";
}

TEST_F(ChecksumTest, ACopyStaysBesideTheBigFile) {
  const std::string big = WriteRandomFile("big.bin", 5000);
  std::filesystem::create_directory(Path("pieces"));
  const std::string base = Path("pieces/big.bin");
  Plan(big, base, {2000, 2000, 1000});
  ASSERT_EQ(SplitChecked(), kDone);
  const std::string manifest = ManifestPath(base, kEnding);
  const std::string copy = ManifestPath(Path("big.bin"), kEnding);
  EXPECT_TRUE(Sha256sumAccepts(manifest));
  ASSERT_TRUE(std::filesystem::exists(copy));
  EXPECT_EQ(ReadWholeFile(copy), ReadWholeFile(manifest));

  // Pieces beside the big file: one manifest, no second name.
  Plan(big, Path("big.bin"), {2000, 3000});
  std::filesystem::remove(copy);
  ASSERT_EQ(SplitChecked(), kDone);
  EXPECT_TRUE(Sha256sumAccepts(copy));
}

// Guards: the copy beside the big file replaced the list of a series of the same name that
// lies in that folder, which was then refused as not matching its list.
TEST_F(ChecksumTest, ACopyNeverReplacesTheListOfAnotherSeries) {
  namespace fs = std::filesystem;
  fs::create_directory(Path("f"));
  fs::create_directory(Path("g"));
  const std::string big = WriteRandomFile("f/big.bin", 5000, 1);
  Plan(big, Path("f/big.bin"), {2000, 2000, 1000});
  ASSERT_EQ(SplitChecked(), kDone);
  const std::string fList = ManifestPath(Path("f/big.bin"), kEnding);
  const std::string fText = ReadWholeFile(fList);

  WriteRandomFile("f/big.bin", 5000, 2);
  Plan(big, Path("g/big.bin"), {2000, 2000, 1000});
  ASSERT_EQ(SplitChecked(), kDone);
  EXPECT_EQ(ReadWholeFile(fList), fText);
  EXPECT_TRUE(Sha256sumAccepts(fList));
  EXPECT_TRUE(Sha256sumAccepts(ManifestPath(Path("g/big.bin"), kEnding)));
  EXPECT_EQ(convert.ManifestCopyKept, fList);
  EXPECT_FALSE(convert.ManifestNotWritten);

  // The copy an earlier run of this very split left beside the big file is its own.
  fs::create_directory(Path("h"));
  const std::string other = WriteRandomFile("h/other.bin", 5000, 3);
  fs::create_directory(Path("h/pieces"));
  Plan(other, Path("h/pieces/other.bin"), {2000, 3000});
  ASSERT_EQ(SplitChecked(), kDone);
  WriteRandomFile("h/other.bin", 5000, 4);
  ASSERT_EQ(SplitChecked(), kDone);
  const std::string copy = ManifestPath(Path("h/other.bin"), kEnding);
  EXPECT_EQ(ReadWholeFile(copy), ReadWholeFile(ManifestPath(Path("h/pieces/other.bin"), kEnding)));
  EXPECT_EQ(convert.ManifestCopyKept, "");
}

// Guards: a split without a list left the list of the split before it beside the new pieces,
// which then judged them by the old ones.
TEST_F(ChecksumTest, ASplitThatWritesNoListLeavesNoStaleOne) {
  namespace fs = std::filesystem;
  fs::create_directory(Path("pieces"));
  const std::string big = WriteRandomFile("big.bin", 5000, 1);
  const std::string base = Path("pieces/big.bin");
  const std::string list = ManifestPath(base, kEnding);
  const std::string copy = ManifestPath(Path("big.bin"), kEnding);
  Plan(big, base, {2000, 2000, 1000});
  ASSERT_EQ(SplitChecked(), kDone);
  ASSERT_TRUE(fs::exists(list));
  ASSERT_TRUE(fs::exists(copy));

  WriteRandomFile("big.bin", 5000, 2);
  Plan(big, base, {2000, 2000, 1000});
  ASSERT_EQ(SplitChecked(false), kDone);
  EXPECT_FALSE(fs::exists(list));
  EXPECT_FALSE(fs::exists(copy));

  // A list beside the big file that belongs to the series lying there stays.
  Plan(big, Path("big.bin"), {2500, 2500});
  ASSERT_EQ(SplitChecked(), kDone);
  const std::string own = ReadWholeFile(copy);
  Plan(big, base, {2000, 3000});
  ASSERT_EQ(SplitChecked(false), kDone);
  EXPECT_EQ(ReadWholeFile(copy), own);
  EXPECT_TRUE(Sha256sumAccepts(copy));
}

// Guards: a list that could not be written left the earlier split's list in its place.
TEST_F(ChecksumTest, AListThatCannotBeWrittenLeavesNoStaleOne) {
  const std::string big = WriteRandomFile("big.bin", 3000);
  const std::string base = Path("big.bin");
  const std::string manifest = ManifestPath(base, kEnding);
  WriteFile("big.bin.Slivved_.sha256", "# the list of an earlier split\n");
  // The list's temporary name is taken by a folder, so the list cannot be written.
  std::filesystem::create_directory(manifest + ".tmp." + std::to_string(getpid()));
  Plan(big, base, {1000, 2000});
  window.ExpectMessage(Answer::Ok, Text(kTextChecksumsNotWritten) + manifest);
  EXPECT_EQ(SplitChecked(), kDone);
  EXPECT_TRUE(convert.ManifestNotWritten);
  EXPECT_FALSE(std::filesystem::exists(manifest));
}

TEST_F(ChecksumTest, WithPausesTheManifestGoesOnTheLastMedium) {
  const std::string big = WriteRandomFile("big.bin", 3000);
  std::filesystem::create_directory(Path("media"));
  const std::string base = Path("media/big.bin");
  Plan(big, base, {1000, 1000, 1000});
  // Each medium leaves the drive before the next piece: its files go elsewhere.
  const auto takeOut = [&] {
    for (const auto& entry : std::filesystem::directory_iterator(Path("media"))) {
      std::filesystem::rename(entry.path(), Path(entry.path().filename().string()));
    }
  };
  window.ExpectMessage(Answer::Yes, Text(kTextReadyForDisk) + "1?");
  window.ExpectMessage(Answer::Yes, Text(kTextReadyForDisk) + "2?", takeOut);
  window.ExpectMessage(Answer::Yes, Text(kTextReadyForDisk) + "3?", takeOut);
  ASSERT_EQ(SplitChecked(true, 0), kDone);
  const std::string manifest = ManifestPath(base, kEnding);
  EXPECT_TRUE(std::filesystem::exists(PieceOf(base, 3)));
  ASSERT_TRUE(std::filesystem::exists(manifest));
  // It lists every piece; with all media's pieces together, sha256sum accepts it.
  takeOut();
  ExpectManifestOf(Path("big.bin.Slivved_.sha256"), big, Path("big.bin"));
  EXPECT_TRUE(Sha256sumAccepts(Path("big.bin.Slivved_.sha256")));
}

// In free-space mode a medium that fills in the middle of a slice ends the piece there: only
// the bytes that reached it may be in its hash, the rest begins the next piece's.
TEST_F(ChecksumTest, APieceEndedByAFullMediumIsHashedAsFarAsItGot) {
  platform::seam::SetFreeSpace([](const std::string&) { return int64_t{1000}; });
  platform::seam::FailWritesAfter(700, ENOSPC);
  const std::string big = WriteRandomFile("big.bin", 2500);
  const std::string base = Path("big.bin");
  Plan(big, base, {});
  range.SplitLength = 2500;
  window.ExpectMessage(Answer::Yes, Text(kTextNoSpaceOnDisk) + Text(kTextReadyForDisk) + "2?",
                       [] { platform::seam::FailWritesAfter(-1, 0); });
  ASSERT_EQ(convert.Split({.ramPercent = 10,
                           .filePercent = 100,
                           .ending = kEnding,
                           .pauseMode = 2,
                           .freeSpace = true,
                           .writeChecksums = true,
                           .range = range}),
            kDone);
  EXPECT_EQ(convert.PieceSizes, (std::vector<int64_t>{0, 700, 1000, 800}));
  const std::string manifest = ManifestPath(base, kEnding);
  ExpectManifestOf(manifest, big, base);
  EXPECT_TRUE(Sha256sumAccepts(manifest));
}

// A failed read answered Yes starts again from the first byte: nothing hashed before counts.
TEST_F(ChecksumTest, ARetriedSplitHashesOnlyWhatItWroteAfterTheRestart) {
  const std::string big = WriteRandomFile("big.bin", 4000);
  const std::string base = Path("big.bin");
  Plan(big, base, {1000, 1000, 1000, 1000});
  platform::seam::FailReadAt(3);  // fires once: gone by the restart
  window.ExpectMessage(Answer::Yes, Text(kTextRetryWithSmallerBlocks));
  ASSERT_EQ(SplitChecked(), kDone);
  const std::string manifest = ManifestPath(base, kEnding);
  ExpectManifestOf(manifest, big, base);
  EXPECT_TRUE(Sha256sumAccepts(manifest));
}

TEST_F(ChecksumTest, AManifestThatCannotBeWrittenKeepsTheSplitsResult) {
  const std::string big = WriteRandomFile("big.bin", 3000);
  const std::string base = Path("big.bin");
  const std::string manifest = ManifestPath(base, kEnding);
  std::filesystem::create_directory(manifest);  // its name is taken by a folder
  Plan(big, base, {1000, 2000});
  window.ExpectMessage(Answer::Ok, Text(kTextChecksumsNotWritten) + manifest);
  EXPECT_EQ(SplitChecked(), kDone);
  EXPECT_TRUE(convert.ManifestNotWritten);
  EXPECT_EQ(Concatenated(base, 2), ReadWholeFile(big));
}

}  // namespace
