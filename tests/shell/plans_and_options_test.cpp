// The split subcommand's plans, its option values, the locale's language and the progress line.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/piece_plans.h"
#include "shell/progress_display.h"
#include "shell/shell_output.h"
#include "shell/split_options.h"
#include "texts/help.h"

namespace {

using Sizes = std::vector<int64_t>;

// Stands in for reading the file: copies count bytes starting at from out of text, and returns
// false for any range that starts before 0 or runs past the end, so a plan that reads outside the
// text fails.
ReadAt ReaderOf(const std::string& text) {
  return [text](int64_t from, int64_t count, unsigned char* into) {
    if (from < 0 || from + count > static_cast<int64_t>(text.size())) return false;
    std::memcpy(into, text.data() + from, static_cast<size_t>(count));
    return true;
  };
}

// Each plan starts with a 0 entry, then the piece sizes; the listed sizes are used in turn and the
// last one repeats. For 10 bytes in pieces of 3: 3, 3, 3, and the 1 byte left forms a shorter last
// piece.
TEST(PiecePlans, SizesInTurnThenTheLastAgain) {
  EXPECT_EQ(PlanBySizes(10, SizesInTurn({3})), (Sizes{0, 3, 3, 3, 1}));
  EXPECT_EQ(PlanBySizes(9, SizesInTurn({3})), (Sizes{0, 3, 3, 3}));
  // 2 + 5 + 4 = 11, then 4 twice more reaches 19, and the last of the 20 bytes is a piece of 1.
  EXPECT_EQ(PlanBySizes(20, SizesInTurn({2, 5, 4})), (Sizes{0, 2, 5, 4, 4, 4, 1}));
  // The listed sizes need not all be used.
  EXPECT_EQ(PlanBySizes(6, SizesInTurn({2, 5, 4})), (Sizes{0, 2, 4}));
  // No bytes give no pieces, only the leading 0.
  EXPECT_EQ(PlanBySizes(0, SizesInTurn({2})), (Sizes{0}));
  // 32736 one-byte pieces are accepted and 32737 are refused; the accepted plan has 32737 entries,
  // the leading 0 included.
  EXPECT_FALSE(PlanBySizes(32737, SizesInTurn({1})).has_value());
  EXPECT_EQ(PlanBySizes(32736, SizesInTurn({1}))->size(), 32737u);
}

// The share is total divided by count, rounded down, and the remainder goes to the last piece: 10
// / 3 = 3 rest 1, so 3, 3, 4.
TEST(PiecePlans, NumberGivesEqualSharesAndTheRestLast) {
  EXPECT_EQ(PlanByNumber(10, 3), (Sizes{0, 3, 3, 4}));
  EXPECT_EQ(PlanByNumber(9, 3), (Sizes{0, 3, 3, 3}));
  EXPECT_EQ(PlanByNumber(5, 1), (Sizes{0, 5}));
  EXPECT_EQ(PlanByNumber(3, 3), (Sizes{0, 1, 1, 1}));
  // Fewer bytes than pieces: pieces of one byte, then empty ones, as split -n writes them.
  EXPECT_EQ(PlanByNumber(2, 3), (Sizes{0, 1, 1, 0}));
  // 3 bytes into 5 pieces: one byte each for the first three, and the last two are empty.
  EXPECT_EQ(PlanByNumber(3, 5), (Sizes{0, 1, 1, 1, 0, 0}));
  EXPECT_EQ(PlanByNumber(0, 2), (Sizes{0, 0, 0}));
  // 32737 pieces are refused here too, whatever the byte count.
  EXPECT_FALSE(PlanByNumber(100000, 32737).has_value());
}

TEST(PiecePlans, CutEndsAfterTheLastChosenByteAndNeverGrows) {
  const std::string text = "ab\ncdefg\nhi\njklmnopq";  // 20 bytes
  // Pieces of at most 8 bytes, each cut after its last newline. From 0, "ab\ncdefg" has its last
  // newline at 2, so piece 3; from 3, "cdefg\nhi" has it at 8, so piece 6; from 9, "hi\njklmn"
  // gives 3; from 12 the 8 bytes left are the last piece: 3 + 6 + 3 + 8 = 20.
  const auto plan = PlanWithCut(20, SizesInTurn({8}), '\n', ReaderOf(text));
  ASSERT_TRUE(plan.has_value());
  // "ab\n" (3), then "cdefg\n" (6), then "hi\n" (3) ... each within 8 bytes.
  EXPECT_EQ(*plan, (Sizes{0, 3, 6, 3, 8}));
  // Cutting only shortens a piece, so none may pass the listed size.
  for (size_t j = 1; j < plan->size(); ++j) EXPECT_LE((*plan)[j], 8);
}

TEST(PiecePlans, CutLeavesPiecesWithoutTheByteAndTheLastPieceAlone) {
  // No newline in the first 4 bytes: the piece keeps its size. The last piece is not scanned.
  const std::string text = "abcdef\ngh\n";
  // "abcd" holds no newline, so 4; from 4, "ef\ng" has one at 6, so 3; the 3 bytes left end the
  // text and are kept whole.
  EXPECT_EQ(*PlanWithCut(10, SizesInTurn({4}), '\n', ReaderOf(text)), (Sizes{0, 4, 3, 3}));
  // The byte at the piece's start is not examined, as in the window's cut.
  EXPECT_EQ(*PlanWithCut(4, SizesInTurn({3}), 'x', ReaderOf("xabc")), (Sizes{0, 3, 1}));
  // A byte above 127.
  const std::string high =
      "ab\xE9"
      "cd\xE9"
      "ef";
  // 8 bytes in pieces of 5: "ab\xE9cd" is cut after the 0xE9 at index 2, giving 3, and the 5 bytes
  // left are the last piece. The byte is given as 233, so the cut shows that value matches the
  // text's byte.
  EXPECT_EQ(*PlanWithCut(8, SizesInTurn({5}), 0xE9, ReaderOf(high)), (Sizes{0, 3, 5}));
  // A reader that always fails makes the whole plan fail.
  EXPECT_FALSE(PlanWithCut(10, SizesInTurn({4}), '\n', [](int64_t, int64_t, unsigned char*) {
                 return false;
               }).has_value());
}

// One character stands for itself, even a digit ("7" is '7'), while "10" is decimal 10; backslash
// escapes and 0x hex are read too. Values above 255 ("256", "0x100", "1000") are refused.
TEST(SplitOptionValues, CutByteForms) {
  const std::map<std::string, int> cases = {
      {"x", 'x'},   {"\\n", '\n'}, {"\\t", '\t'}, {"\\0", 0},   {"\\\\", '\\'},
      {"0x0A", 10}, {"0xff", 255}, {"10", 10},    {"255", 255}, {"7", '7'},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(ParseCutByte(text), value) << text;
  for (const char* text : {"", "ab", "256", "0x100", "\\q", "0xg1", "1000"}) {
    EXPECT_FALSE(ParseCutByte(text).has_value()) << text;
  }
}

// The entries point into the strings' own buffers, so words must outlive argv and stay unchanged;
// the closing nullptr follows the argv convention and is not counted in argc.
std::vector<char*> Arguments(std::vector<std::string>& words) {
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return argv;
}

TEST(SplitOptionValues, LongOptionsShortenWhileUnambiguous) {
  Help().FillTexts(".Slivved_");
  // "2K" must read as 2048, so K is 1024 here; values come both after "=" and as the next word,
  // and options may stand between the two positional words.
  std::vector<std::string> words{"split", "--by=2K", "--out", "d", "big", "--cut=\\n", "name"};
  std::vector<char*> argv = Arguments(words);
  // argc is 7: the words without the closing nullptr.
  const SplitOptions options = ReadSplitOptions(static_cast<int>(words.size()), argv.data());
  EXPECT_EQ(options.usageError, "");
  EXPECT_EQ(options.bytes, 2048);
  EXPECT_EQ(options.outputDir, "d");
  EXPECT_EQ(options.file, "big");
  EXPECT_EQ(options.name, "name");
  EXPECT_EQ(options.cutAfter, '\n');

  // --c is --checksums or --cut-after: refused.
  std::vector<std::string> ambiguous{"split", "--c", "big"};
  std::vector<char*> argv2 = Arguments(ambiguous);
  EXPECT_NE(ReadSplitOptions(3, argv2.data()).usageError, "");
  // Two ways of sizing at once.
  std::vector<std::string> twoWays{"split", "-b", "1K", "-n", "3", "big"};
  std::vector<char*> argv3 = Arguments(twoWays);
  EXPECT_NE(ReadSplitOptions(6, argv3.data()).usageError, "");
}

// Guards against LANGUAGE overriding the C locale, which gettext never lets it do.
TEST(Locale, SwedishForSvElseEnglishAsGettextChooses) {
  // Each row is a set of environment variables and the language expected from them: 0 English, 1
  // Swedish.
  const struct {
    const char* name;
    std::map<std::string, std::string> values;
    int language;
  } rows[] = {
      {"nothing set", {}, 0},
      {"LANG", {{"LANG", "sv_SE.UTF-8"}}, 1},
      {"LC_ALL before LANG", {{"LANG", "sv_SE.UTF-8"}, {"LC_ALL", "en_US.UTF-8"}}, 0},
      {"LC_MESSAGES before LANG", {{"LANG", "sv_SE.UTF-8"}, {"LC_MESSAGES", "C"}}, 0},
      {"empty LC_ALL is unset", {{"LC_ALL", ""}, {"LC_MESSAGES", "sv_FI"}}, 1},
      {"empty LANGUAGE is unset", {{"LANGUAGE", ""}, {"LC_MESSAGES", "sv_FI"}}, 1},
      {"other language", {{"LANG", "de_DE"}}, 0},
      {"C ignores LANGUAGE", {{"LANG", "C"}, {"LANGUAGE", "sv"}}, 0},
      {"LC_ALL=C ignores LANGUAGE", {{"LC_ALL", "C"}, {"LANGUAGE", "sv:en"}}, 0},
      {"POSIX ignores LANGUAGE", {{"LC_ALL", "POSIX"}, {"LANGUAGE", "sv"}}, 0},
      {"no locale is C", {{"LANGUAGE", "sv"}}, 0},
      {"LC_MESSAGES=C ignores LANGUAGE",
       {{"LC_MESSAGES", "C"}, {"LANG", "sv_SE"}, {"LANGUAGE", "sv"}},
       0},
      {"C.UTF-8 is no C locale", {{"LANG", "C.UTF-8"}, {"LANGUAGE", "sv"}}, 1},
      {"LANGUAGE before the locale", {{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "sv_SE:en"}}, 1},
      {"LANGUAGE English", {{"LANG", "sv_SE.UTF-8"}, {"LANGUAGE", "en_GB:sv"}}, 0},
      {"LANGUAGE skips what is missing", {{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "de:sv"}}, 1},
      {"LANGUAGE without ours", {{"LANG", "sv_SE.UTF-8"}, {"LANGUAGE", "de"}}, 0},
  };
  for (const auto& row : rows) {
    // The lambda stands for getenv: a name missing from the row's map reads as nullptr, that is
    // unset. The pointers it returns live as long as the row.
    const int language = LanguageOfLocale([&values = row.values](const char* name) -> const char* {
      const auto found = values.find(name);
      return found == values.end() ? nullptr : found->second.c_str();
    });
    EXPECT_EQ(language, row.language) << row.name;
  }
}

// Guards against sizes in powers of 1024 named as powers of 1000 (kB, MB).
TEST(ProgressLine, FrameShowsShareBytesPieceSpeedAndTimeLeftInBinaryUnits) {
  // Rows: language, bytes done, total bytes (0 when unknown), piece, pieces (0 when unknown),
  // seconds run, and the expected frame.
  const struct {
    int language;
    int64_t done, total, piece, pieces;
    double seconds;
    const char* frame;
  } rows[] = {
      {0, int64_t{3} << 20, int64_t{12} << 20, 2, 4, 2.0,
       "25% \u00B7 3.0 MiB / 12.0 MiB \u00B7 Piece 2 of 4 \u00B7 1.5 MiB/s \u00B7 0:06 left"},
      // Too early for a speed; from standard input neither the total nor the count is known.
      {0, 512, 2048, 1, 2, 0.5, "25% \u00B7 512 B / 2.0 KiB \u00B7 Piece 1 of 2"},
      {0, 1536, 0, 3, 0, 0.2, "1.5 KiB \u00B7 Piece 3 of ?"},
      {0, int64_t{5} << 30, int64_t{3} << 40, 1, 0, 0.2,
       "0% \u00B7 5.0 GiB / 3.0 TiB \u00B7 Piece 1 of ?"},
      // 1,000,000 bytes are not 1.0 of anything binary.
      {0, 1000000, 0, 0, 0, 0.2, "976.6 KiB"},
      {1, int64_t{3} << 20, int64_t{12} << 20, 2, 4, 2.0,
       "25% \u00B7 3,0 MiB / 12,0 MiB \u00B7 Del 2 av 4 \u00B7 1,5 MiB/s \u00B7 0:06 kvar"},
  };
  // First row: 3 MiB of 12 MiB is 25%, 3 MiB in 2 s is 1.5 MiB/s, and the 9 MiB left take 6 s,
  // shown as 0:06. 5 GiB of 3 TiB is under 1% and shows 0%; 1000000 / 1024 = 976.56, shown as
  // 976.6 KiB.
  for (const auto& row : rows) {
    CurrentLanguage = row.language;
    // The texts are filled again after each change of CurrentLanguage, so they are read in the
    // row's language.
    Help().FillTexts(".Slivved_");
    EXPECT_EQ(ProgressDisplay::Frame(row.done, row.total, row.piece, row.pieces, row.seconds),
              row.frame);
  }
  // CurrentLanguage is global; setting it back keeps later tests in English.
  CurrentLanguage = 0;
}

TEST(ProgressLine, DrawsAtMostTenTimesASecondAndEndsWithTheSummary) {
  double now = 0;
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  // The clock is the lambda reading now, so the test moves time by assignment and no real time
  // passes.
  ProgressDisplay display(true, out, [&now] { return now; });
  display.Start(1000, 2);
  // 100 of 1000 bytes at time 0 is drawn as 10%. At 0.05 s, under a tenth of a second later, 20%
  // is skipped; at 0.15 s, 60% is drawn.
  display.Update(100, 1);
  now = 0.05;
  display.Update(200, 1);  // too soon: not drawn
  now = 0.15;
  display.Update(600, 2);
  display.Finish("done");
  // Rewinds to read back everything the display wrote to the file.
  std::rewind(out);
  std::string text;
  for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
  std::fclose(out);
  EXPECT_NE(text.find("10%"), std::string::npos);
  EXPECT_EQ(text.find("20%"), std::string::npos);
  EXPECT_NE(text.find("60%"), std::string::npos);
  // Finish writes its text last, followed by a newline.
  EXPECT_EQ(text.substr(text.size() - 5), "done\n");
}

}  // namespace
