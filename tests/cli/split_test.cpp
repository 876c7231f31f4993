// Unattended splits started from the command line, checked against GNU split.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"
#include "platform/files.h"

namespace fs = std::filesystem;

namespace {

// The test looks for both values in the settings to tell whether the run reached /exit and saved
// the window position.
const std::string kPositionSaved = DwordValue("mainTop", 50) + DwordValue("mainLeft", 100);

}  // namespace

// The options are written in mixed capitals, so the expected result also shows that option names
// match without regard to case.
TEST_F(CliTest, PatternInCapitalsSplitsEveryMatchInListingOrderAndWritesTheBatchFile) {
  WriteSettings({1000, 4096, 65536}, 1);
  WriteRandomFile("one.bin", 10000, 1);
  // Exactly three pieces' worth of bytes, so this must give three full pieces and no empty fourth
  // one.
  WriteRandomFile("two.bin", 3 * 4096, 2);
  WriteRandomFile("three.bin", 5000, 3);
  WriteFile("notes.txt", "not selected");

  const ProgramRun run =
      Run({"/BIGFILE=" + Path("*.bin"), "/Split", "/selfunitfile=SelfUnit.bat", "/EXIT"});

  EXPECT_EQ(run.exitCode, 0) << run.err;
  for (const char* name : {"one.bin", "two.bin", "three.bin"}) {
    ExpectPiecesLikeGnuSplit(Path(name), Path(name), 4096);
  }
  // The pattern *.bin must leave notes.txt unsplit.
  EXPECT_TRUE(NamesContaining("notes.txt.").empty());
  EXPECT_NE(Settings().find(kPositionSaved), std::string::npos) << Settings();

  // The batch file joins the series in the order the folder lists the big files.
  const std::string batch = ReadWholeFile(Path("SelfUnit.bat"));
  EXPECT_EQ(batch.rfind("@echo off\r\n", 0), 0u);
  size_t last = 0;
  // The batch file is expected to follow this iteration order. Each big file's copy/b line must
  // come after the previous one's, and it is checked only as far as its first two pieces.
  for (const auto& entry : fs::directory_iterator(Dir())) {
    if (entry.path().extension() != ".bin") continue;
    const std::string name = entry.path().filename().string();
    const size_t at = batch.find("copy/b \"" + name + ".Slivved_1\" + \"" + name +
                                 ".Slivved_2\" \"" + name + "\"");
    ASSERT_NE(at, std::string::npos) << name;
    EXPECT_GT(at, last) << name << " is out of the folder's order";
    last = at;
  }
}

TEST_F(CliTest, PiecesFolderThatCannotExistFailsWithExitCodeOne) {
  WriteFile("plain.txt", "a file, so nothing can be below it");
  // JoinPath points below a regular file, so the pieces folder can never be created.
  WriteSettings({4096}, 0, Section("Path") + TextValue("JoinPath", Path("plain.txt/pieces")));
  WriteRandomFile("big.bin", 10000);

  const ProgramRun run = Run({"/bigfile=big.bin", "/split", "/exit"});

  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("Could not create smaller file number 1"), std::string::npos) << run.err;
  EXPECT_TRUE(NamesContaining(".Slivved_").empty());
  // The failure does not stop the command line: /exit still runs and the position is saved.
  EXPECT_NE(Settings().find(kPositionSaved), std::string::npos);
}

