// slivver join and verify run as processes, and what every subcommand refuses.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cli/cli_fixture.h"
#include "cli/shell_fixture.h"

namespace fs = std::filesystem;

namespace {

// Opens the file for reading and writing without truncating. XOR with 0x20 changes the byte at
// that offset, and a second call at the same offset puts it back, as the tests below do.
void FlipByte(const std::string& path, std::streamoff at) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekg(at);
  const char c = static_cast<char>(file.get());
  file.seekp(at);
  file.put(static_cast<char>(c ^ 0x20));
}

TEST_F(ShellTest, JoinsSlivversGnuLettersAndNumberedSeries) {
  WriteRandomFile("big.bin", 10000, 2);
  ASSERT_EQ(Run({"split", "-b", "3000", "big.bin"}).exitCode, 0);
  // These lines run the system's split, not $S: 10000 bytes in 3000-byte pieces give letters.aa to
  // letters.ad and numbered.bin.001 to numbered.bin.004.
  ASSERT_EQ(Shell("split -b 3000 big.bin letters. && "
                  "split -d -a 3 --numeric-suffixes=1 -b 3000 big.bin numbered.bin."),
            0);
  const struct {
    std::vector<std::string> parameters;
    const char* restored;
  } rows[] = {
      {{"join", "big.bin.Slivved_2", "a.bin"}, "a.bin"},
      // By the series' checksum list.
      {{"join", "big.bin.Slivved_.sha256", "b.bin"}, "b.bin"},
      // Other tools' pieces restore under the name they carry, beside them.
      {{"join", "letters.ab"}, "letters"},
      {{"join", "numbered.bin.003"}, "numbered.bin"},
  };
  // Each row names the series by a different file, and the result must equal big.bin byte for
  // byte.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.restored);
    const ProgramRun run = Run(row.parameters);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(FilesEqual(Path(row.restored), Path("big.bin")));
  }
}

TEST_F(ShellTest, JoinToAPipeStreamsTheBigFileAndTellsAMismatchAfterwards) {
  WriteRandomFile("big.bin", 30000, 4);
  // 30000 bytes in 7000-byte pieces make five pieces, four of 7000 bytes and a last one of 2000,
  // so piece.Slivved_6 below lies past the series.
  ASSERT_EQ(Run({"split", "-b", "7000", "big.bin", "piece"}).exitCode, 0);
  // Joining to - streams to the pipe, so comparing the two sha256sum lines checks every byte
  // without a restored file on disk.
  ASSERT_EQ(Shell("\"$S\" join piece.Slivved_3 - | sha256sum > joined.txt && "
                  "sha256sum < big.bin > original.txt"),
            0);
  EXPECT_EQ(ReadWholeFile(Path("joined.txt")), ReadWholeFile(Path("original.txt")));

  // A piece of an earlier, longer split beside them is none of this series: the list says so.
  WriteFile("piece.Slivved_6", "left over");
  ASSERT_EQ(Shell("\"$S\" join piece.Slivved_3 - | sha256sum > joined.txt"), 0);
  EXPECT_EQ(ReadWholeFile(Path("joined.txt")), ReadWholeFile(Path("original.txt")));
  fs::remove(Path("piece.Slivved_6"));

  // The reader has the bytes before piece 4 already; the exit code and the message say so.
  FlipByte(Path("piece.Slivved_4"), 10);
  EXPECT_EQ(Shell("\"$S\" join piece.Slivved_1 - > out.bin 2> err.txt"), 1);
  // 28000 = 4 × 7000: piece 4 goes out whole, bad byte included, and piece 5 does not.
  EXPECT_EQ(fs::file_size(Path("out.bin")), 4u * 7000);
  EXPECT_NE(ReadWholeFile(Path("err.txt")).find(Path("piece.Slivved_4")), std::string::npos);
  // Checked first, nothing goes out.
  EXPECT_EQ(Shell("\"$S\" join --verify-first piece.Slivved_1 - > first.bin 2> /dev/null"), 1);
  // With --verify-first every piece is checked before anything is written, so the redirect leaves
  // first.bin empty.
  EXPECT_EQ(fs::file_size(Path("first.bin")), 0u);
  // A reader that stops early ends the join with 1; no piece goes.
  EXPECT_EQ(Shell("\"$S\" join -q piece.Slivved_1 - 2>/dev/null | head -c 10 > /dev/null; "
                  "test -f piece.Slivved_5"),
            0);
}

