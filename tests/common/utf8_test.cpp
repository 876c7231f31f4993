/*
 * Checks that NextCodePoint decodes one UTF-8 code point at index i and moves i past it. For any
 * invalid sequence it returns nullopt and moves i by exactly one byte, so a caller can try again
 * at the next byte. The second test encodes values with AppendUtf8 and decodes them again, at each
 * boundary between encoded lengths.
 */
#include "common/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::optional<char32_t> first;  // what the first call gives
  size_t next;                    // where it leaves i
};

// All invalid rows expect next == 1: overlong forms, a surrogate, values above U+10FFFF, lead byte
// F5, a stray continuation byte, a cut-off sequence and a lead byte followed by a non-continuation
// byte.
const DecodeCase kDecodeCases[] = {
    {"ascii", "A", U'A', 1},
    {"two_bytes", "\xC3\xA5", U'\u00E5', 2},
    {"three_bytes", "\xE2\x82\xAC", U'\u20AC', 3},
    {"four_bytes", "\xF0\x9F\x98\x80", U'\U0001F600', 4},
    {"highest", "\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4},
    {"overlong_two", "\xC0\x80", std::nullopt, 1},
    {"overlong_three", "\xE0\x80\xAF", std::nullopt, 1},
    {"surrogate", "\xED\xA0\x80", std::nullopt, 1},
    {"beyond_10FFFF", "\xF4\x90\x80\x80", std::nullopt, 1},
    {"lead_F5", "\xF5\x80\x80\x80", std::nullopt, 1},
    {"stray_continuation", "\x80\x41", std::nullopt, 1},
    {"cut_short", "\xE2\x82", std::nullopt, 1},
    {"continuation_missing", "\xC3\x41", std::nullopt, 1},
};

class Utf8Decode : public testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decode, GivesTheCodePointOrMovesOneByte) {
  const DecodeCase& c = GetParam();
  size_t i = 0;
  EXPECT_EQ(NextCodePoint(c.bytes, i), c.first);
  EXPECT_EQ(i, c.next);
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf8Decode, testing::ValuesIn(kDecodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8, EncodingAndDecodingKeepEveryLength) {
  // The values sit on each side of every length change: 0x7F and 0x80 (1 to 2 bytes), 0x7FF and
  // 0x800 (2 to 3), then 0x10000 (4 bytes) and the highest code point. U'\0' checks that a NUL
  // byte decodes as a character.
  for (const char32_t c :
       {U'\0', U'\x7F', U'\x80', U'\u07FF', U'\u0800', U'\uFFFD', U'\U00010000', U'\U0010FFFF'}) {
    std::string bytes;
    AppendUtf8(bytes, c);
    size_t i = 0;
    EXPECT_EQ(NextCodePoint(bytes, i), c) << static_cast<uint32_t>(c);
    // i must end exactly at the end of the encoding, so a single call consumes the whole sequence
    // and nothing more.
    EXPECT_EQ(i, bytes.size());
  }
}

}  // namespace
