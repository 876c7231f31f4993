// Series that GNU split wrote, restored through "/smallfiles=" and "/join" byte for byte.
#include <filesystem>
#include <string>

#include "cli/cli_fixture.h"

namespace {

bool HaveGnuSplit() {
  return RunShell("split --version 2>/dev/null | grep -q GNU") == 0;
}

struct GnuSeries {
  const char* name;
  const char* options;  // split's options, before the file and the prefix
  int64_t bytes;        // the big file's size
  const char* prefix;   // split's prefix; empty for its default "x"
  const char* firstPiece;
  const char* picked;  // the piece named on the command line
  const char* target;  // the file the join restores
};

const GnuSeries kGnuSeries[] = {
    {"NumberedFromZero", "-d -a 3 -b 1000", 10500, "movie.avi.", "movie.avi.000", "movie.avi.000",
     "movie.avi"},
    // A middle piece counts the series from its first.
    {"NumberedFromOne", "-a 3 --numeric-suffixes=1 -b 1000", 10500, "movie.avi.", "movie.avi.001",
     "movie.avi.005", "movie.avi"},
    // 700 pieces: past "yz" GNU split widens the suffix to "zaaa".
    {"LettersWidening", "-b 1", 700, "", "xaa", "xzaab", "x"},
    // 676 pieces of a fixed width, the last one "zz".
    {"LettersFixedWidth", "-a 2 -b 1", 676, "", "xaa", "xzz", "x"},
    {"LettersWithAPrefix", "-b 1000", 3500, "song.ogg.", "song.ogg.aa", "song.ogg.aa", "song.ogg"},
    // 106 pieces: after ".89" "split -d" widens to ".9000"; the join once stopped at ".89".
    {"NumbersWidening", "-d -b 100", 10550, "big.", "big.00", "big.9003", "big"},
    {"NumbersWithGnusPrefix", "-d -b 100", 9500, "", "x00", "x9004", "x"},
    {"OneLetter", "-a 1 -b 1000", 10500, "big.bin.", "big.bin.a", "big.bin.a", "big.bin"},
};

class CliOtherSeriesTest : public CliTest {};

class CliGnuSeriesTest : public CliTest, public testing::WithParamInterface<GnuSeries> {};

TEST_P(CliGnuSeriesTest, RestoresByteExact) {
  if (!HaveGnuSplit()) GTEST_SKIP() << "GNU split is not installed";
  const GnuSeries& c = GetParam();
  WriteSettings({4096}, 0);
  const std::string original = ReadWholeFile(WriteRandomFile("original.bin", c.bytes));
  ASSERT_EQ(RunShell("cd '" + Dir() + "' && split " + c.options + " original.bin " + c.prefix), 0);
  ASSERT_TRUE(std::filesystem::exists(Path(c.firstPiece)));
  ASSERT_TRUE(std::filesystem::exists(Path(c.picked)));
  ASSERT_FALSE(std::filesystem::exists(Path(c.target)));

  const ProgramRun run = Run({"/smallfiles=" + std::string(c.picked), "/join", "/exit"});

  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(ReadWholeFile(Path(c.target)) == original) << c.target;
  // The pieces stay as GNU split wrote them.
  EXPECT_TRUE(std::filesystem::exists(Path(c.firstPiece)));
}

INSTANTIATE_TEST_SUITE_P(Cases, CliGnuSeriesTest, testing::ValuesIn(kGnuSeries),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliOtherSeriesTest, AZipVolumeIsRefusedAndNothingIsJoined) {
  WriteSettings({4096}, 0);
  WriteRandomFile("backup.z01", 3000, 1);
  WriteRandomFile("backup.zip", 1000, 2);

  const ProgramRun run = Run({"/smallfiles=backup.z01", "/join", "/exit"});

  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("multi-volume archive"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("backup.z01"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(Path("backup")));
  EXPECT_EQ(NamesContaining("backup").size(), 2u);
}

// "split -d" with its SHA256SUMS: a list naming a piece the join did not reach fails it, and
// Verify names the first 100 missing pieces and counts the rest.
TEST_F(CliOtherSeriesTest, AListOfMorePiecesThanThereAreFailsJoinAndVerify) {
  if (!HaveGnuSplit()) GTEST_SKIP() << "GNU split is not installed";
  WriteSettings({4096}, 0);
  WriteRandomFile("original.bin", 300);
  ASSERT_EQ(RunShell("cd '" + Dir() +
                     "' && split -d -b 1 original.bin big. && sha256sum big.* > SHA256SUMS"),
            0);
  for (const std::string& name : NamesContaining("big.")) {
    if (name != "big.00") std::filesystem::remove(Path(name));
  }

  const ProgramRun join = Run({"/smallfiles=big.00", "/join", "/exit"});
  EXPECT_EQ(join.exitCode, 1) << join.err;
  EXPECT_NE(join.err.find("Missing: " + Path("big.01")), std::string::npos) << join.err;
  EXPECT_FALSE(std::filesystem::exists(Path("big")));

  const ProgramRun verify = Run({"/smallfiles=big.00", "/verify", "/exit"});
  EXPECT_EQ(verify.exitCode, 1) << verify.err;
  EXPECT_NE(verify.err.find("Smaller file 101: Missing: " + Path("big.9010")), std::string::npos)
      << verify.err;
  EXPECT_EQ(verify.err.find("Smaller file 102:"), std::string::npos);
  EXPECT_NE(verify.err.find("... and 199 more."), std::string::npos);
  EXPECT_LT(verify.err.size(), 20000u);
}

// A lone "x.001" is a file to split, as any other name given alone; with its ".002" beside
// it, it is the series'.
TEST_F(CliOtherSeriesTest, ALoneNumberedNameIsSplitAndASeriesIsJoined) {
  WriteSettings({1000}, 0);
  const std::string lone = ReadWholeFile(WriteRandomFile("lone.001", 2500, 1));
  const ProgramRun split = Run({"lone.001", "/split", "/exit"});
  EXPECT_EQ(split.exitCode, 0) << split.err;
  EXPECT_TRUE(std::filesystem::exists(Path("lone.001.Slivved_3")));
  EXPECT_FALSE(std::filesystem::exists(Path("lone.001.Slivved_4")));

  WriteRandomFile("pair.001", 1000, 2);
  WriteRandomFile("pair.002", 500, 3);
  const ProgramRun join = Run({"pair.001", "/join", "/exit"});
  EXPECT_EQ(join.exitCode, 0) << join.err;
  EXPECT_EQ(ReadWholeFile(Path("pair")),
            ReadWholeFile(Path("pair.001")) + ReadWholeFile(Path("pair.002")));
}

}  // namespace
