// Recovery files in the terminal: split -r writes them, verify and join use them, repair
// rebuilds from them.
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "cli/cli_fixture.h"
#include "cli/shell_fixture.h"
#include "support/file_bytes.h"

namespace fs = std::filesystem;

namespace {

// The line of the output that contains text, or empty.
std::string LineWith(const std::string& output, const std::string& text) {
  const size_t at = output.find(text);
  if (at == std::string::npos) return {};
  const size_t start = output.rfind('\n', at) + 1;  // npos + 1 is 0
  return output.substr(start, output.find('\n', at) - start);
}

// Every file of a folder, by name, with its bytes.
std::map<std::string, std::string> Listing(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    files[entry.path().filename().string()] = ReadWholeFile(entry.path().string());
  }
  return files;
}

TEST_F(ShellTest, SplitWithRecoveryWritesASetPar2AcceptsFromAFileAndFromAPipe) {
  WriteRandomFile("big.bin", 10000, 5);
  // A recovery file of an earlier split under the same name goes.
  WriteFile("big.bin.Slivved_.vol7+1.par2", "old");
  const ProgramRun run = Run({"split", "-b", "3000", "-r", "2", "big.bin"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> written = NamesContaining(".par2");
  EXPECT_EQ(std::set<std::string>(written.begin(), written.end()),
            (std::set<std::string>{"big.bin.Slivved_.par2", "big.bin.Slivved_.vol0+1.par2",
                                   "big.bin.Slivved_.vol1+1.par2"}));
  EXPECT_EQ(Shell("par2 verify -q big.bin.Slivved_.par2 >/dev/null 2>&1"), 0);

  // Standard input: the sizes are known only at its end, so the pieces are read again.
  ASSERT_EQ(Shell("cat big.bin | \"$S\" split -q --recovery=1 -b 4096 - piped"), 0);
  EXPECT_TRUE(fs::exists(Path("piped.Slivved_.vol0+1.par2")));
  EXPECT_EQ(Shell("par2 verify -q piped.Slivved_.par2 >/dev/null 2>&1"), 0);
  // Without memory to spare, the slices are made in a file of no name, to the same bytes.
  const std::string inMemory = ReadWholeFile(Path("piped.Slivved_.vol0+1.par2"));
  WriteSettings({1457664}, 0, Section("Memory") + DwordValue("MaxFromRAM", 0));
  ASSERT_EQ(Shell("cat big.bin | \"$S\" split -q -f --recovery=1 -b 4096 - piped"), 0);
  EXPECT_EQ(ReadWholeFile(Path("piped.Slivved_.vol0+1.par2")), inMemory);

  // A split of that name without recovery files leaves none of the old ones; nor does one
  // that makes a single piece.
  ASSERT_EQ(Run({"split", "-f", "-b", "3000", "big.bin"}).exitCode, 0);
  ASSERT_EQ(Shell("cat big.bin | \"$S\" split -f -r 2 -b 20000 - piped"), 0);
  EXPECT_TRUE(NamesContaining(".par2").empty());
}

// Guards: the rejoin script of `split --script` left out the par2 line that the window's writes,
// and the line named the index without its folder, so pasted elsewhere it failed.
TEST_F(ShellTest, TheRejoinScriptOfASplitWithRecoveryNamesAPar2RepairThatWorksAnywhere) {
  const std::string bytes = ReadWholeFile(WriteRandomFile("big.bin", 10000, 4));
  ASSERT_EQ(Run({"split", "-q", "-b", "3000", "-r", "1", "--script=rejoin.sh", "big.bin"}).exitCode,
            0);
  fs::rename(Path("big.bin"), Path("original.bin"));
  FlipBit(Path("big.bin.Slivved_2"), 5);
  fs::create_directories(Path("away/further"));

  ASSERT_EQ(Shell("cd away && dash ../rejoin.sh > ../first.txt 2>&1"), 1);
  const std::string advice = LineWith(ReadWholeFile(Path("first.txt")), "Run: par2 repair ");
  ASSERT_EQ(advice, "Run: par2 repair '" + Dir() + "/big.bin.Slivved_.par2'");
  // Pasted in another folder, under dash, the line repairs the series; the script restores it.
  ASSERT_EQ(Shell("cd away/further && dash -c \"$(cat ../../first.txt | grep '^Run: ' | "
                  "cut -c 6-)\" >/dev/null 2>&1"),
            0);
  ASSERT_EQ(Shell("cd away && dash ../rejoin.sh >/dev/null 2>&1"), 0);
  EXPECT_EQ(ReadWholeFile(Path("big.bin")), bytes);
}

TEST_F(ShellTest, WithPausesEachRecoveryFileIsAskedForAsAMediumOnTheTerminal) {
  WriteRandomFile("big.bin", 3000, 9);
  // Three pieces, then the first recovery file with the index and the second.
  ASSERT_EQ(Shell("printf '\\n\\n\\n\\n\\n' | script -qfec \"'$S' split -q -b 1K -r 2 "
                  "--pause=always big.bin\" pause.log > /dev/null"),
            0);
  const std::string log = ReadWholeFile(Path("pause.log"));
  EXPECT_NE(log.find("Insert medium 5, then press Enter"), std::string::npos) << log;
  EXPECT_EQ(Shell("par2 verify -q big.bin.Slivved_.par2 >/dev/null 2>&1"), 0);
}

TEST_F(ShellTest, RecoveryValueOutOfRangeIsBadUsage) {
  WriteRandomFile("big.bin", 5000);
  for (const char* value : {"101", "two", "-1", ""}) {
    SCOPED_TRACE(value);
    const ProgramRun run =
        Run({"split", "-b", "1000", std::string("--recovery=") + value, "big.bin"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("invalid value for --recovery"), std::string::npos) << run.err;
    EXPECT_TRUE(NamesContaining("Slivved_").empty());
  }
}

TEST_F(ShellTest, VerifyNamesRebuildablePiecesAndJoinRebuildsThemFirst) {
  const std::string original = ReadWholeFile(WriteRandomFile("big.bin", 3500, 6));
  ASSERT_EQ(Run({"split", "-b", "1000", "-r", "2", "big.bin"}).exitCode, 0);
  fs::remove(Path("big.bin"));
  fs::remove(Path("big.bin.Slivved_2"));
  FlipBit(Path("big.bin.Slivved_3"), 5);

  const ProgramRun verify = Run({"verify", "big.bin.Slivved_1"});
  EXPECT_EQ(verify.exitCode, 1);
  for (const char* finding : {"Smaller file 2: Missing: ", "Smaller file 3: Wrong content: "}) {
    EXPECT_NE(LineWith(verify.err, finding).find("It can be rebuilt from the recovery files."),
              std::string::npos)
        << verify.err;
  }

  const ProgramRun join = Run({"join", "big.bin.Slivved_1"});
  EXPECT_EQ(join.exitCode, 0) << join.err;
  EXPECT_EQ(ReadWholeFile(Path("big.bin")), original);
  EXPECT_NE(join.err.find("Rebuilt from the recovery files: " + Path("big.bin.Slivved_2")),
            std::string::npos)
      << join.err;
  EXPECT_TRUE(fs::exists(Path("big.bin.Slivved_3.damaged")));
  // The checksum list confirms the rebuilt pieces.
  EXPECT_EQ(Run({"verify", "big.bin.Slivved_.sha256"}).exitCode, 0);
}

TEST_F(ShellTest, RepairRebuildsWhatItCanAndChangesNothingWhenTooManyAreLost) {
  const std::string original = ReadWholeFile(WriteRandomFile("big.bin", 4000, 7));
  ASSERT_EQ(Run({"split", "-b", "1000", "-r", "1", "big.bin"}).exitCode, 0);
  fs::remove(Path("big.bin.Slivved_4"));

  ProgramRun run = Run({"repair", "big.bin.Slivved_1"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("Rebuilt from the recovery files: " + Path("big.bin.Slivved_4")),
            std::string::npos)
      << run.err;
  EXPECT_EQ(ReadWholeFile(Path("big.bin.Slivved_4")), original.substr(3000));
  run = Run({"repair", "big.bin.Slivved_.sha256"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("All 4 smaller files are intact."), std::string::npos) << run.err;

  // Two lost, one recovery file: nothing changes, and the message says how many more.
  fs::remove(Path("big.bin.Slivved_1"));
  FlipBit(Path("big.bin.Slivved_2"), 0);
  const std::set<std::string> before = Names();
  const std::string damaged = ReadWholeFile(Path("big.bin.Slivved_2"));
  run = Run({"repair", "big.bin.Slivved_.sha256"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("1 more recovery file would be needed"), std::string::npos) << run.err;
  EXPECT_EQ(Names(), before);
  EXPECT_EQ(ReadWholeFile(Path("big.bin.Slivved_2")), damaged);

  // No recovery files at all, and bad usage.
  RemoveNamesContaining(".par2");
  EXPECT_EQ(Run({"repair", "big.bin.Slivved_.sha256"}).exitCode, 1);
  EXPECT_EQ(Run({"repair", "big.bin.Slivved_.sha256", "more"}).exitCode, 2);
}

// A repair must not report success while a piece the checksum list names is missing or wrong
// and the recovery set beside it does not describe that piece: it says so on the piece's line,
// as verify does, changes nothing and exits with 1.
TEST_F(ShellTest, RepairWithASetThatDoesNotDescribeAListedPieceChangesNothing) {
  struct Row {
    const char* name;
    const char* makeSet;  // run in the pieces' folder
    const char* lost;     // the piece deleted
    std::string says;     // a line of the output
  };
  const std::string notDescribed =
      " The recovery files do not describe this smaller file as the checksum list does.";
  const Row rows[] = {
      {"a set of pieces 1 to 3",
       "par2 create -q -q -s1000 -c1 three.par2 big.bin.Slivved_1 big.bin.Slivved_2 "
       "big.bin.Slivved_3",
       "big.bin.Slivved_4",
       "Smaller file 4: Missing: " + Path("s/big.bin.Slivved_4") + notDescribed},
      {"a set of another file", "par2 create -q -q -s1000 -c2 other.par2 other.bin",
       "big.bin.Slivved_2",
       "Smaller file 2: Missing: " + Path("s/big.bin.Slivved_2") + notDescribed},
      {"a damaged set", "printf 'PAR2\\000PKT damaged' > big.bin.Slivved_.par2",
       "big.bin.Slivved_2",
       Path("s") + "/*.par2: The recovery files here are incomplete or damaged."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fs::remove_all(Path("s"));
    fs::create_directories(Path("s"));
    WriteRandomFile("s/big.bin", 4000, 3);
    WriteRandomFile("s/other.bin", 3000, 4);
    ASSERT_EQ(Shell(std::string("cd s && \"$S\" split -q -b 1000 big.bin && ") + row.makeSet), 0);
    fs::remove(Path(std::string("s/") + row.lost));
    const auto before = Listing(Path("s"));

    for (const char* named : {"s/big.bin.Slivved_1", "s/big.bin.Slivved_.sha256"}) {
      const ProgramRun run = Run({"repair", named});
      EXPECT_EQ(run.exitCode, 1) << run.err;
      EXPECT_NE(run.err.find("slivver: " + row.says + "\n"), std::string::npos) << run.err;
      EXPECT_EQ(run.err.find("intact"), std::string::npos) << run.err;
      EXPECT_EQ(Listing(Path("s")), before);
    }
    // Verify says the same of the piece.
    const ProgramRun verify = Run({"verify", "s/big.bin.Slivved_1"});
    EXPECT_EQ(verify.exitCode, 1);
    EXPECT_NE(verify.err.find(row.says), std::string::npos) << verify.err;
  }
}

}  // namespace
