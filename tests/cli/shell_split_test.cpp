// slivver split run as a process: its pieces against GNU split's and the window's.
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"
#include "cli/shell_fixture.h"

namespace fs = std::filesystem;

namespace {

// Each row pairs a size as typed after -b with the byte count GNU split gives it. "1K" and "1KiB"
// are both 1024, while "2KB" is decimal, 2000. A bare "b" counts as one 512-byte block. With 1K,
// the 10000-byte file gives nine pieces of 1024 and a tenth of 784.
TEST_F(ShellTest, BytesSizesAreCutAsGnuSplitCutsThem) {
  WriteRandomFile("big.bin", 10000);
  const struct {
    const char* size;
    int64_t bytes;
  } rows[] = {{"1K", 1024}, {"3000", 3000}, {"2KB", 2000}, {"1KiB", 1024}, {"b", 512}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.size);
    const ProgramRun run = Run({"split", "-b", row.size, "big.bin"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Standard output stays empty even without -q.
    EXPECT_EQ(run.out, "");
    ExpectPiecesLikeGnuSplit(Path("big.bin"), Path("big.bin"), row.bytes);
    // Rows write different piece counts: 10 for 1K, 4 for 3000, 20 for "b". Leftover pieces from
    // an earlier row would sit beside a shorter series, so each row clears them first.
    RemoveNamesContaining(".Slivved_");
  }
}

TEST_F(ShellTest, PresetTakesAStoredRowByCaptionOrABuiltInName) {
  // Two stored rows, with row 1 (4096) selected. The presets below pick the 4096 row by its
  // caption, whatever the letter case, so the selected row plays no part.
  WriteSettings({1000, 4096}, 0);
  WriteRandomFile("big.bin", 10000);
  for (const char* preset : {"4096 bytes", "4096 BYTES", "4096 Bytes"}) {
    const ProgramRun run = Run({"split", std::string("--preset=") + preset, "big.bin"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ExpectPiecesLikeGnuSplit(Path("big.bin"), Path("big.bin"), 4096);
    RemoveNamesContaining(".Slivved_");
  }
  // github is 100 MiB: one piece, which takes the name itself.
  const ProgramRun run = Run({"split", "-p", "github", "big.bin", "copy.bin"});
  // 10000 bytes is far below 100 MiB, so the whole file lands in copy.bin and no numbered piece
  // appears.
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(FilesEqual(Path("copy.bin"), Path("big.bin")));
  EXPECT_TRUE(NamesContaining(".Slivved_").empty());

  const ProgramRun unknown = Run({"split", "--preset=floppy", "big.bin"});
  // An unknown preset is a usage error with exit code 2, and the message repeats the word that was
  // not found.
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_NE(unknown.err.find("floppy"), std::string::npos) << unknown.err;
}

TEST_F(ShellTest, NumberCutsAsGnuSplitNAndSizesTakeTheirTurns) {
  // 10001 is not a multiple of 3, so this exercises where -n puts the remainder. The pieces are
  // compared byte for byte with GNU split's, not by assumed sizes.
  WriteRandomFile("big.bin", 10001);
  ProgramRun run = Run({"split", "-n", "3", "big.bin"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // GNU split writes relative to its working folder, so it runs from the test's folder. The prefix
  // "gnu." gives gnu.aa, gnu.ab and gnu.ac.
  ASSERT_EQ(RunShell("cd '" + Dir() + "' && split -n 3 big.bin gnu."), 0);
  for (const auto& [piece, gnu] : {std::pair{"1", "aa"}, {"2", "ab"}, {"3", "ac"}}) {
    EXPECT_TRUE(
        FilesEqual(Path(std::string("big.bin.Slivved_") + piece), Path(std::string("gnu.") + gnu)))
        << piece;
  }
  EXPECT_FALSE(fs::exists(Path("big.bin.Slivved_4")));

  // The last size in the list repeats until the input ends. 1000 + 3 × 3000 = 10000, so the
  // remaining byte of the 10001 becomes a fifth piece.
  run = Run({"split", "--sizes=1000,3000", "big.bin", "sized"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<uintmax_t> expected{1000, 3000, 3000, 3000, 1};
  for (size_t j = 0; j < expected.size(); ++j) {
    EXPECT_EQ(fs::file_size(Path("sized.Slivved_" + std::to_string(j + 1))), expected[j]);
  }
  // Concatenating the five pieces in number order must give back the original exactly.
  EXPECT_EQ(RunShell("cd '" + Dir() +
                     "' && cat sized.Slivved_1 sized.Slivved_2 sized.Slivved_3 sized.Slivved_4 "
                     "sized.Slivved_5 | cmp -s - big.bin"),
            0);

  // Fewer bytes than pieces asked for: pieces of one byte, then an empty one, as split -n.
  WriteFile("tiny.bin", "ab");
  run = Run({"split", "-n", "3", "tiny.bin"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  for (const auto& [piece, bytes] : {std::pair{"1", "a"}, {"2", "b"}, {"3", ""}}) {
    EXPECT_EQ(ReadWholeFile(Path(std::string("tiny.bin.Slivved_") + piece)), bytes) << piece;
  }
}

TEST_F(ShellTest, PiecesAndChecksumListAreWhatTheWindowWritesForTheSamePlan) {
  // Row index 1 selects 4096. 20000 bytes gives four pieces of 4096 and a fifth of 3616, which
  // with the checksum list makes six files.
  WriteSettings({1000, 4096}, 1);
  WriteRandomFile("big.bin", 20000, 7);
  // The window's own command line splits the file, so its output is the reference for the shell
  // commands below.
  const ProgramRun window = Run({"/bigfile=big.bin", "/split", "/exit"});
  ASSERT_EQ(window.exitCode, 0) << window.err;
  const std::vector<std::string> written = NamesContaining(".Slivved_");
  ASSERT_EQ(written.size(), 6u);  // 5 pieces and the checksum list
  fs::create_directory(Path("window"));
  // Moving the window's files aside lets each shell run write the same names again in the test's
  // folder. NamesContaining then sees only the new files.
  for (const std::string& name : written) fs::rename(Path(name), Path("window/" + name));

  // The same plan by size, by the stored row's caption, and as a list of one size.
  for (const char* plan : {"--bytes=4096", "--preset=4096 bytes", "--sizes=4096"}) {
    SCOPED_TRACE(plan);
    const ProgramRun shell = Run({"split", plan, "big.bin"});
    ASSERT_EQ(shell.exitCode, 0) << shell.err;
    // The count covers the checksum list too, and the loop below compares that list byte for byte
    // as well.
    EXPECT_EQ(NamesContaining(".Slivved_").size(), written.size());
    for (const std::string& name : written) {
      EXPECT_TRUE(FilesEqual(Path(name), Path("window/" + name))) << name;
    }
    RemoveNamesContaining(".Slivved_");
  }
}

TEST_F(ShellTest, StandardInputIsSplitAsItArrivesAndItsChecksumsListed) {
  WriteRandomFile("big.bin", 50000, 3);
  // "-" reads standard input, and "piped" names the pieces because a pipe has no file name to take
  // one from.
  ASSERT_EQ(Shell("cat big.bin | \"$S\" split -b 4096 - piped"), 0);
  ExpectPiecesLikeGnuSplit(Path("big.bin"), Path("piped"), 4096);
  // The list holds what was read, and sha256sum checks the pieces with it.
  const std::string list = ReadWholeFile(Path("piped.Slivved_.sha256"));
  // The whole input is hashed separately. cut keeps the 64 hex characters that sha256sum prints
  // before the name.
  ASSERT_EQ(Shell("sha256sum big.bin | cut -c1-64 > sum.txt"), 0);
  const std::string sum = ReadWholeFile(Path("sum.txt")).substr(0, 64);
  // rfind from position 0 checks a prefix: the list must open with "# ", the hash of everything
  // read, the name and the 50000 bytes read.
  EXPECT_EQ(list.rfind("# " + sum + "  piped  50000\n", 0), 0u) << list;
  // The list is run from the test's folder, because the piece names in it carry no folder.
  // sha256sum's warnings go to /dev/null.
  EXPECT_EQ(Shell("sha256sum -c --quiet piped.Slivved_.sha256 2>/dev/null"), 0);
  // What was read whole fits one piece: it takes the name itself.
  EXPECT_EQ(Shell("head -c 100 big.bin | \"$S\" split -b 4096 - small"), 0);
  // 100 bytes fits one 4096 piece, so the output is a plain file named small. No numbered piece
  // and no checksum list appear.
  EXPECT_EQ(fs::file_size(Path("small")), 100u);
  EXPECT_TRUE(NamesContaining("small.").empty());
}

TEST_F(ShellTest, CutPiecesFromAPipeAreTheFileSplitsAndStayWithinTheirSize) {
  std::string text;
  // Each line holds line % 37 x's and a newline, so lines run from 1 to 37 bytes and many 100-byte
  // windows end mid-line.
  for (int line = 0; line < 300; ++line)
    text += std::string(static_cast<size_t>(line % 37), 'x') + "\n";
  WriteFile("text.txt", text);
  fs::create_directory(Path("fromfile"));
  fs::create_directory(Path("frompipe"));
  // The file run spells the cut byte as "\n" and the pipe run as 0x0a. Identical pieces show both
  // spellings mean the same byte.
  ASSERT_EQ(
      Run({"split", "-b", "100", "--cut-after=\\n", "-o", "fromfile", "text.txt", "t"}).exitCode,
      0);
  ASSERT_EQ(Shell("cat text.txt | \"$S\" split -b 100 --cut-after=0x0a -o frompipe - t"), 0);
  int pieces = 0;
  // The loop stops at the first missing number, leaving pieces as the count of pieces found from
  // the file.
  for (int j = 1; fs::exists(Path("fromfile/t.Slivved_" + std::to_string(j))); ++j) {
    const std::string name = "t.Slivved_" + std::to_string(j);
    EXPECT_TRUE(FilesEqual(Path("fromfile/" + name), Path("frompipe/" + name))) << name;
    const std::string piece = ReadWholeFile(Path("fromfile/" + name));
    // Cutting after a newline may shorten a piece, but never makes it longer than the -b size.
    EXPECT_LE(piece.size(), 100u) << name;
    pieces = j;
  }
  ASSERT_GT(pieces, 2);
  // The pipe run must not have produced a piece beyond the file run's last one.
  EXPECT_FALSE(fs::exists(Path("frompipe/t.Slivved_" + std::to_string(pieces + 1))));
  for (int j = 1; j < pieces; ++j) {
    // Every piece but the last ends on the cut byte. The last ends wherever the text ends.
    EXPECT_EQ(ReadWholeFile(Path("fromfile/t.Slivved_" + std::to_string(j))).back(), '\n') << j;
  }
  EXPECT_EQ(Shell("cd frompipe && sha256sum -c --quiet t.Slivved_.sha256 2>/dev/null"), 0);
  // Joining to "-" writes the restored text to standard output, which cmp compares with the
  // original.
  EXPECT_EQ(Shell("\"$S\" join -q frompipe/t.Slivved_1 - | cmp -s - text.txt"), 0);
}

TEST_F(ShellTest, DeleteRemovesTheBigFileOnlyAfterACompleteSplit) {
  WriteRandomFile("big.bin", 9000, 5);
  // Same size and seed as big.bin, so copy.bin keeps the reference content once --delete has
  // removed big.bin.
  WriteRandomFile("copy.bin", 9000, 5);
  const ProgramRun run = Run({"split", "-b", "4K", "--delete", "big.bin"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_FALSE(fs::exists(Path("big.bin")));
  // The pieces still carry big.bin's name but are checked against the copy.
  ExpectPiecesLikeGnuSplit(Path("copy.bin"), Path("big.bin"), 4096);
}

}  // namespace

namespace {

TEST_F(ShellTest, PausesAskOnTheTerminalAndFailAtOnceWithoutOne) {
  WriteRandomFile("big.bin", 3000);
  // A session of its own has no terminal: refused before anything is written.
  const ProgramRun run = Run({"split", "-b", "1K", "--pause=always", "big.bin"}, {"setsid", "-w"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("no terminal"), std::string::npos) << run.err;
  EXPECT_TRUE(NamesContaining(".Slivved_").empty());

  // Through a terminal: Enter once for each medium.
  ASSERT_EQ(Shell("printf '\\n\\n\\n' | script -qfec \"'$S' split -q -b 1K --pause=always "
                  "big.bin\" pause.log > /dev/null"),
            0);
  const std::string log = ReadWholeFile(Path("pause.log"));
  for (const char* medium : {"1", "2", "3"}) {
    EXPECT_NE(log.find(std::string("Insert medium ") + medium + ", then press Enter"),
              std::string::npos)
        << log;
  }
  // The pauses must not change the pieces: 1024, 1024 and 952 bytes.
  ExpectPiecesLikeGnuSplit(Path("big.bin"), Path("big.bin"), 1024);
}

}  // namespace

namespace {

TEST_F(ShellTest, ScriptAndEndingOptionsWriteARejoinScriptForTheirPieces) {
  WriteRandomFile("big.bin", 9000, 11);
  fs::create_directory(Path("pieces"));
  // --ending replaces ".Slivved_" in piece names. --no-checksums suppresses the list, which would
  // otherwise be named with the same ending.
  const ProgramRun run = Run({"split", "-b", "4K", "--ending=.part", "--no-checksums",
                              "--script=pieces/rejoin.sh", "-o", "pieces", "big.bin"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // 9000 bytes at 4K gives pieces of 4096, 4096 and 808, so part3 is the last one.
  EXPECT_TRUE(fs::exists(Path("pieces/big.bin.part3")));
  EXPECT_FALSE(fs::exists(Path("pieces/big.bin.part.sha256")));
  // The script runs inside pieces/, so it restores big.bin there, beside its pieces.
  ASSERT_EQ(Shell("cd pieces && sh rejoin.sh > /dev/null 2>&1"), 0);
  EXPECT_TRUE(FilesEqual(Path("pieces/big.bin"), Path("big.bin")));
  // The restored copy is removed so that join has to rebuild it. The test expects join to write it
  // beside the first piece.
  fs::remove(Path("pieces/big.bin"));
  const ProgramRun join = Run({"join", "--ending=.part", "pieces/big.bin.part1"});
  EXPECT_EQ(join.exitCode, 0) << join.err;
  EXPECT_TRUE(FilesEqual(Path("pieces/big.bin"), Path("big.bin")));
}

}  // namespace
