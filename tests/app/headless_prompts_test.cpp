// What a run that nobody watches writes to standard error.
#include "app/headless_prompts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(WithProgramPrefix, EveryLineStartsWithTheProgramsName) {
  struct Case {
    const char* name;
    std::string text;
    std::string written;
  };
  const Case cases[] = {
      {"one line", "done", "slivver: done\n"},
      {"two lines", "first\nsecond", "slivver: first\nslivver: second\n"},
      {"an empty line between", "a\n\nb", "slivver: a\nslivver: \nslivver: b\n"},
      {"a line break at the end", "a\n", "slivver: a\n"},
      {"nothing", "", "slivver: \n"},
  };
  for (const Case& c : cases) EXPECT_EQ(WithProgramPrefix(c.text), c.written) << c.name;
}

// Guards: the second line of a message box's text reached standard error without the mark.
TEST(HeadlessPrompts, AQuestionOfTwoLinesIsMarkedOnBoth) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  HeadlessPrompts prompts(out);
  EXPECT_EQ(prompts.MessageBox("Piece 3 is missing.\nRestore the rest?", "Slivver", Buttons::YesNo,
                               Icon::Question),
            Answer::No);
  std::rewind(out);
  char buffer[256] = {};
  const size_t got = std::fread(buffer, 1, sizeof buffer - 1, out);
  std::fclose(out);
  EXPECT_EQ(std::string(buffer, got),
            "slivver: question: Slivver: Piece 3 is missing.\n"
            "slivver: Restore the rest? [answered No]\n");
}

}  // namespace
