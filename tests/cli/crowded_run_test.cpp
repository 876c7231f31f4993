// Unattended runs that must not end as a success for less than all that was asked: two files
// of one name, a series with a gap, a piece of an earlier split left beside new pieces.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"

namespace fs = std::filesystem;

namespace {

// The only row of the base size table in each settings file below, so each split here makes pieces
// of this many bytes.
constexpr int64_t kPieceBytes = 4096;

class CrowdedRunTest : public CliTest {
 protected:
  // Two different files named F.bin in a/ and b/; copies of their bytes beside them.
  void TwoFilesOfOneName() {
    fs::create_directory(Path("a"));
    fs::create_directory(Path("b"));
    // Different seeds and sizes make the two files' bytes differ: a/F.bin gives pieces of 4096,
    // 4096 and 1808 bytes, b/F.bin 4096, 4096 and 808.
    fs::copy_file(WriteRandomFile("a/F.bin", 10000, 1), Path("a-original"));
    fs::copy_file(WriteRandomFile("b/F.bin", 9000, 2), Path("b-original"));
  }
  // The pieces of original into folder/F.bin.Slivved_n, numbers as given.
  void WritePieces(const std::string& folder, const std::string& original,
                   const std::vector<int>& numbers) {
    // folder is put directly before the name, so it is "a/" with its slash, or "" for the test's
    // folder.
    const std::string bytes = ReadWholeFile(Path(original));
    for (const int n : numbers) {
      // Piece n starts at (n - 1) * 4096, and substr stops at the end of the bytes: piece 3 of a
      // 10000-byte file starts at 8192 and holds 1808 bytes.
      WriteFile(folder + "F.bin.Slivved_" + std::to_string(n),
                bytes.substr(static_cast<size_t>((n - 1) * kPieceBytes), kPieceBytes));
    }
  }
};

// Every line the program writes to standard error is marked as its own.
void ExpectEveryLineMarked(const std::string& err) {
  std::istringstream lines(err);
  for (std::string line; std::getline(lines, line);) {
    // rfind with position 0 only matches at the very start, so this checks that the line begins
    // with the prefix.
    EXPECT_EQ(line.rfind("slivver: ", 0), 0u) << line;
  }
}

}  // namespace

TEST_F(CrowdedRunTest, SecondBigFileOfOneNameIsRefusedAndKept) {
  WriteSettings({kPieceBytes}, 0, Section("DelFile") + DwordValue("RemoveBigFile", 1));
  TwoFilesOfOneName();

  // Both files would give pieces of the same names, so only the first may be split.
  const ProgramRun run = Run({"a/F.bin", "b/F.bin", "/basesize=1", "/split", "/exit"});

  // Exit code 1 because less than all that was asked was done, even though the first file
  // succeeded.
  EXPECT_EQ(run.exitCode, 1) << run.err;
  // The first is split and deleted as asked; its pieces are its bytes, not the second's.
  EXPECT_FALSE(fs::exists(Path("a/F.bin")));
  ExpectPiecesLikeGnuSplit(Path("a-original"), Path("F.bin"), kPieceBytes);
  // Kept untouched although RemoveBigFile is set.
  EXPECT_TRUE(FilesEqual(Path("b/F.bin"), Path("b-original")));
  EXPECT_NE(run.err.find("Not done for " + Path("b/F.bin")), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(Path("a/F.bin") + ", earlier in this run"), std::string::npos) << run.err;
  ExpectEveryLineMarked(run.err);
}

TEST_F(CrowdedRunTest, SecondSeriesOfOneNameIsRefusedAndItsPiecesKept) {
  // SplitPath sends both restores to out/F.bin, so the second series collides with the first.
  WriteSettings({kPieceBytes}, 0,
                Section("DelFile") + DwordValue("RemoveSmallFiles", 1) + Section("Path") +
                    TextValue("SplitPath", Path("out")));
  TwoFilesOfOneName();
  fs::create_directory(Path("out"));
  WritePieces("a/", "a-original", {1, 2, 3});
  WritePieces("b/", "b-original", {1, 2, 3});

  const ProgramRun run =
      Run({"/smallfiles=a/F.bin.Slivved_1", "/smallfiles=b/F.bin.Slivved_1", "/join", "/exit"});

  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_TRUE(FilesEqual(Path("out/F.bin"), Path("a-original")));
  // The first series' pieces are removed because RemoveSmallFiles is set; the refused series keeps
  // all three.
  EXPECT_FALSE(fs::exists(Path("a/F.bin.Slivved_1")));
  for (int n = 1; n <= 3; ++n) {
    EXPECT_TRUE(fs::exists(Path("b/F.bin.Slivved_" + std::to_string(n)))) << n;
  }
  EXPECT_NE(run.err.find("Not done for " + Path("b/F.bin.Slivved_1")), std::string::npos)
      << run.err;
}

