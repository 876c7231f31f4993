/*
 * Checks RemoveAmpersand on edge cases. Only the first & is dropped, and a trailing or lone &
 * leaves the rest of the text or nothing. Empty input stays empty. The byte after the & is kept
 * even when it starts a multi-byte letter.
 */
#include <gtest/gtest.h>

#include "texts/help.h"

namespace {

struct AmpersandCase {
  const char* name;
  const char* text;
  const char* result;
};

const AmpersandCase kCases[] = {
    {"inside_a_word", "A&ldrig", "Aldrig"},
    {"inside_a_sentence", "Find a &place for the smaller files",
     "Find a place for the smaller files"},
    {"none", "Reading...", "Reading..."},
    {"only_the_first_goes", "&a&b", "a&b"},
    {"at_the_end", "Save&", "Save"},
    {"alone", "&", ""},
    {"empty", "", ""},
    {"before_a_non_ascii_letter", "&Återskapa", "Återskapa"},
};

class RemoveAmpersandCase : public testing::TestWithParam<AmpersandCase> {};

TEST_P(RemoveAmpersandCase, DropsTheFirstAmpersandOnly) {
  EXPECT_EQ(RemoveAmpersand(GetParam().text), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Texts, RemoveAmpersandCase, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
