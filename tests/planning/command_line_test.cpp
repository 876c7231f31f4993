/*
 * Checks how command-line entries become CommandAction values. ReadOptions skips the first entry
 * as the program path and matches the remaining slash keywords without regard to case. It turns
 * each match into a kind with its raw text and, for sizes and recovery counts, a parsed number.
 * RewriteFileParameters turns bare paths of existing files into /bigfile= or /smallfiles= entries,
 * and ReadCommandLine reads such bare paths as those options, using the piece ending it is given.
 */
#include "planning/command_line.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace {

using Kind = CommandKind;

// One row of the option table; when matches is false the entry must yield no action and the other
// fields are unused.
struct OptionCase {
  const char* name;
  const char* entry;
  bool matches;
  Kind kind;
  const char* value;
  int64_t number;
};

// Flag keywords accept extra trailing letters, as /EXITNOW shows, but a keyword that takes a value
// must be followed directly by '='. Values are kept as typed, blanks included. A base size or
// recovery count that is not a whole number, or a count above 100, gives the kBad kind with number
// 0, and an empty join folder gives kNoJoinFolder.
const OptionCase kOptionCases[] = {
    {"big_file", "/bigfile=/Data/Movie.AVI", true, Kind::kBigFile, "/Data/Movie.AVI", 0},
    {"big_file_capitals", "/BIGFILE=/Data/*.AVI", true, Kind::kBigFile, "/Data/*.AVI", 0},
    {"small_files", "/SmallFiles=/e/M.Slivved_1", true, Kind::kSmallFiles, "/e/M.Slivved_1", 0},
    {"base_size", "/basesize=3", true, Kind::kBaseSize, "3", 3},
    {"base_size_blank_and_sign", "/BaseSize= +12", true, Kind::kBaseSize, " +12", 12},
    {"base_size_zero", "/basesize=0", true, Kind::kBaseSize, "0", 0},
    {"base_size_letters", "/basesize=3x", true, Kind::kBadBaseSize, "3x", 0},
    {"base_size_empty", "/basesize=", true, Kind::kBadBaseSize, "", 0},
    {"split", "/split", true, Kind::kSplit, "", 0},
    {"split_mixed_case", "/SpLiT", true, Kind::kSplit, "", 0},
    {"minimize", "/minimize", true, Kind::kMinimize, "", 0},
    {"exit_with_more_letters", "/EXITNOW", true, Kind::kExit, "", 0},
    {"self_unit_file", "/SelfUnitFile=/tmp/My Join.BAT", true, Kind::kSelfUnitFile,
     "/tmp/My Join.BAT", 0},
    {"join", "/Join", true, Kind::kJoin, "", 0},
    {"join_with_more_letters", "/JOINNOW", true, Kind::kJoin, "", 0},
    {"join_folder", "/JoinFolder=/tmp/Out Here", true, Kind::kJoinFolder, "/tmp/Out Here", 0},
    {"join_folder_empty", "/joinfolder=", true, Kind::kNoJoinFolder, "", 0},
    {"verify", "/VeRiFy", true, Kind::kVerify, "", 0},
    {"verify_with_more_letters", "/verifynow", true, Kind::kVerify, "", 0},
    {"recovery", "/Recovery=2", true, Kind::kRecovery, "2", 2},
    {"recovery_off", "/recovery=0", true, Kind::kRecovery, "0", 0},
    {"recovery_most", "/recovery=100", true, Kind::kRecovery, "100", 100},
    {"recovery_too_many", "/recovery=101", true, Kind::kBadRecovery, "101", 0},
    {"recovery_letters", "/recovery=two", true, Kind::kBadRecovery, "two", 0},
    {"recovery_empty", "/recovery=", true, Kind::kBadRecovery, "", 0},
    {"keyword_without_equals", "/bigfile", false, Kind::kBigFile, "", 0},
    {"keyword_without_slash", "split", false, Kind::kSplit, "", 0},
    {"misspelt", "/basesizes=3", false, Kind::kBaseSize, "", 0},
    {"unknown_option", "/quiet", false, Kind::kSplit, "", 0},
    {"empty_entry", "", false, Kind::kSplit, "", 0},
};

class OptionTable : public testing::TestWithParam<OptionCase> {};

TEST_P(OptionTable, ReadsEntry) {
  const OptionCase& c = GetParam();
  // The entry is placed second because the first entry is the program path and is never read as an
  // option.
  const std::vector<CommandAction> actions = ReadOptions({"/usr/bin/slivver", c.entry});
  if (!c.matches) {
    EXPECT_TRUE(actions.empty());
    return;
  }
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0].kind, c.kind);
  EXPECT_EQ(actions[0].value, c.value);
  EXPECT_EQ(actions[0].number, c.number);
}

