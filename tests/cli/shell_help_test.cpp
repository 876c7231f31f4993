// What the subcommands print as GNU's tools do: help that fits a terminal of 80 columns in
// both languages, write errors on standard output, the locale's language, and error lines.
#include <clocale>
#include <cwchar>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"
#include "cli/shell_fixture.h"
#include "common/utf8.h"

namespace {

// The columns a line takes on a terminal (wide characters count twice).
int DisplayColumns(const std::string& line) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  int columns = 0;
  for (size_t i = 0; i < line.size();) {
    const std::optional<char32_t> c = NextCodePoint(line, i);
    const int width = c ? wcwidth(static_cast<wchar_t>(*c)) : -1;
    columns += width < 0 ? 1 : width;
  }
  return columns;
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// The environment of a locale, with every other locale variable removed.
std::vector<std::string> Locale(const std::vector<std::string>& settings) {
  std::vector<std::string> launcher{"env", "-u",   "LC_ALL", "-u",      "LC_MESSAGES",
                                    "-u",  "LANG", "-u",     "LANGUAGE"};
  launcher.insert(launcher.end(), settings.begin(), settings.end());
  return launcher;
}

// Guards against help lines wider than a terminal (93 columns), in either language, and
// against examples that the manual page, which sets them 14 columns in, would push past 80.
TEST_F(ShellTest, EveryHelpTextFitsEightyColumnsInBothLanguages) {
  const std::vector<std::vector<std::string>> helps{{"--help"},
                                                    {"split", "--help"},
                                                    {"join", "--help"},
                                                    {"verify", "--help"},
                                                    {"repair", "--help"}};
  for (const char* lang : {"LANG=en_US.UTF-8", "LANG=sv_SE.UTF-8"}) {
    for (const auto& help : helps) {
      SCOPED_TRACE(std::string(lang) + " " + help.front());
      const ProgramRun run = Run(help, Locale({lang}));
      ASSERT_EQ(run.exitCode, 0) << run.err;
      if (help.size() > 1 && std::string(lang) == "LANG=sv_SE.UTF-8") {
        EXPECT_EQ(run.out.rfind("Användning: slivver " + help.front(), 0), 0u) << run.out;
      }
      bool examples = false;
      for (const std::string& line : LinesOf(run.out)) {
        EXPECT_LE(DisplayColumns(line), 80) << line;
        if (examples && !line.empty()) {
          EXPECT_LE(DisplayColumns(line) - 2 + 14, 80) << line;
        }
        examples = line == "Examples:" || (examples && !line.empty());
      }
    }
  }
}

// Guards against help, version and the preset list reporting success though nothing of them
// was written, where GNU's tools fail with a message.
TEST_F(ShellTest, HelpVersionAndPresetListIntoAFullDeviceFailWithAMessage) {
  const std::vector<std::vector<std::string>> requests{{"--help"},
                                                       {"--version"},
                                                       {"split", "--help"},
                                                       {"split", "--vers"},
                                                       {"split", "--preset=list"},
                                                       {"join", "--help"},
                                                       {"verify", "--help"},
                                                       {"repair", "--version"}};
  for (const auto& request : requests) {
    SCOPED_TRACE(request.front() + " " + request.back());
    const ProgramRun run = Run(request, {"sh", "-c", "exec \"$0\" \"$@\" > /dev/full"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "slivver: -: No space left on device\n");
  }
}

// Guards against LANGUAGE choosing Swedish in the C locale, where gettext ignores it.
TEST_F(ShellTest, MessagesFollowTheLocaleAsGettextReadsIt) {
  WriteRandomFile("big.bin", 5000);
  const struct {
    std::vector<std::string> settings;
    bool swedish;
  } rows[] = {
      {{"LANG=C", "LANGUAGE=sv"}, false},
      {{"LC_ALL=POSIX", "LANG=sv_SE.UTF-8", "LANGUAGE=sv"}, false},
      {{"LANGUAGE=sv"}, false},
      {{"LANG=C.UTF-8", "LANGUAGE=sv"}, true},
      {{"LANG=en_US.UTF-8", "LANGUAGE=de:sv"}, true},
      {{"LC_MESSAGES=sv_SE.UTF-8", "LANG=en_US.UTF-8"}, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.settings.front() + " " + row.settings.back());
    const ProgramRun run = Run({"split", "-b", "10Q", "big.bin"}, Locale(row.settings));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(
        run.err.find(row.swedish ? "Prova 'slivver split --help'." : "Try 'slivver split --help'."),
        run.err.find('\n') + 1 + 9)
        << run.err;
    ExpectEveryLineNamesTheProgram(run.err);
  }
}

}  // namespace
