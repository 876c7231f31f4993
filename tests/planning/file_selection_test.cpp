/*
 * Tests how named or patterned big files and first pieces are turned into selections of full
 * paths. ExpandBigFileNames keeps the given order, expands wildcards through the platform listing,
 * and pairs each kept file with its size. MatchingFirstPieces and MatchingSeries find the starting
 * pieces of series, by Slivver's ending or by another tool's numbering. A name that exists as a
 * file is taken literally even if it holds wildcard characters.
 */
#include "planning/file_selection.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/fault_seam.h"
#include "platform/listing.h"
#include "support/temp_dir.h"

namespace {

class FileSelectionTest : public TempDirTest {
 protected:
  // File-size overrides set through the fault seam are cleared before the folder goes, so none
  // carries into the next test.
  void TearDown() override {
    platform::seam::Reset();
    TempDirTest::TearDown();
  }
};

TEST_F(FileSelectionTest, NamesKeepTheDialogsOrderWithTheirSizes) {
  WriteFile("c.bin", "ccc");
  WriteFile("a.bin", "a");
  WriteFile("b.bin", "bb");
  const FileSelection selection = ExpandBigFileNames({Path("c.bin"), Path("a.bin"), Path("b.bin")});
  EXPECT_EQ(selection.SelectedFiles,
            (std::vector<std::string>{Path("c.bin"), Path("a.bin"), Path("b.bin")}));
  // Sizes line up with the files by position, here the byte counts 3, 1 and 2.
  EXPECT_EQ(selection.SelectedFileSizes, (std::vector<int64_t>{3, 1, 2}));
}

TEST_F(FileSelectionTest, PatternTakesPlainVisibleFilesInListingOrder) {
  for (const char* name : {"one.avi", "two.avi", "three.avi", ".hidden.avi", "notes.txt"}) {
    WriteFile(name, name);
  }
  std::filesystem::create_directory(Path("folder.avi"));
  // The folder named like a match and the hidden file must be skipped, while the link to a file is
  // kept.
  std::filesystem::create_symlink(Path("one.avi"), Path("link.avi"));

  const FileSelection selection = ExpandBigFileNames({Dir() + "/*.avi"});
  std::vector<std::string> expected;
  // Order is compared against the listing itself rather than sorted, as the selection follows it.
  for (const std::string& name : platform::ListMatching(Dir(), "*.avi")) {
    expected.push_back(Path(name));
  }
  EXPECT_EQ(expected.size(), 4u);  // one, two, three and the link
  EXPECT_EQ(selection.SelectedFiles, expected);
  EXPECT_EQ(selection.SelectedFileSizes.size(), expected.size());

  EXPECT_EQ(ExpandBigFileNames({Dir() + "/t?o.avi"}).SelectedFiles,
            std::vector<std::string>{Path("two.avi")});
}

TEST_F(FileSelectionTest, PlainNameStandsOnlyForItself) {
  WriteFile("film [1].avi", "x");
  WriteFile("film 1.avi", "y");
  WriteFile(".secret", "z");
  // Brackets in an existing name are not treated as a pattern. A hidden file is refused even when
  // named directly, and a missing name or a bare folder path selects nothing.
  EXPECT_EQ(ExpandBigFileNames({Path("film [1].avi")}).SelectedFiles,
            std::vector<std::string>{Path("film [1].avi")});
  EXPECT_TRUE(ExpandBigFileNames({Path(".secret")}).SelectedFiles.empty());
  EXPECT_TRUE(ExpandBigFileNames({Path("missing.avi")}).SelectedFiles.empty());
  EXPECT_TRUE(ExpandBigFileNames({Dir() + "/"}).SelectedFiles.empty());
}

TEST_F(FileSelectionTest, UnreadableFilesAreLeftOut) {
  WriteFile("good.bin", "1234");
  WriteFile("bad.bin", "12");
  const std::string bad = Path("bad.bin");
  // The override makes bad.bin report a size of -1, which drops it; returning nullopt leaves every
  // other path to its real size.
  platform::seam::OverrideFileSize([bad](const std::string& path) -> std::optional<int64_t> {
    if (path == bad) return -1;
    return std::nullopt;
  });
  const FileSelection selection = ExpandBigFileNames({bad, Path("good.bin")});
  EXPECT_EQ(selection.SelectedFiles, std::vector<std::string>{Path("good.bin")});
  EXPECT_EQ(selection.SelectedFileSizes, std::vector<int64_t>{4});
}

TEST_F(FileSelectionTest, RelativeNamesBecomeFullPaths) {
  std::filesystem::create_directory(Path("sub"));
  WriteFile("sub/inner.bin", "12345");
  WriteFile("top.bin", "1");
  ASSERT_EQ(chdir(Dir().c_str()), 0);
  const FileSelection selection = ExpandBigFileNames({"top.bin", "sub/inner.bin"});
  EXPECT_EQ(selection.SelectedFiles,
            (std::vector<std::string>{Path("top.bin"), Path("sub/inner.bin")}));
  // An absolute path comes back unchanged.
  EXPECT_EQ(AbsolutePath("/already/full"), "/already/full");
}

TEST_F(FileSelectionTest, FirstPiecesOnlyByEndingAndOne) {
  for (const char* name :
       {"x.Slivved_1", "x.Slivved_2", "x.Slivved_11", "y.Slivved_1", "z.slivved_1", "w.part_1"}) {
    WriteFile(name, "p");
  }
  // Only names with the exact ending followed by 1 count, so Slivved_11, Slivved_2 and the
  // lowercase ending are skipped. The result is sorted so the check does not depend on listing
  // order.
  std::vector<std::string> pieces = MatchingFirstPieces(Dir() + "/*", ".Slivved_");
  std::sort(pieces.begin(), pieces.end());
  EXPECT_EQ(pieces, (std::vector<std::string>{Path("x.Slivved_1"), Path("y.Slivved_1")}));
  EXPECT_EQ(MatchingFirstPieces(Dir() + "/*", ".part_"),
            std::vector<std::string>{Path("w.part_1")});
}

// A pattern over every piece of another tool's series selects that series once, by its first
// piece; Slivver's series still only by their first pieces.
TEST_F(FileSelectionTest, APatternSelectsEachSeriesOnceByItsFirstPiece) {
  for (const char* name : {"m.avi.001", "m.avi.002", "m.avi.003", "xaa", "xab", "n.avi.002",
                           "y.Slivved_1", "y.Slivved_2", "notes.txt"}) {
    WriteFile(name, "p");
  }
  SeriesSelection series = MatchingSeries(Dir() + "/*", ".Slivved_");
  // archiveVolume stays empty when no archive volume matches.
  EXPECT_TRUE(series.archiveVolume.empty());
  std::vector<std::pair<std::string, SeriesKind>> found;
  for (size_t i = 0; i < series.SelectedFiles.size(); ++i) {
    // The folder and slash are cut off so bare names can be compared.
    found.emplace_back(series.SelectedFiles[i].substr(Dir().size() + 1),
                       series.SelectedForms.at(i).kind);
  }
  std::sort(found.begin(), found.end());
  // n.avi.002 has no first piece beside it.
  EXPECT_EQ(found, (std::vector<std::pair<std::string, SeriesKind>>{
                       {"m.avi.001", SeriesKind::kNumbered},
                       {"xaa", SeriesKind::kLetters},
                       {"y.Slivved_1", SeriesKind::kSlivver}}));

  // Once a part1.rar volume matches, it is reported alone and no series is selected.
  WriteFile("b.part1.rar", "r");
  series = MatchingSeries(Dir() + "/*", ".Slivved_");
  EXPECT_EQ(series.archiveVolume, Path("b.part1.rar"));
  EXPECT_TRUE(series.SelectedFiles.empty());
}

struct LiteralCase {
  const char* name;
  const char* given;                  // the name part given, below the test's folder
  std::vector<std::string> selected;  // the names selected, sorted
};

// Prints only the case name, so gtest messages stay short.
void PrintTo(const LiteralCase& c, std::ostream* os) {
  *os << c.name;
}

class LiteralNames : public FileSelectionTest, public testing::WithParamInterface<LiteralCase> {};

// Guards against "why?.bin" also selecting whyX.bin and why1.bin (and, with deletion on,
// deleting them after the split).
TEST_P(LiteralNames, NameThatIsThereIsThatFileOnly) {
  // Both literal names and the names they would match as patterns are created, so a selection that
  // is too wide shows up.
  for (const char* name : {"why?.bin", "whyX.bin", "why1.bin", "a*b.bin", "aXb.bin", ".w?y"}) {
    WriteFile(name, name);
  }
  // dir? is a folder, so it cannot be taken literally.
  std::filesystem::create_directory(Path("dir?"));
  std::vector<std::string> selected;
  for (const std::string& path : ExpandBigFileNames({Path(GetParam().given)}).SelectedFiles) {
    selected.push_back(path.substr(Dir().size() + 1));
  }
  std::sort(selected.begin(), selected.end());
  EXPECT_EQ(selected, GetParam().selected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LiteralNames,
    testing::Values(LiteralCase{"QuestionMarkName", "why?.bin", {"why?.bin"}},
                    LiteralCase{"StarName", "a*b.bin", {"a*b.bin"}},
                    LiteralCase{
                        "PatternWithoutSuchFile", "wh??.bin", {"why1.bin", "why?.bin", "whyX.bin"}},
                    LiteralCase{"StarPatternWithoutSuchFile", "a*.bin", {"a*b.bin", "aXb.bin"}},
                    // A folder of that name is no file: the name is a pattern again.
                    LiteralCase{"FolderOfThatName", "dir?", {}},
                    LiteralCase{"HiddenNameIsNotTaken", ".w?y", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// First pieces follow the same rule: an existing name with ? is the only match, while a pattern
// whose literal file is absent still matches both pieces.
TEST_F(FileSelectionTest, FirstPieceNameWithAQuestionMarkIsTakenLiterally) {
  for (const char* name : {"why?.bin.Slivved_1", "whyX.bin.Slivved_1"}) WriteFile(name, "p");
  EXPECT_EQ(MatchingFirstPieces(Path("why?.bin.Slivved_1"), ".Slivved_"),
            std::vector<std::string>{Path("why?.bin.Slivved_1")});
  EXPECT_EQ(MatchingFirstPieces(Path("why*.Slivved_1"), ".Slivved_").size(), 2u);
}

}  // namespace
