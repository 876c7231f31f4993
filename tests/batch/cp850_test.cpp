#include "batch/cp850.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

TEST(Cp850, ConvertsWhatTheCodePageHolds) {
  EXPECT_EQ(ToCp850("plain ASCII ~"), "plain ASCII ~");
  // The Swedish letters sit where code page 437 has them too.
  EXPECT_EQ(ToCp850("åäöÅÄÖéü"), "\x86\x84\x94\x8F\x8E\x99\x82\x81");
  EXPECT_EQ(ToCp850("øØ½ÑßÿƒıÆæ"), "\x9B\x9D\xAB\xA5\xE1\x98\x9F\xD5\x92\x91");
  EXPECT_EQ(ToCp850("\xC2\xA0"), "\xFF");  // U+00A0
}

// The table against the C library's own conversion, byte by byte.
TEST(Cp850, EveryUpperByteMatchesIconv) {
  const iconv_t toUtf8 = iconv_open("UTF-8", "CP850");
  ASSERT_NE(toUtf8, reinterpret_cast<iconv_t>(-1)) << "iconv has no CP850";
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    char in = static_cast<char>(byte);
    char out[8] = {};
    char* inPtr = &in;
    char* outPtr = out;
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    ASSERT_NE(iconv(toUtf8, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<size_t>(-1)) << byte;
    const std::string utf8(out, sizeof out - outLeft);
    EXPECT_EQ(ToCp850(utf8), std::string(1, static_cast<char>(byte))) << std::hex << byte;
  }
  iconv_close(toUtf8);
}

TEST(Cp850, RefusesWhatItDoesNot) {
  for (const char* text : {
           "€",                 // in Windows-1252, not in code page 850
           "Œ",                 // the same
           "ł",                 // U+0142
           "日本",              // outside Latin
           "\xF0\x9F\x98\x80",  // beyond the basic plane
           "\xFF",              // never UTF-8
           "\xC3",              // cut short
           "\xC0\xAF",          // overlong '/'
           "\xED\xA0\x80",      // a surrogate
       }) {
    EXPECT_FALSE(FitsCp850(text)) << text;
  }
  EXPECT_EQ(ToCp850Lossy("a\xFF"
                         "b日c€"),
            "a?b?c?");
}

TEST(Cp850, CountsCharactersAndLowersLetters) {
  EXPECT_EQ(CharacterCount("Självåterskapande"), 17);
  EXPECT_EQ(CharacterCount("a\xFF"), 2);
  EXPECT_EQ(LowerCaseText("Version ÅÄÖ ŠŒŽŸ ×"), "version åäö šœžÿ ×");
}

}  // namespace
