/*
 * Checks how FolderOf splits a path, and checks the folder listings on a temporary folder filled
 * with files, hidden entries, folders and links of each kind. ListAll returns every entry but .
 * and .. in folder order. ListMatching keeps, in that same order, only entries that are plain
 * files or links to one, are not hidden, and match a case-sensitive pattern where only * and ? are
 * wildcards.
 */
#include "platform/listing.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>

#include "platform/files.h"
#include "seam_test_base.h"

namespace {

using Names = std::vector<std::string>;

Names Sorted(Names names) {
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FolderOf, KeepsTheLastSlash) {
  // The result keeps the trailing slash, so a file name can be appended directly. A bare name or
  // an empty path has no folder.
  EXPECT_EQ(platform::FolderOf("/home/u/big.iso"), "/home/u/");
  EXPECT_EQ(platform::FolderOf("/big.iso"), "/");
  EXPECT_EQ(platform::FolderOf("big.iso"), "");
  EXPECT_EQ(platform::FolderOf("sub/"), "sub/");
  EXPECT_EQ(platform::FolderOf(""), "");
}

class Listing : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    for (const char* name : {"a.Slivved_1", "a.Slivved_2", "a.Slivved_10", ".a.Slivved_3", "b.txt",
                             "film [1].mkv", "film 1.mkv", "back\\slash"}) {
      WriteFile(name, "x");
    }
    mkdir(Path("a.Slivved_4").c_str(), 0755);
    mkdir(Path(".hidden_folder").c_str(), 0755);
    // a.Slivved_5 links to a file and counts as plain. a.Slivved_6 links to a folder and
    // a.Slivved_7 points nowhere, so neither is ever listed by ListMatching.
    symlink(Path("b.txt").c_str(), Path("a.Slivved_5").c_str());
    symlink(Path("a.Slivved_4").c_str(), Path("a.Slivved_6").c_str());
    symlink(Path("nowhere").c_str(), Path("a.Slivved_7").c_str());
  }
};

TEST_F(Listing, PlainFilesMatchingThePattern) {
  EXPECT_EQ(Sorted(platform::ListMatching(Dir(), "a.Slivved_*")),
            (Names{"a.Slivved_1", "a.Slivved_10", "a.Slivved_2", "a.Slivved_5"}));
  // ? stands for exactly one character, so a.Slivved_10 drops out. A trailing slash on the folder
  // changes nothing.
  EXPECT_EQ(Sorted(platform::ListMatching(Dir() + "/", "a.Slivved_?")),
            (Names{"a.Slivved_1", "a.Slivved_2", "a.Slivved_5"}));
  // * does not match the leading dot of .a.Slivved_3.
  EXPECT_EQ(Sorted(platform::ListMatching(Dir(), "*")),
            (Names{"a.Slivved_1", "a.Slivved_10", "a.Slivved_2", "a.Slivved_5", "b.txt",
                   "back\\slash", "film 1.mkv", "film [1].mkv"}));
  EXPECT_EQ(platform::ListMatching(Dir(), "B.TXT"), Names{}) << "names compare exactly";
  EXPECT_EQ(platform::ListMatching(Dir(), "b.txt"), Names{"b.txt"});
}

TEST_F(Listing, OnlyStarAndQuestionMarkAreWildcards) {
  // [ and backslash stand for themselves, not for a character class or an escape.
  EXPECT_EQ(platform::ListMatching(Dir(), "film [1].mkv"), Names{"film [1].mkv"});
  EXPECT_EQ(platform::ListMatching(Dir(), "film [1]*"), Names{"film [1].mkv"});
  EXPECT_EQ(platform::ListMatching(Dir(), "back\\slash"), Names{"back\\slash"});
  EXPECT_EQ(platform::ListMatching(Dir(), "back\\s*"), Names{"back\\slash"});
}

TEST_F(Listing, KeepsTheOrderOfTheFolder) {
  Names all;
  ASSERT_TRUE(platform::ListAll(Dir(), all));
  Names expected;
  // The expected list is ListAll filtered to the matching plain files, which keeps ListAll's
  // order.
  for (const auto& name : all) {
    if (name.rfind("a.Slivved_", 0) == 0 && name != "a.Slivved_4" && name != "a.Slivved_6" &&
        name != "a.Slivved_7") {
      expected.push_back(name);
    }
  }
  EXPECT_EQ(platform::ListMatching(Dir(), "a.Slivved_*"), expected);
}

TEST_F(Listing, EmptyFolderMeansTheWorkingDirectory) {
  ASSERT_TRUE(platform::ChangeWorkingDirectory(Dir()));
  EXPECT_EQ(platform::ListMatching("", "*.txt"), Names{"b.txt"});
}

TEST_F(Listing, ListAllHoldsEverythingButDotAndDotDot) {
  Names all;
  ASSERT_TRUE(platform::ListAll(Dir(), all));
  EXPECT_EQ(Sorted(all),
            (Names{".a.Slivved_3", ".hidden_folder", "a.Slivved_1", "a.Slivved_10", "a.Slivved_2",
                   "a.Slivved_4", "a.Slivved_5", "a.Slivved_6", "a.Slivved_7", "b.txt",
                   "back\\slash", "film 1.mkv", "film [1].mkv"}));
}

TEST_F(Listing, AFolderThatCannotBeOpened) {
  Names names{"stale"};
  // A failed listing clears the output and returns false, also when the path names a file.
  EXPECT_FALSE(platform::ListAll(Path("missing"), names));
  EXPECT_TRUE(names.empty());
  EXPECT_FALSE(platform::ListAll(Path("b.txt"), names));
  EXPECT_EQ(platform::ListMatching(Path("missing"), "*"), Names{});
}

}  // namespace
