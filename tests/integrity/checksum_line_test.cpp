/*
 * Tests the single-line GNU checksum form: each table row must be written exactly as given and
 * parsed back to the same digest and name, and further cases check that upper-case hex and the
 * binary star are read while malformed lines are refused. A name holding a backslash, line feed or
 * carriage return gets a backslash before the digest, with those characters written as a doubled
 * backslash, backslash-n and backslash-r.
 */
#include "integrity/checksum_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kHex = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

struct LineCase {
  const char* name;
  std::string fileName;
  std::string line;
};

const LineCase kLines[] = {
    {"plain", "movie.avi.Slivved_1", kHex + "  movie.avi.Slivved_1"},
    {"blanks_and_quotes", " it's \"x\"  y ", kHex + "   it's \"x\"  y "},
    {"utf8", "f\xC3\xA5gel.Slivved_2", kHex + "  f\xC3\xA5gel.Slivved_2"},
    {"star_first", "*x", kHex + "  *x"},
    {"backslash", "a\\b", "\\" + kHex + "  a\\\\b"},
    {"line_feed", "a\nb", "\\" + kHex + "  a\\nb"},
    {"carriage_return", "a\rb", "\\" + kHex + "  a\\rb"},
    {"all_three", "\\n\n\r", "\\" + kHex + "  \\\\n\\n\\r"},
};

class ChecksumLineTable : public testing::TestWithParam<LineCase> {};

TEST_P(ChecksumLineTable, WritesGnuFormAndReadsItBack) {
  EXPECT_EQ(ChecksumLine(kHex, GetParam().fileName), GetParam().line);
  const auto entry = ParseChecksumLine(GetParam().line);
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->sha256, kHex);
  EXPECT_EQ(entry->name, GetParam().fileName);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChecksumLineTable, testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChecksumLine, ReadsWhatSha256sumAlsoAccepts) {
  std::string upper = kHex;
  for (char& c : upper) c = static_cast<char>(toupper(c));
  const auto entry = ParseChecksumLine(upper + " *x");  // binary mark
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->sha256, kHex);
  EXPECT_EQ(entry->name, "x");
}

TEST(ChecksumLine, RefusesMalformedLines) {
  for (const std::string& line : {
           std::string(),
           kHex,                          // no name
           kHex + "  ",                   // empty name
           kHex + " x",                   // one blank
           kHex.substr(1) + "  x",        // 63 digits
           kHex + "0  x",                 // 65 digits
           "g" + kHex.substr(1) + "  x",  // not hex
           "\\" + kHex + "  a\\tb",       // unknown escape
           "\\" + kHex + "  ab\\",        // escape cut off
       }) {
    EXPECT_FALSE(ParseChecksumLine(line).has_value()) << line;
  }
}

}  // namespace