TEST_F(CrowdedRunTest, GapBeforeALaterPieceRestoresNothing) {
  WriteSettings({kPieceBytes}, 0, Section("DelFile") + DwordValue("RemoveSmallFiles", 1));
  WriteRandomFile("original", 4 * kPieceBytes);
  // Pieces 1, 2 and 4 of a four-piece file: piece 3 is the gap.
  WritePieces("", "original", {1, 2, 4});

  const ProgramRun run = Run({"F.bin.Slivved_1", "/join", "/exit"});

  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_FALSE(fs::exists(Path("F.bin")));
  // A restored F.bin would also match, so three names means only pieces 1, 2 and 4 are left.
  EXPECT_EQ(NamesContaining("F.bin").size(), 3u);
  EXPECT_NE(run.err.find("Smaller file " + Path("F.bin.Slivved_3") + " is missing, but " +
                         Path("F.bin.Slivved_4") + " comes after it."),
            std::string::npos)
      << run.err;
  // The question and its answer take two lines; both are the program's.
  EXPECT_NE(run.err.find("[answered No]"), std::string::npos) << run.err;
  ExpectEveryLineMarked(run.err);
}

TEST_F(CrowdedRunTest, GapInAnotherToolsSeriesRestoresNothing) {
  WriteSettings({kPieceBytes}, 0, Section("DelFile") + DwordValue("RemoveSmallFiles", 1));
  const std::string bytes = ReadWholeFile(WriteRandomFile("original", 4 * kPieceBytes));
  for (const int n : {1, 2, 4}) {
    // The names come out as F.bin.001, F.bin.002 and F.bin.004, with .003 missing.
    WriteFile("F.bin.00" + std::to_string(n),
              bytes.substr(static_cast<size_t>((n - 1) * kPieceBytes), kPieceBytes));
  }

  const ProgramRun run = Run({"F.bin.001", "/join", "/exit"});

  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_FALSE(fs::exists(Path("F.bin")));
  EXPECT_EQ(NamesContaining("F.bin").size(), 3u);
  EXPECT_NE(run.err.find(Path("F.bin.003") + " is missing, but " + Path("F.bin.004")),
            std::string::npos)
      << run.err;
}

TEST_F(CrowdedRunTest, PieceOfAnEarlierLongerSplitIsNamedAndKept) {
  WriteSettings({kPieceBytes}, 0);
  WriteRandomFile("F.bin", 3 * kPieceBytes);
  // A three-piece split makes pieces 1 to 3, so this fourth piece would look like the end of the
  // new series.
  WriteFile("F.bin.Slivved_4", "left by an earlier split");

  const ProgramRun run = Run({"F.bin", "/split", "/exit"});

  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_EQ(ReadWholeFile(Path("F.bin.Slivved_4")), "left by an earlier split");
  EXPECT_NE(run.err.find("is kept: " + Path("F.bin.Slivved_4")), std::string::npos) << run.err;
  // The new pieces are still all written; only the result is a failure.
  for (int n = 1; n <= 3; ++n) EXPECT_TRUE(fs::exists(Path("F.bin.Slivved_" + std::to_string(n))));
}

TEST_F(CrowdedRunTest, SplitThatEndsFreshEndsWithZero) {
  // A series that simply ends, beside a piece that is not of it, is no reason for a failure.
  WriteSettings({kPieceBytes}, 0);
  WriteRandomFile("F.bin", 3 * kPieceBytes);
  // A zero-padded number and another file's series match neither name of this split's pieces.
  WriteFile("F.bin.Slivved_04", "not a piece name Slivver writes");
  WriteFile("G.bin.Slivved_9", "another series");

  const ProgramRun run = Run({"F.bin", "/split", "/exit"});

  EXPECT_EQ(run.exitCode, 0) << run.err;
}

TEST_F(CrowdedRunTest, SelfUnitFileAfterASinglePieceIsNotNeeded) {
  WriteSettings({kPieceBytes}, 0);
  WriteRandomFile("small.bin", 100);

  // 100 bytes fit in one piece of 4096, so nothing is split and no self-uniting file is written.
  const ProgramRun run = Run({"small.bin", "/split", "/selfunitfile=SelfUnit.bat", "/exit"});

  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_FALSE(fs::exists(Path("SelfUnit.bat")));
  EXPECT_NE(run.err.find("No self-uniting file: no file was split."), std::string::npos) << run.err;
}

TEST_F(CrowdedRunTest, BatchFileLeavesOutTheFileThatFittedOnePiece) {
  WriteSettings({kPieceBytes}, 0);
  WriteRandomFile("small.bin", 100);
  // 10000 bytes make three pieces (4096, 4096 and 1808), so the batch file names
  // big.bin.Slivved_3, while small.bin fits in one piece and is left out.
  WriteRandomFile("big.bin", 10000);

  const ProgramRun run =
      Run({"small.bin", "big.bin", "/split", "/selfunitfile=SelfUnit.bat", "/exit"});

  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::string batch = ReadWholeFile(Path("SelfUnit.bat"));
  EXPECT_EQ(batch.find("small.bin"), std::string::npos) << batch;
  EXPECT_NE(batch.find("big.bin.Slivved_3"), std::string::npos) << batch;
}

TEST_F(CrowdedRunTest, EmptyJoinFolderIsRefusedByName) {
  WriteSettings({kPieceBytes}, 0);
  WriteRandomFile("original", 2 * kPieceBytes);
  WritePieces("", "original", {1, 2});

  // An empty /joinfolder= value is refused; the message must quote the option, and nothing is
  // restored.
  const ProgramRun run = Run({"F.bin.Slivved_1", "/joinfolder=", "/join", "/exit"});

  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("/joinfolder="), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(Path("F.bin")));
}