TEST_F(CliTest, BareFileIsSplitLikeTheBigFileOptionWithItsFullPath) {
  WriteSettings({1000, 3000}, 1);
  WriteRandomFile("big.bin", 10000);

  // A bare relative name must act exactly like /bigfile= with the full path. Row 1 gives 3000-byte
  // pieces: 3000, 3000, 3000 and 1000.
  for (const std::string& parameter : {std::string("big.bin"), "/bigfile=" + Path("big.bin")}) {
    SCOPED_TRACE(parameter);
    const ProgramRun run = Run({parameter, "/split", "/exit"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ExpectPiecesLikeGnuSplit(Path("big.bin"), Path("big.bin"), 3000);
    // Each pass's pieces are removed before the next run writes the same names.
    for (const std::string& name : NamesContaining(".Slivved_")) fs::remove(Path(name));
  }
}

TEST_F(CliTest, BareNameOfNoFileIsIgnored) {
  const ProgramRun run = Run({"nothing.bin", "/split", "/exit"});

  EXPECT_EQ(run.exitCode, 0) << run.err;
  // A bare name that is no file is passed over silently, unlike a missing /bigfile= file.
  EXPECT_EQ(run.err.find("File is missing"), std::string::npos) << run.err;
  EXPECT_TRUE(NamesContaining(".Slivved_").empty());
  EXPECT_NE(Settings().find(kPositionSaved), std::string::npos);
}

struct FoundSeries {
  const char* name;
  // A non-empty ending is stored in the settings before the run, under AddedFileType.
  const char* ending;  // empty: the default ending, not stored
};
void PrintTo(const FoundSeries& row, std::ostream* out) {
  *out << row.name;
}

class BareFirstPieceTest : public CliTest, public testing::WithParamInterface<FoundSeries> {};

TEST_P(BareFirstPieceTest, FindsItsSeriesAndASplitLeavesThePiecesAlone) {
  // The test dereferences the C string to check whether it is empty.
  const std::string ending = *GetParam().ending ? GetParam().ending : ".Slivved_";
  WriteSettings({4096}, 0,
                *GetParam().ending
                    ? Section("AddedFileType") + TextValue("AddedFileType", GetParam().ending)
                    : std::string());
  fs::create_directory(Path("pieces"));
  // WriteRandomFile returns the path it wrote. The reads below use those paths to snapshot each
  // piece's content.
  const std::vector<std::string> pieces{
      WriteRandomFile("pieces/movie.avi" + ending + "1", 3000, 1),
      WriteRandomFile("pieces/movie.avi" + ending + "2", 3000, 2),
      WriteRandomFile("pieces/movie.avi" + ending + "3", 1234, 3)};
  std::vector<std::string> before;
  for (const std::string& piece : pieces) before.push_back(ReadWholeFile(piece));

  // Given only the first piece, the run must find the other two by their ending and count three
  // files.
  const ProgramRun found = Run({"pieces/movie.avi" + ending + "1"});
  EXPECT_EQ(found.exitCode, 0) << found.err;
  EXPECT_NE(found.err.find("Ready to restore the file(s)!"), std::string::npos) << found.err;
  EXPECT_NE(found.err.find("Nr. of files: 3"), std::string::npos) << found.err;

  // A series is no big file: the split refuses to write over its first piece.
  const ProgramRun split = Run({"pieces/movie.avi" + ending + "1", "/split", "/exit"});
  // Exit code 1, and all three pieces keep their earlier bytes.
  EXPECT_EQ(split.exitCode, 1) << split.err;
  for (size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_EQ(ReadWholeFile(pieces[i]), before[i]) << pieces[i];
  }
  // No file with the ending appears in the test's folder itself.
  EXPECT_TRUE(NamesContaining(ending).empty());
}

INSTANTIATE_TEST_SUITE_P(Endings, BareFirstPieceTest,
                         testing::Values(FoundSeries{"DefaultEnding", ""},
                                         FoundSeries{"StoredEnding", ".part_"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BaseSizeCase {
  const char* name;
  std::vector<std::string> parameters;  // "FILE" stands for the big file
  int64_t pieceSize;
};
void PrintTo(const BaseSizeCase& row, std::ostream* out) {
  *out << row.name;
}

class BaseSizeOptionTest : public CliTest, public testing::WithParamInterface<BaseSizeCase> {};

TEST_P(BaseSizeOptionTest, SplitsWithTheRowAskedForWithoutStoringIt) {
  // Stored row index 1 is zero-based and selects 2000.
  WriteSettings({1000, 2000, 3000, 4000}, 1);
  WriteRandomFile("big.bin", 10000);
  std::vector<std::string> parameters;
  for (const std::string& word : GetParam().parameters) {
    // The placeholder is swapped for /bigfile= with the full path, so a row can put the file
    // before or after /basesize.
    parameters.push_back(word == "FILE" ? "/bigfile=" + Path("big.bin") : word);
  }

  const ProgramRun run = Run(parameters);

  EXPECT_EQ(run.exitCode, 0) << run.err;
  ExpectPiecesLikeGnuSplit(Path("big.bin"), Path("big.bin"), GetParam().pieceSize);
  // The settings still hold row index 1 afterwards, so /basesize changed only this run.
  EXPECT_NE(Settings().find(DwordValue("BaseSizeIndex", 1)), std::string::npos) << Settings();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BaseSizeOptionTest,
    testing::Values(
        BaseSizeCase{"ZeroKeepsTheRow", {"FILE", "/basesize=0", "/split"}, 2000},
        BaseSizeCase{"AboveTheRowsKeepsTheRow", {"FILE", "/basesize=5", "/split"}, 2000},
        BaseSizeCase{"ThirdRowAfterTheFile", {"FILE", "/basesize=3", "/split"}, 3000},
        BaseSizeCase{"FourthRowBeforeTheFile", {"/BaseSize=4", "FILE", "/split"}, 4000},
        BaseSizeCase{"LastRowWins", {"FILE", "/basesize=1", "/basesize=3", "/split"}, 3000}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedPlan {
  const char* name;
  std::vector<std::string> parameters;
  bool smallIsSplit;  // small.bin is on the command line too and gets its pieces
};
void PrintTo(const RefusedPlan& row, std::ostream* out) {
  *out << row.name;
}

class RefusedPlanTest : public CliTest, public testing::WithParamInterface<RefusedPlan> {};

// Guards against a plan refused with "Too many files!" being split anyway: that wrote 32,737
// empty pieces and emptied an existing piece before it failed.
TEST_P(RefusedPlanTest, IsNeverSplitAndEndsWithExitCodeOne) {
  // With 100-byte pieces, huge.bin needs 32736 full pieces plus one of a single byte: 32737 in
  // all.
  WriteSettings({100}, 0);
  WriteRandomFile("small.bin", 1000, 1);
  WriteRandomFile("huge.bin", 100 * 32736 + 1, 2);
  // The existing piece must survive the refusal unchanged.
  WriteFile("huge.bin.Slivved_1", "a piece kept from before");

  const ProgramRun run = Run(GetParam().parameters);

  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("Too many files!"), std::string::npos) << run.err;
  EXPECT_EQ(ReadWholeFile(Path("huge.bin.Slivved_1")), "a piece kept from before");
  // Apart from the kept piece, no huge.bin piece may exist.
  EXPECT_EQ(NamesContaining("huge.bin.Slivved_"), std::vector<std::string>{"huge.bin.Slivved_1"});
  if (GetParam().smallIsSplit) {
    // When small.bin is split, its 1000 bytes give ten pieces of 100.
    ExpectPiecesLikeGnuSplit(Path("small.bin"), Path("small.bin"), 100);
  } else {
    EXPECT_TRUE(NamesContaining("small.bin.").empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedPlanTest,
    testing::Values(
        RefusedPlan{"FirstFile", {"/bigfile=huge.bin", "/split", "/exit"}, false},
        RefusedPlan{"BareFirstFile", {"huge.bin", "/split", "/exit"}, false},
        RefusedPlan{
            "FirstOfTwo", {"/bigfile=huge.bin", "/bigfile=small.bin", "/split", "/exit"}, true},
        RefusedPlan{"LaterFile", {"small.bin", "huge.bin", "/split", "/exit"}, true},
        RefusedPlan{"LaterFileOfAPattern", {"/bigfile=*.bin", "/split", "/exit"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliTest, BatchFileThatCannotBeWrittenEndsWithExitCodeOne) {
  WriteSettings({4096}, 0);
  WriteRandomFile("big.bin", 10000);
  // One batch path lies in a missing folder. The other is "aux.bat", which must not end up as a
  // file in the test's folder.
  for (const std::string& batch : {Path("missing/SelfUnit.bat"), std::string("aux.bat")}) {
    const ProgramRun run = Run({"big.bin", "/split", "/selfunitfile=" + batch, "/exit"});
    EXPECT_EQ(run.exitCode, 1) << batch << "\n" << run.err;
    EXPECT_FALSE(fs::exists(Path("aux.bat")));
    // The split itself went well.
    ExpectPiecesLikeGnuSplit(Path("big.bin"), Path("big.bin"), 4096);
  }
}

// Under a file size limit (ulimit -f) the program is not killed: in free-space mode the piece
// ends at the limit and the medium question comes, which nobody answers in an unattended run.
TEST_F(CliTest, AFileSizeLimitEndsTheFreeSpacePieceAndNamesItOnStandardError) {
  if (RunShell("command -v prlimit >/dev/null") != 0) GTEST_SKIP() << "prlimit is missing";
  constexpr int64_t kLimit = 64 * 1024;
  // UseFreeSpace selects free-space mode, in which a failed write ends the piece instead of the
  // split.
  WriteSettings({4096}, 0, DwordValue("UseFreeSpace", 1));
  WriteRandomFile("big.bin", 3 * kLimit);

  // prlimit caps the size of any file the program writes at 64 KiB.
  const ProgramRun run = Run({"/bigfile=big.bin", "/split", "/exit"},
                             {"prlimit", "--fsize=" + std::to_string(kLimit)});

  EXPECT_EQ(run.exitCode, 1) << run.err;
  const std::string piece = Path("big.bin.Slivved_1");
  // The error names the piece and gives the system's text for the failure.
  EXPECT_NE(run.err.find("slivver: " + piece + ": File too large\n"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("No available space on this diskette! Ready for diskette/file number 2?"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("Not all diskettes/files were entered/used."), std::string::npos);
  // The first piece keeps exactly the bytes written up to the limit.
  EXPECT_EQ(platform::FileSize(piece), kLimit);
  // Nobody answers the medium question, so no second piece is started.
  EXPECT_TRUE(NamesContaining("Slivved_2").empty());
}

// Guards against a script that checks the pieces of one series against another's plan: two big
// files of different sizes, split unattended, restored by the script alone.
TEST_F(CliTest, AnUnattendedSplitWritesARejoinScriptThatRestoresEverySeries) {
  if (RunShell("command -v dash >/dev/null") != 0) GTEST_SKIP() << "dash is missing";
  WriteSettings({4096}, 0);
  WriteRandomFile("one.bin", 10000, 1);
  // 3 × 4096 + 1 bytes makes a fourth piece of one byte, a size that differs from every one.bin
  // piece.
  WriteRandomFile("two.bin", 3 * 4096 + 1, 2);

  const ProgramRun run =
      Run({"/bigfile=" + Path("*.bin"), "/split", "/selfunitfile=Re store.sh", "/exit"});

  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string script = ReadWholeFile(Path("Re store.sh"));
  ASSERT_EQ(script.rfind("#!/bin/sh\n", 0), 0u) << script;
  // Piece 4 of two.bin holds one byte: its own size and the hash of its checksum list.
  const std::string list = ReadWholeFile(Path("two.bin.Slivved_.sha256"));
  // Each list line is 64 hex characters, two spaces, then the name. The hash therefore starts 64
  // characters before the match.
  const size_t named = list.find("  two.bin.Slivved_4\n");
  ASSERT_NE(named, std::string::npos) << list;
  // The script quotes the piece name, its size and its hash, taken from this series' own list.
  EXPECT_NE(script.find("'two.bin.Slivved_4' '1' '" + list.substr(named - 64, 64) + "'"),
            std::string::npos)
      << script;
  fs::create_directory(Path("originals"));
  for (const char* name : {"one.bin", "two.bin"}) {
    // The originals are moved away, so only the script can bring the files back.
    fs::rename(Path(name), Path("originals/") + name);
  }
  // The script runs from /, so it must find the pieces without relying on the working folder.
  EXPECT_EQ(RunShell("cd / && '" + Path("Re store.sh") + "' >'" + Path("out.txt") + "' 2>&1"), 0)
      << ReadWholeFile(Path("out.txt"));
  for (const char* name : {"one.bin", "two.bin"}) {
    EXPECT_TRUE(FilesEqual(Path(name), Path("originals/") + name)) << name;
    EXPECT_TRUE(fs::exists(Path(name) + ".Slivved_1")) << "the delete option is off";
  }
}
