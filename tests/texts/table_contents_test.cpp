/*
 * Checks the filled table as a whole. It covers which numbers hold text and whether the English
 * and Swedish entries agree in form: UTF-8, accelerators, bars and trailing spaces. It also checks
 * that the filters list the same files and pins a few exact texts whose quoting, escaping or
 * trailing words matter to their users. The helpers take string_view, so they inspect the stored
 * strings without copying them.
 */
#include <set>
#include <string_view>

#include "filled_table.h"

namespace {

// Every number that holds a text; all others stay empty.
// clang-format off
const std::set<int> kFilledNumbers = {
    7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  17,  18,  19,  20,  21,  22,  23,  24,  25,
    26,  27,  28,  29,  30,  31,  32,  33,  34,  35,  36,  37,  38,  39,  40,  41,  42,  43,  44,
    45,  46,  47,  48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,  62,  63,  64,
    65,  66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  79,  80,  81,  86,  88,
    89,  90,  91,  92,  93,  94,  95,  96,  97,  98,  99,  100, 101, 102, 103, 108, 111, 112, 116,
    117, 118, 119, 120, 121, 122, 124, 125, 126, 128, 129, 130, 131, 132, 134, 135, 136, 137, 138,
    139, 141, 142, 143, 145, 146, 148, 149, 150, 151, 153, 154, 155, 156, 162, 163, 164, 165, 166,
    167, 168, 170, 171, 172, 173, 174, 175, 176, 177, 178, 179, 180, 181, 182, 183, 184, 186, 187,
    188, 189, 190, 196, 197, 198, 200, 201, 208, 209, 210, 211, 212, 213, 214, 215, 216, 217, 218,
    219, 220, 234, 235, 236, 237, 238, 239, 240, 241, 242, 243, 244, 245, 248, 260, 261, 262, 263,
    266, 267, 268, 269, 270, 271, 272, 273, 274, 275, 276, 277, 278, 279, 280, 281, 282, 283, 284,
    285, 286, 287, 288, 289, 290, 291, 292, 293, 294, 300, 301, 302, 303, 304, 305, 306, 307,
    320, 321, 322, 323, 324, 325, 326, 327, 328, 329, 330, 331, 332, 333, 334, 335, 336,
    340, 341, 342, 343, 344, 345, 346, 347, 348, 349, 350, 351, 352, 353, 354, 355, 356, 357,
    358, 359,
    360, 361, 362, 363, 364, 365, 366,
    375, 376, 380, 381, 382, 383, 384, 385, 386, 387, 388, 389, 394, 400, 401,
    497, 498, 499, 500,
    506, 507,
    494, 495, 496,
    504, 505,
    490, 491, 492, 493,
};
// clang-format on

// The Swedish row leaves the country line empty: the Swedish address has none.
constexpr int kCountryLine = 116;

// The size check comes first, so substr never starts before the text. An empty end always matches.
bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// For "All Files (*.*)|*.*" this gives "*.*". Without a bar it gives an empty view, which the
// filter test rejects.
std::string_view AfterFirstBar(std::string_view text) {
  const size_t bar = text.find('|');
  return bar == std::string_view::npos ? std::string_view() : text.substr(bar + 1);
}

bool IsUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    // The lead byte gives the sequence length: below 0x80 one byte, 110xxxxx two, 1110xxxx three,
    // 11110xxx four. Any other lead byte is rejected, including a stray 10xxxxxx.
    const size_t length = lead < 0x80           ? 1
                          : (lead >> 5) == 0x6  ? 2
                          : (lead >> 4) == 0xE  ? 3
                          : (lead >> 3) == 0x1E ? 4
                                                : 0;
    // A sequence cut off by the end of the text fails as well.
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      // Each byte after the lead must have the form 10xxxxxx.
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

using TableContents = FilledTable;

TEST_F(TableContents, ExactlyTheListedNumbersAreFilled) {
  for (int n = FirstText; n <= LastText; ++n) {
    // Only the English row is compared with the list; the next test ties the Swedish row to the
    // English one.
    EXPECT_EQ(!TextIn(0, n).empty(), kFilledNumbers.contains(n)) << "text " << n;
  }
}

TEST_F(TableContents, BothLanguagesHaveTheSameStructure) {
  for (int n = FirstText; n <= LastText; ++n) {
    SCOPED_TRACE("text " + std::to_string(n));
    const std::string& english = TextIn(0, n);
    const std::string& swedish = TextIn(1, n);
    EXPECT_TRUE(IsUtf8(english));
    EXPECT_TRUE(IsUtf8(swedish));
    // 116 is the one number filled in English but empty in Swedish, so the pairing checks skip it.
    if (n == kCountryLine) {
      EXPECT_FALSE(english.empty());
      EXPECT_TRUE(swedish.empty());
      continue;
    }
    EXPECT_EQ(english.empty(), swedish.empty());
    // An accelerator marks the letter after it; a lone "&" at the end would mark nothing.
    EXPECT_EQ(english.find('&') != std::string::npos, swedish.find('&') != std::string::npos);
    EXPECT_FALSE(EndsWith(english, "&"));
    EXPECT_FALSE(EndsWith(swedish, "&"));
    EXPECT_EQ(english.find('|') != std::string::npos, swedish.find('|') != std::string::npos);
    // A leading bar means an empty short text with only a long hint, as text 60 has.
    EXPECT_EQ(english.starts_with('|'), swedish.starts_with('|'));
    // Both languages must agree on trailing spaces, because a value is written right after such
    // texts.
    EXPECT_EQ(EndsWith(english, " "), EndsWith(swedish, " "));
    EXPECT_EQ(EndsWith(english, ": "), EndsWith(swedish, ": "));
  }
}

TEST_F(TableContents, FiltersShowTheSameFilesInBothLanguages) {
  // 38, 40 and 58 are file-dialog filters. The part after the bar is the pattern, and it must not
  // be translated.
  for (int n : {38, 40, 58}) {
    SCOPED_TRACE("text " + std::to_string(n));
    EXPECT_FALSE(AfterFirstBar(TextIn(0, n)).empty());
    EXPECT_EQ(AfterFirstBar(TextIn(0, n)), AfterFirstBar(TextIn(1, n)));
  }
  EXPECT_EQ(AfterFirstBar(TextIn(0, 38)), "*.*");
}

TEST_F(TableContents, UntranslatedTextsEqualTheEnglish) {
  EXPECT_EQ(TextIn(1, 132), "Return <CR>");
  // 220 is not translated, so both rows hold the same words.
  EXPECT_EQ(TextIn(1, 220), TextIn(0, 220));
  EXPECT_EQ(TextIn(0, 79), "Slivver");
  EXPECT_EQ(TextIn(1, 79), "Slivver");
}

TEST_F(TableContents, PauseIsQuotedWithPairsOfApostrophes) {
  EXPECT_EQ(TextIn(0, 20), "Choose ''pause'' if you will need to change disks");
  // The Swedish text must quote with two apostrophes and never with a double quote.
  EXPECT_EQ(TextIn(1, 20).find('"'), std::string::npos);
  EXPECT_NE(TextIn(1, 20).find("''paus''"), std::string::npos);
}

TEST_F(TableContents, BackslashOfTheBatchCommentIsSingle) {
  EXPECT_EQ(TextIn(0, 210), "(for example C:\\TEMP). Then run it and the restored");
  EXPECT_EQ(TextIn(1, 210), "(t.ex. på C:\\TEMP). Kör sedan filen och den återskapade");
}

TEST_F(TableContents, UnfilledNumbersStayEmptyBeforeAndAfterFilling) {
  // Clearing the table first checks these numbers both in an empty table and after a fresh fill.
  HelpText = {};
  for (int n : {82, 110, 199}) {
    EXPECT_TRUE(TextIn(0, n).empty()) << n;
    EXPECT_TRUE(TextIn(1, n).empty()) << n;
  }
  Help().FillTexts(kDefaultEnding);
  for (int n : {82, 110, 199}) {
    EXPECT_TRUE(TextIn(0, n).empty()) << n;
    EXPECT_TRUE(TextIn(1, n).empty()) << n;
  }
}

TEST_F(TableContents, AddedTextsLeadIntoWhatTheCallerAppends) {
  // A caller adds a name or value right after these texts, so their exact wording and trailing ":
  // " are fixed.
  EXPECT_EQ(TextIn(0, 239), "The medium is not erased, because it holds the big file: ");
  EXPECT_EQ(TextIn(0, 240), "This name can not be written into the self-uniting file: ");
  EXPECT_EQ(TextIn(0, 241), "Faulty setting");
  EXPECT_EQ(TextIn(0, 242), "The default value is used instead.");
  EXPECT_EQ(TextIn(0, 243), "Not a whole number: ");
  EXPECT_EQ(TextIn(0, 244),
            "The big file is not deleted, because it was changed or replaced during the "
            "splitting: ");
}

}  // namespace
