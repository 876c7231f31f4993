// slivver split run as a process: where NAME puts the pieces, a piece that would be FILE
// itself, and more pieces than bytes, each against what GNU split does.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"
#include "cli/shell_fixture.h"

namespace fs = std::filesystem;

namespace {

class SplitNames : public ShellTest {
 protected:
  // Every path below the test's folder, relative to it.
  std::set<std::string> AllBelow() const {
    std::set<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(Dir())) {
      paths.insert(fs::relative(entry.path(), Dir()).string());
    }
    return paths;
  }
  // Every file below the test's folder whose name holds the text, removed.
  void RemoveBelow(const std::string& text) const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(Dir())) {
      if (entry.path().filename().string().find(text) != std::string::npos) {
        found.push_back(entry.path());
      }
    }
    for (const fs::path& path : found) fs::remove(path);
  }
};

// Guards against an absolute NAME glued onto FILE's folder ("/in//data/out/x") and a NAME
// with a folder read from FILE's folder for a file but from the working folder for a pipe.
TEST_F(SplitNames, NameIsTakenFromTheWorkingFolderLikeGnuSplitsPrefixFromAFileAndAPipe) {
  for (const char* folder : {"in", "sub", "out", "abs"}) fs::create_directory(Path(folder));
  WriteRandomFile("in/big.bin", 3000);
  const std::string absolute = Path("abs") + "/copy";
  const struct {
    std::string name;       // empty: none
    std::string outputDir;  // empty: none
    std::string base;       // where the pieces are, below the test's folder; empty: refused
    bool gnu;               // GNU split takes NAME as its PREFIX the same way
  } rows[] = {
      {"", "", "in/big.bin", false},      {"copy", "", "copy", true},
      {"sub/copy", "", "sub/copy", true}, {"./sub/../sub/copy", "", "sub/copy", true},
      {absolute, "", "abs/copy", true},   {"", "out", "out/big.bin", false},
      {"copy", "out", "out/copy", false}, {"sub/copy", "out", "", false},
      {absolute, "out", "", false},
  };
  for (const bool piped : {false, true}) {
    for (const auto& row : rows) {
      if (piped && row.name.empty()) continue;  // standard input needs a NAME
      SCOPED_TRACE((piped ? "- " : "in/big.bin ") + row.name + " -o " + row.outputDir);
      std::vector<std::string> parameters{"split", "-q", "-b", "1K"};
      if (!row.outputDir.empty()) parameters.insert(parameters.end(), {"-o", row.outputDir});
      parameters.push_back(piped ? "-" : "in/big.bin");
      if (!row.name.empty()) parameters.push_back(row.name);
      const std::set<std::string> before = AllBelow();
      const ProgramRun run = piped
                                 ? Run(parameters, {"sh", "-c", "exec \"$0\" \"$@\" < in/big.bin"})
                                 : Run(parameters);
      if (row.base.empty()) {
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find("--output-dir"), std::string::npos) << run.err;
        ExpectEveryLineNamesTheProgram(run.err);
        EXPECT_EQ(AllBelow(), before);
        continue;
      }
      EXPECT_EQ(run.exitCode, 0) << run.err;
      ExpectPiecesLikeGnuSplit(Path("in/big.bin"), Path(row.base), 1024);
      if (row.gnu) {
        ASSERT_EQ(Shell("split -b 1K in/big.bin '" + row.name + ".gnu.'"), 0);
        EXPECT_TRUE(fs::equivalent(fs::path(Path(row.base + ".Slivved_1")).parent_path(),
                                   fs::path(Path(row.base + ".gnu.aa")).parent_path()));
      }
      RemoveBelow(".Slivved_");
      RemoveBelow(".gnu.");
    }
  }
}

// Guards against "Possible invalid path!" where the piece to be written is FILE itself.
TEST_F(SplitNames, APieceThatIsTheFileBeingSplitIsRefusedByItsPathBeforeAnythingIsWritten) {
  WriteFile("x.Slivved_1", std::string(3000, 'x'));
  WriteRandomFile("data.bin", 3000);
  fs::create_hard_link(Path("data.bin"), Path("y.Slivved_2"));
  const struct {
    std::vector<std::string> parameters;
    std::string piece;
  } rows[] = {
      {{"split", "-f", "-b", "1K", "x.Slivved_1", "x"}, "x.Slivved_1"},
      {{"split", "-b", "1K", "x.Slivved_1", "x"}, "x.Slivved_1"},
      {{"split", "-f", "-b", "1K", "data.bin", "y"}, "y.Slivved_2"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.parameters[1] + " " + row.parameters[row.parameters.size() - 2]);
    const std::set<std::string> before = Names();
    const ProgramRun run = Run(row.parameters);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "slivver: " + Path(row.piece) +
                           ": would overwrite the file being split; nothing was written\n");
    EXPECT_EQ(Names(), before);
    EXPECT_EQ(ReadWholeFile(Path("x.Slivved_1")), std::string(3000, 'x'));
    EXPECT_EQ(fs::file_size(Path("y.Slivved_2")), 3000u);
  }
}

// Guards against refusing -n N for a file of fewer than N bytes, which GNU split cuts.
TEST_F(SplitNames, MorePiecesThanBytesAreCutAsGnuSplitNCutsThem) {
  for (const auto& [bytes, number] : {std::pair{"ab", 3}, {"abcdefg", 9}, {"abc", 3}}) {
    SCOPED_TRACE(std::string(bytes) + " in " + std::to_string(number));
    WriteFile("small.bin", bytes);
    const ProgramRun run = Run({"split", "-n", std::to_string(number), "small.bin"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(Shell("split -a 1 -n " + std::to_string(number) + " small.bin gnu."), 0);
    for (int j = 1; j <= number; ++j) {
      const std::string gnu = std::string("gnu.") + static_cast<char>('a' + j - 1);
      EXPECT_TRUE(FilesEqual(Path("small.bin.Slivved_" + std::to_string(j)), Path(gnu))) << j;
    }
    EXPECT_FALSE(fs::exists(Path("small.bin.Slivved_" + std::to_string(number + 1))));
    // The empty pieces are part of the series: it restores and verifies whole.
    const ProgramRun verify = Run({"verify", "-q", "small.bin.Slivved_1"});
    EXPECT_EQ(verify.exitCode, 0) << verify.err;
    const ProgramRun join = Run({"join", "-q", "small.bin.Slivved_1", "restored.bin"});
    EXPECT_EQ(join.exitCode, 0) << join.err;
    EXPECT_EQ(ReadWholeFile(Path("restored.bin")), bytes);
    RemoveNamesContaining("small.bin");
    RemoveNamesContaining("gnu.");
    RemoveNamesContaining("restored.bin");
  }
}

}  // namespace