TEST_F(ShellTest, VerifyExitCodeTellsAFlippedByteAndAMissingPiece) {
  WriteRandomFile("big.bin", 10000, 6);
  ASSERT_EQ(Run({"split", "-b", "3000", "big.bin"}).exitCode, 0);
  ProgramRun run = Run({"verify", "big.bin.Slivved_1"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("All 4 smaller files are intact."), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");

  // Verify starts from piece 3 because any piece names the whole series, and the damaged piece is
  // reported by its number and path.
  FlipByte(Path("big.bin.Slivved_2"), 100);
  run = Run({"verify", "big.bin.Slivved_3"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("Smaller file 2: Wrong content: " + Path("big.bin.Slivved_2")),
            std::string::npos)
      << run.err;
  FlipByte(Path("big.bin.Slivved_2"), 100);

  fs::remove(Path("big.bin.Slivved_4"));
  // Named by its checksum list, the series still reports piece 4, which the list expects but which
  // is gone.
  run = Run({"verify", "big.bin.Slivved_.sha256"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("Smaller file 4: Missing: " + Path("big.bin.Slivved_4")),
            std::string::npos)
      << run.err;
}

TEST_F(ShellTest, RefusalsWriteNothingAndEndWithTheirExitCodes) {
  WriteRandomFile("big.bin", 5000);
  const struct {
    std::vector<std::string> parameters;
    int exitCode;
  } rows[] = {
      {{"split", "-b", "10Q", "big.bin"}, 2},
      {{"split", "-b", "0", "big.bin"}, 2},
      {{"split", "-b", "-5", "big.bin"}, 2},
      {{"split", "--bytes", "1K", "--bogus", "big.bin"}, 2},
      {{"split", "-n", "2", "-", "piped"}, 2},
      {{
           "split",
           "-b",
           "1K",
           "-",
       },
       2},
      {{"split", "-b", "1K"}, 2},
      {{"split", "-b", "1K", "big.bin", "name", "extra"}, 2},
      {{"join", "--delete", "big.bin.Slivved_1", "-"}, 2},
      {{"verify"}, 2},
      {{"split", "-b", "1K", "missing.bin"}, 1},
      {{"join", "missing.Slivved_1"}, 1},
  };
  // Taken once, so every row must leave the folder as it was; a row that wrote a file would also
  // fail each later row.
  const std::set<std::string> before = Names();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.parameters.front() + " " + row.parameters.back());
    const ProgramRun run = Run(row.parameters);
    EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
    EXPECT_EQ(Names(), before);
    EXPECT_EQ(run.out, "");
    if (row.exitCode == 2) {
      EXPECT_EQ(run.err.rfind("slivver: ", 0), 0u) << run.err;
      // parameters.front() is the subcommand, so each usage error must point to that subcommand's
      // own help.
      EXPECT_NE(run.err.find("Try 'slivver " + row.parameters.front() + " --help'."),
                std::string::npos)
          << run.err;
    }
  }
}

TEST_F(ShellTest, ExistingPieceOrOutputIsReplacedOnlyWithForce) {
  WriteRandomFile("big.bin", 5000);
  WriteFile("big.bin.Slivved_2", "someone's file");
  // 5000 bytes in 1K pieces would make five pieces, but the existing piece 2 stops the split
  // before piece 1 is created, and its content stays.
  ProgramRun run = Run({"split", "-b", "1K", "big.bin"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find(Path("big.bin.Slivved_2")), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(Path("big.bin.Slivved_1")));
  EXPECT_EQ(ReadWholeFile(Path("big.bin.Slivved_2")), "someone's file");

  // With --force the foreign piece 2 is replaced; 1024 is the byte size that -b 1K stands for.
  run = Run({"split", "-b", "1K", "--force", "big.bin"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  ExpectPiecesLikeGnuSplit(Path("big.bin"), Path("big.bin"), 1024);

  WriteFile("restored.bin", "older");
  // Join's output follows the same rule: without -f an existing restored.bin is kept unchanged.
  run = Run({"join", "big.bin.Slivved_1", "restored.bin"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(ReadWholeFile(Path("restored.bin")), "older");
  run = Run({"join", "-f", "big.bin.Slivved_1", "restored.bin"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(FilesEqual(Path("restored.bin"), Path("big.bin")));
}

TEST_F(ShellTest, MessagesFollowTheLocale) {
  WriteRandomFile("big.bin", 5000);
  // These are set in this process for Run to pass on; the other locale variables are cleared so
  // only LANG picks the language.
  setenv("LANG", "sv_SE.UTF-8", 1);
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  unsetenv("LANGUAGE");
  const ProgramRun run = Run({"split", "-b", "10Q", "big.bin"});
  unsetenv("LANG");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("Prova 'slivver split --help'."), std::string::npos) << run.err;
}

TEST_F(ShellTest, InterruptedJoinLeavesNoPartialOutput) {
  // 256 MiB in 64M pieces make four pieces, so the join takes long enough to be caught while
  // writing.
  WriteRandomFile("big.bin", int64_t{256} << 20, 9);
  ASSERT_EQ(Run({"split", "-b", "64M", "big.bin", "series"}).exitCode, 0);
  // With big.bin gone, before holds only the pieces and the checksum list, so any new name is the
  // join's output.
  fs::remove(Path("big.bin"));
  const std::set<std::string> before = Names();

  // The join is forked directly instead of going through Run, so this process holds its pid and
  // can signal it.
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(Dir().c_str()) != 0) _exit(127);
    execl(SLIVVER_PROGRAM, SLIVVER_PROGRAM, "join", "-q", "series.Slivved_1", "restored.bin",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(child, 0);
  // Ctrl+C once the join has begun to write.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool writing = false;
  while (!writing && std::chrono::steady_clock::now() < deadline) {
    // A name missing from before means the join has created its output. The loop sleeps 1 ms
    // between checks and gives up after 60 seconds.
    for (const std::string& name : Names()) writing = writing || before.count(name) == 0;
    if (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The signal is sent even after the deadline, so the child is always reaped; writing is asserted
  // only after that.
  kill(child, SIGINT);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(writing);
  // WIFEXITED means the program caught SIGINT and exited on its own; 130 is 128 plus SIGINT's
  // number 2.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130);
  EXPECT_FALSE(fs::exists(Path("restored.bin")));
  EXPECT_EQ(Names(), before);
}

TEST_F(ShellTest, HelpVersionAndPresetListAloneGoToStandardOutput) {
  WriteSettings({4096}, 0);
  for (const char* command : {"split", "join", "verify"}) {
    const ProgramRun run = Run({command, "--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out.rfind(std::string("Usage: slivver ") + command, 0), 0u) << run.out;
    EXPECT_EQ(run.err, "");
  }
  EXPECT_NE(Run({"split", "--help"}).out.find("./split"), std::string::npos);
  EXPECT_EQ(Run({"verify", "--vers"}).out, "Slivver 3.6\n");
  const ProgramRun list = Run({"split", "--pre=list"});
  EXPECT_EQ(list.exitCode, 0);
  for (const char* shown : {"4294967295  fat32", "50000000000  bd-dl", "4096  4096 bytes"}) {
    EXPECT_NE(list.out.find(shown), std::string::npos) << list.out;
  }
}

TEST_F(ShellTest, ProgressLineThroughARealTerminalEndsWithTheSummary) {
  WriteRandomFile("big.bin", int64_t{3} << 20);
  // script runs the split in a pseudo-terminal and logs what it drew, so the program sees a
  // terminal.
  ASSERT_EQ(Shell("script -qfec \"'$S' split -b 1M big.bin\" terminal.log > /dev/null"), 0);
  const std::string log = ReadWholeFile(Path("terminal.log"));
  // The frames are redrawn in place: each begins with a carriage return.
  const size_t frame = log.find("% \u00B7 ");
  ASSERT_NE(frame, std::string::npos) << log;
  EXPECT_NE(log.find(" of 3", frame), std::string::npos) << log;
  const size_t summary = log.find("The file(s) have been split! Nr. of files: 3");
  ASSERT_NE(summary, std::string::npos) << log;
  EXPECT_GT(summary, frame);
  EXPECT_EQ(log.find('%', summary), std::string::npos) << "a frame after the summary";

  // The check of the series shows its pieces too, and ends with its summary line.
  ASSERT_EQ(Shell("script -qfec \"'$S' verify big.bin.Slivved_1\" verify.log > /dev/null"), 0);
  const std::string checked = ReadWholeFile(Path("verify.log"));
  const size_t checking = checked.find("Piece 1 of 3");
  ASSERT_NE(checking, std::string::npos) << checked;
  EXPECT_GT(checked.find("All 3 smaller files are intact."), checking) << checked;

  // Without a terminal, or with --quiet, there is no line at all.
  RemoveNamesContaining(".Slivved_");
  EXPECT_EQ(Run({"split", "-b", "1M", "big.bin"}).err, "");
  RemoveNamesContaining(".Slivved_");
  ASSERT_EQ(Shell("script -qfec \"'$S' split -q -b 1M big.bin\" quiet.log > /dev/null"), 0);
  EXPECT_EQ(ReadWholeFile(Path("quiet.log")).find('%'), std::string::npos);
}

}  // namespace

namespace {

TEST_F(ShellTest, JoinDeleteTakesAPieceOnlyOnceItIsCheckedAndInTheRestoredFile) {
  WriteRandomFile("big.bin", 9000, 8);
  // 9000 bytes in 4K pieces make three pieces of 4096, 4096 and 808 bytes.
  ASSERT_EQ(Run({"split", "-b", "4K", "big.bin", "series"}).exitCode, 0);
  FlipByte(Path("series.Slivved_3"), 5);
  ProgramRun run = Run({"join", "--delete", "series.Slivved_1", "bad.bin"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_FALSE(fs::exists(Path("bad.bin")));
  // Pieces 1 and 2 went into the kept file; the bad piece stays.
  EXPECT_EQ(NamesContaining("series.Slivved_").size(), 2u);
  EXPECT_TRUE(fs::exists(Path("series.Slivved_3")));
  // 8192 = 2 × 4096, the bytes of pieces 1 and 2, which --delete has already removed.
  EXPECT_EQ(fs::file_size(Path("bad.bin.Slivver-join")), 8192u);

  FlipByte(Path("series.Slivved_3"), 5);
  // Named by piece 3 with the same output name, the join goes on from the kept file instead of
  // starting over.
  run = Run({"join", "--delete", "series.Slivved_3", "bad.bin"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(FilesEqual(Path("bad.bin"), Path("big.bin")));
  // The checksum list stays, as the window's option leaves it.
  EXPECT_EQ(NamesContaining("series.Slivved_"), std::vector<std::string>{"series.Slivved_.sha256"});

  // A folder as OUTPUT takes the restored file.
  ASSERT_EQ(Run({"split", "-b", "4K", "big.bin", "again"}).exitCode, 0);
  fs::create_directory(Path("out"));
  run = Run({"join", "--delete", "again.Slivved_1", "out"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(FilesEqual(Path("out/again"), Path("big.bin")));
}

TEST_F(ShellTest, AConsumingRestoreStoppedByABadPieceGoesOnFromALaterPieceOrItsJournal) {
  WriteRandomFile("big.bin", 24000, 9);
  for (const std::string name : {"bylater", "byjournal"}) {
    SCOPED_TRACE(name);
    // 24000 bytes in 4000-byte pieces make six pieces; a good copy of piece 4 is kept so it can be
    // put back later.
    ASSERT_EQ(Run({"split", "-b", "4000", "big.bin", name}).exitCode, 0);
    const std::string fourth = Path(name + ".Slivved_4");
    fs::copy_file(fourth, fourth + ".good");
    FlipByte(fourth, 7);
    // With no OUTPUT, the join restores under the series name beside the pieces and stops at piece
    // 4.
    ProgramRun run = Run({"join", "--delete", name + ".Slivved_1"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(name + ".Slivver-join"), std::string::npos) << run.err;
    // Pieces 1 to 3 are in the kept file; the bad piece and those after it are still there.
    EXPECT_FALSE(fs::exists(Path(name)));
    EXPECT_FALSE(fs::exists(Path(name + ".Slivved_1")));
    EXPECT_TRUE(fs::exists(Path(name + ".Slivved_6")));
    EXPECT_TRUE(fs::exists(Path(name + ".Slivver-join.state")));

    fs::rename(fourth + ".good", fourth);
    // bylater resumes by naming piece 5, past the bad piece, and byjournal by naming the journal;
    // both must reach the same result.
    const std::string named =
        name == "bylater" ? name + ".Slivved_5" : name + ".Slivver-join.state";
    run = Run({"join", "--delete", named});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(FilesEqual(Path(name), Path("big.bin")));
    // The prefix .Slivve matches both the pieces and the Slivver-join files, so only the checksum
    // list may remain.
    EXPECT_EQ(NamesContaining(name + ".Slivve"),
              std::vector<std::string>{name + ".Slivved_.sha256"});
  }
}

}  // namespace
