#include "planning/file_selection.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/fault_seam.h"
#include "platform/listing.h"
#include "support/temp_dir.h"

namespace {

class FileSelectionTest : public TempDirTest {
 protected:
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
  EXPECT_EQ(selection.SelectedFileSizes, (std::vector<int64_t>{3, 1, 2}));
}

TEST_F(FileSelectionTest, PatternTakesPlainVisibleFilesInListingOrder) {
  for (const char* name : {"one.avi", "two.avi", "three.avi", ".hidden.avi", "notes.txt"}) {
    WriteFile(name, name);
  }
  std::filesystem::create_directory(Path("folder.avi"));
  std::filesystem::create_symlink(Path("one.avi"), Path("link.avi"));

  const FileSelection selection = ExpandBigFileNames({Dir() + "/*.avi"});
  std::vector<std::string> expected;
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
  EXPECT_EQ(AbsolutePath("/already/full"), "/already/full");
}

TEST_F(FileSelectionTest, FirstPiecesOnlyByEndingAndOne) {
  for (const char* name :
       {"x.Slivved_1", "x.Slivved_2", "x.Slivved_11", "y.Slivved_1", "z.slivved_1", "w.part_1"}) {
    WriteFile(name, "p");
  }
  std::vector<std::string> pieces = MatchingFirstPieces(Dir() + "/*", ".Slivved_");
  std::sort(pieces.begin(), pieces.end());
  EXPECT_EQ(pieces, (std::vector<std::string>{Path("x.Slivved_1"), Path("y.Slivved_1")}));
  EXPECT_EQ(MatchingFirstPieces(Dir() + "/*", ".part_"),
            std::vector<std::string>{Path("w.part_1")});
}

}  // namespace
