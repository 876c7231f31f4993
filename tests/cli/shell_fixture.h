#pragma once
#include <set>
#include <string>

#include "cli/cli_fixture.h"

// The subcommands run as processes: through CliTest::Run, or in a shell line (pipes) in the
// test's folder with the program as $S.
class ShellTest : public CliTest {
 protected:
  int Shell(const std::string& line) const;
  // Every name in the test's folder.
  std::set<std::string> Names() const;
  void RemoveNamesContaining(const std::string& text) const;
  // Every line of the text (standard error) begins with "slivver: ".
  static void ExpectEveryLineNamesTheProgram(const std::string& err);
};
