#pragma once
#include <gtest/gtest.h>

#include "texts/help.h"

inline const std::string kDefaultEnding = ".Slivved_";

// Starts every test from the state of a fresh program: an empty table, English, then the
// fill that start-up does with the default ending.
class FilledTable : public testing::Test {
 protected:
  void SetUp() override {
    saved_language_ = CurrentLanguage;
    CurrentLanguage = 0;
    HelpText = {};
    Help().FillTexts(kDefaultEnding);
  }
  void TearDown() override { CurrentLanguage = saved_language_; }

 private:
  int32_t saved_language_ = 0;
};
