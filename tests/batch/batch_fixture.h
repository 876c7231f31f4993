#pragma once
// A fresh folder for the self-uniting file's tests, the texts filled for the default ending
// and in English; the language and the fault seam are put back afterwards.
#include "platform/fault_seam.h"
#include "support/temp_dir.h"
#include "texts/help.h"

class BatchTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    Help().FillTexts(".Slivved_");
    CurrentLanguage = 0;
  }
  void TearDown() override {
    CurrentLanguage = 0;
    platform::seam::Reset();
    TempDirTest::TearDown();
  }
};