// Each row's name becomes the test's name.
INSTANTIATE_TEST_SUITE_P(Cases, OptionTable, testing::ValuesIn(kOptionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, ActionsKeepTheEntriesOrderAndTheProgramPathIsNoOption) {
  const std::vector<CommandAction> actions = ReadOptions(
      {"/split", "/Exit", "/ignored", "/bigfile=a*", "/basesize=2", "/bigfile=b", "/split"});
  // Seven entries give five actions: the leading /split is the program path and /ignored is
  // unknown. Repeated keywords each add an action, in entry order.
  ASSERT_EQ(actions.size(), 5u);
  EXPECT_EQ(actions[0].kind, Kind::kExit);
  EXPECT_EQ(actions[1].kind, Kind::kBigFile);
  EXPECT_EQ(actions[1].value, "a*");
  EXPECT_EQ(actions[2].kind, Kind::kBaseSize);
  EXPECT_EQ(actions[3].value, "b");
  EXPECT_EQ(actions[4].kind, Kind::kSplit);
  // With only the program path, or no entries at all, there is nothing to read.
  EXPECT_TRUE(ReadCommandLine({"/usr/bin/slivver"}, ".Slivved_").empty());
  EXPECT_TRUE(ReadCommandLine({}, ".Slivved_").empty());
}

class BareFiles : public TempDirTest {};

TEST_F(BareFiles, ExistingFilesBecomeOptionsWithFullPaths) {
  WriteFile("Movie.avi", "movie");
  WriteFile("Movie.avi.Slivved_1", "piece");
  WriteFile("Movie.avi.slivved_1", "other case");
  WriteFile("Movie.avi.Slivved_2", "piece");
  std::filesystem::create_directory(Path("folder"));
  // Relative entries are resolved against the current folder, so the test moves into its own
  // folder first.
  ASSERT_EQ(chdir(Dir().c_str()), 0);

  const std::vector<std::string> entries = RewriteFileParameters(
      {Path("Movie.avi"), Path("Movie.avi"), "Movie.avi.Slivved_1", "./Movie.avi.slivved_1",
       Path("Movie.avi.Slivved_2"), "missing.avi", "folder", "/split"},
      ".Slivved_");
  // A piece is recognised only by the ending in its exact case, so Movie.avi.slivved_1 counts as a
  // big file. Relative names are prefixed with the folder without tidying the ./, and missing
  // names, folders and options pass through unchanged.
  EXPECT_EQ(entries, (std::vector<std::string>{
                         Path("Movie.avi"),  // the program's own path is left alone
                         "/bigfile=" + Path("Movie.avi"),
                         "/smallfiles=" + Path("Movie.avi.Slivved_1"),
                         "/bigfile=" + Dir() + "/./Movie.avi.slivved_1",
                         "/bigfile=" + Path("Movie.avi.Slivved_2"),
                         "missing.avi",
                         "folder",
                         "/split",
                     }));
}

// Another tool's piece given alone selects its series only when the series goes on past it.
TEST_F(BareFiles, AnotherToolsPieceIsASeriesOnlyWithItsSecondPiece) {
  // lone.001 has no .002 and solo.aa has no .ab, so each is a plain big file. pair.002 and xaa
  // each have another piece of their series beside them and select a series.
  for (const char* name :
       {"lone.001", "pair.001", "pair.002", "xaa", "xab", "solo.aa", "v.z01", "v.z02"}) {
    WriteFile(name, "p");
  }
  const std::vector<std::string> entries = RewriteFileParameters(
      {"slivver", Path("lone.001"), Path("pair.002"), Path("xaa"), Path("solo.aa"), Path("v.z01")},
      ".Slivved_");
  EXPECT_EQ(entries, (std::vector<std::string>{
                         "slivver",
                         "/bigfile=" + Path("lone.001"),
                         "/smallfiles=" + Path("pair.002"),
                         "/smallfiles=" + Path("xaa"),
                         "/bigfile=" + Path("solo.aa"),
                         // An archive's volume given alone is a file like any other.
                         "/bigfile=" + Path("v.z01"),
                     }));
}

TEST_F(BareFiles, BareFileReadsLikeTheOption) {
  WriteFile("data.bin", "1234");
  WriteFile("data.bin.part_1", "12");
  // The ending given here is .part_, so data.bin.part_1 is read as a piece. nothing.bin does not
  // exist and, being no option, produces no action.
  const std::vector<CommandAction> actions = ReadCommandLine(
      {"slivver", Path("data.bin"), Path("data.bin.part_1"), Path("nothing.bin"), "/SPLIT"},
      ".part_");
  ASSERT_EQ(actions.size(), 3u);
  EXPECT_EQ(actions[0].kind, Kind::kBigFile);
  EXPECT_EQ(actions[0].value, Path("data.bin"));
  EXPECT_EQ(actions[1].kind, Kind::kSmallFiles);
  EXPECT_EQ(actions[1].value, Path("data.bin.part_1"));
  EXPECT_EQ(actions[2].kind, Kind::kSplit);
}

}  // namespace
