/*
 * Helpers for ShellTest: shell lines run in the test's folder with the program in $S, folder
 * listings, removal by name fragment, and a check of each standard-error line.
 */
#include "cli/shell_fixture.h"

#include <filesystem>

namespace fs = std::filesystem;

int ShellTest::Shell(const std::string& line) const {
  return RunShell("cd '" + Dir() + "' && S='" SLIVVER_PROGRAM "' && " + line);
}

std::set<std::string> ShellTest::Names() const {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(Dir())) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

void ShellTest::RemoveNamesContaining(const std::string& text) const {
  for (const std::string& name : NamesContaining(text)) fs::remove(Path(name));
}

void ShellTest::ExpectEveryLineNamesTheProgram(const std::string& err) {
  EXPECT_FALSE(err.empty());
  // A trailing newline ends the loop with start equal to size, so no empty last line is checked.
  for (size_t start = 0; start < err.size();) {
    EXPECT_EQ(err.compare(start, 9, "slivver: "), 0) << err;
    const size_t end = err.find('\n', start);
    if (end == std::string::npos) break;
    start = end + 1;
  }
}
