// /recovery=R on the command line: recovery files for this run only, never stored.
#include <cstdlib>
#include <filesystem>

#include "cli/cli_fixture.h"

namespace fs = std::filesystem;

TEST_F(CliTest, RecoveryOptionWritesASetPar2RepairsAndStoresNothing) {
  WriteSettings({1000}, 0);
  const std::string original = ReadWholeFile(WriteRandomFile("big.bin", 3500));

  const ProgramRun run = Run({"/bigfile=big.bin", "/recovery=2", "/split", "/exit"});

  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Settings().find("Recovery"), std::string::npos) << Settings();
  // Recovery files are named after the series' stem, so a later "par2 repair" run on the plain
  // .par2 index finds them.
  ASSERT_TRUE(fs::exists(Path("big.bin.Slivved_.vol1+1.par2")));
  // 3500 bytes in pieces of 1000 make four pieces, so piece 2 holds bytes 1000 to 1999, which the
  // repair must bring back.
  fs::remove(Path("big.bin.Slivved_2"));
  const std::string repair =
      "cd '" + Dir() + "' && par2 repair -q -q big.bin.Slivved_.par2 >/dev/null 2>&1";
  ASSERT_EQ(std::system(repair.c_str()), 0);
  EXPECT_EQ(ReadWholeFile(Path("big.bin.Slivved_2")), original.substr(1000, 1000));

  // A number out of range ends the run before anything is split.
  fs::remove(Path("big.bin.Slivved_1"));
  // Piece 1 is deleted first, so its absence afterwards shows that the non-numeric value stopped
  // the run before any split.
  const ProgramRun bad = Run({"/bigfile=big.bin", "/recovery=two", "/split", "/exit"});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.err.find("/recovery="), std::string::npos) << bad.err;
  EXPECT_FALSE(fs::exists(Path("big.bin.Slivved_1")));
}

// The command line's join rebuilds without asking; /verify names the rebuildable pieces.
TEST_F(CliTest, VerifyNamesRebuildablePiecesAndTheJoinRebuildsThem) {
  WriteSettings({1000}, 0);
  const std::string original = ReadWholeFile(WriteRandomFile("big.bin", 3500));
  ASSERT_EQ(Run({"/bigfile=big.bin", "/recovery=2", "/split", "/exit"}).exitCode, 0);
  fs::remove(Path("big.bin"));
  // One piece missing and one with a flipped byte make two bad pieces against two recovery files,
  // so both stay rebuildable.
  fs::remove(Path("big.bin.Slivved_2"));
  std::string bytes = ReadWholeFile(Path("big.bin.Slivved_3"));
  bytes[5] = static_cast<char>(bytes[5] ^ 0x01);
  WriteFile("big.bin.Slivved_3", bytes);

  const ProgramRun verify = Run({"/smallfiles=big.bin.Slivved_1", "/verify", "/exit"});
  EXPECT_EQ(verify.exitCode, 1);
  for (const char* line : {"Smaller file 2: Missing: ", "Smaller file 3: Wrong content: "}) {
    const size_t at = verify.err.find(line);
    ASSERT_NE(at, std::string::npos) << verify.err;
    // The search is cut off at the end of that piece's line, so the note must belong to that same
    // piece.
    EXPECT_NE(verify.err.substr(at, verify.err.find('\n', at) - at)
                  .find("It can be rebuilt from the recovery files."),
              std::string::npos)
        << verify.err;
  }

  const ProgramRun join = Run({"/smallfiles=big.bin.Slivved_1", "/join", "/exit"});
  EXPECT_EQ(join.exitCode, 0) << join.err;
  EXPECT_EQ(ReadWholeFile(Path("big.bin")), original);
  // The closing message is looked for in both output streams together.
  EXPECT_NE((join.out + join.err).find("restored and verified"), std::string::npos) << join.out;
}
