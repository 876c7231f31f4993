#include "batch/windows1252.h"

#include <gtest/gtest.h>

namespace {

TEST(Windows1252, ConvertsWhatTheCodePageHolds) {
  EXPECT_EQ(ToWindows1252("plain ASCII ~"), "plain ASCII ~");
  EXPECT_EQ(ToWindows1252("åäöÅÄÖ"), "\xE5\xE4\xF6\xC5\xC4\xD6");
  EXPECT_EQ(ToWindows1252("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ"),
            "\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E\x91\x92\x93\x94\x95\x96\x97"
            "\x98\x99\x9A\x9B\x9C\x9E\x9F");
  EXPECT_EQ(ToWindows1252("\xC2\xA0\xC3\xBF"), "\xA0\xFF");  // U+00A0 and U+00FF
}

TEST(Windows1252, RefusesWhatItDoesNot) {
  for (const char* text : {
           "\xC2\x81",          // U+0081, a byte the code page leaves empty
           "ł",                 // U+0142
           "日本",              // outside Latin
           "\xF0\x9F\x98\x80",  // beyond the basic plane
           "\xFF",              // never UTF-8
           "\xC3",              // cut short
           "\xC0\xAF",          // overlong '/'
           "\xED\xA0\x80",      // a surrogate
       }) {
    EXPECT_FALSE(FitsWindows1252(text)) << text;
  }
  EXPECT_EQ(ToWindows1252Lossy("a\xFF"
                               "b日c"),
            "a?b?c");
}

TEST(Windows1252, CountsCharactersAndLowersLetters) {
  EXPECT_EQ(CharacterCount("Självåterskapande"), 17);
  EXPECT_EQ(CharacterCount("a\xFF"), 2);
  EXPECT_EQ(LowerCaseText("Version ÅÄÖ ŠŒŽŸ ×"), "version åäö šœžÿ ×");
}

}  // namespace
