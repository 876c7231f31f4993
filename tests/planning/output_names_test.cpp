/*
 * Checks ClaimOutputPath, which records each output path in an OutputNames set and returns the
 * source that claimed it first, or nothing on a first claim. Paths through a folder link or ..
 * resolve to the same output. Names are compared with case kept, and a missing folder never
 * collides.
 */
#include "planning/output_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace {

class OutputNamesTest : public TempDirTest {};

TEST_F(OutputNamesTest, AnOutputIsKnownByItsFolderAndNameNotByItsPath) {
  std::filesystem::create_directories(Path("pieces/sub"));
  std::filesystem::create_directory_symlink(Path("pieces"), Path("link"));
  struct Case {
    const char* name;
    std::string second;
    bool collides;
  };
  const Case cases[] = {
      {"the same path", Path("pieces/F.bin"), true},
      {"through a link to the folder", Path("link/F.bin"), true},
      {"through a dot-dot", Path("pieces/sub/../F.bin"), true},
      {"another name in the folder", Path("pieces/G.bin"), false},
      {"a name that differs in case only", Path("pieces/f.bin"), false},
      {"the same name in another folder", Path("pieces/sub/F.bin"), false},
      {"a folder that does not exist", Path("none/F.bin"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh set per case keeps each pair of claims apart.
    OutputNames outputs;
    EXPECT_FALSE(ClaimOutputPath(outputs, Path("pieces/F.bin"), "first"));
    const std::optional<std::string> earlier = ClaimOutputPath(outputs, c.second, "second");
    EXPECT_EQ(earlier.value_or("none"), c.collides ? "first" : "none");
  }
}

TEST_F(OutputNamesTest, EachOutputIsClaimedOnceAndKeepsItsFirstSource) {
  std::filesystem::create_directory(Path("out"));
  OutputNames outputs;
  EXPECT_FALSE(ClaimOutputPath(outputs, Path("out/A"), "a/A"));
  EXPECT_FALSE(ClaimOutputPath(outputs, Path("out/B"), "b/B"));
  // Later claims still report a/A, the first source, not the one before them.
  EXPECT_EQ(ClaimOutputPath(outputs, Path("out/A"), "c/A"), "a/A");
  EXPECT_EQ(ClaimOutputPath(outputs, Path("out/A"), "d/A"), "a/A");
}

}  // namespace
