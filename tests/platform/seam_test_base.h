#pragma once
#include "platform/fault_seam.h"
#include "support/temp_dir.h"

// A temporary folder, and no fault of one test left armed for the next.
class PlatformTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    platform::seam::Reset();
  }
  void TearDown() override {
    platform::seam::Reset();
    TempDirTest::TearDown();
  }
};
