// The "no space after N bytes" fault: File::Write and the kernel copy share its budget.
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "platform/fault_seam.h"
#include "platform/files.h"
#include "platform/media.h"
#include "seam_test_base.h"
#include "support/loop_mount.h"
#include "support/temp_dir.h"

namespace {

class SpaceFault : public PlatformTest, public testing::WithParamInterface<int> {};

TEST_P(SpaceFault, WriteMovesWhatFitsAndReportsTheShortCount) {
  const int code = GetParam();
  platform::seam::FailWritesAfter(10, code);
  platform::File out = platform::File::CreateReplacing(Path("out"));
  const std::string bytes(25, 'x');
  platform::Error error;
  EXPECT_EQ(out.Write(bytes.data(), 6, &error), 6);
  EXPECT_EQ(error.code, 0);
  EXPECT_EQ(out.Write(bytes.data(), 25, &error), 4);
  EXPECT_EQ(error.code, code);
  EXPECT_EQ(error.message, std::strerror(code));
  // Nothing more fits; the file holds exactly what was accepted.
  platform::Error again;
  EXPECT_EQ(out.Write(bytes.data(), 1, &again), -1);
  EXPECT_EQ(again.code, code);
  out.Close();
  EXPECT_EQ(platform::FileSize(Path("out")), 10);
}

TEST_P(SpaceFault, KernelCopyCountsAgainstTheSameBudget) {
  const int code = GetParam();
  WriteFile("in", std::string(100, 'y'));
  platform::File in = platform::File::OpenRead(Path("in"));
  platform::File out = platform::File::CreateReplacing(Path("out"));
  platform::seam::FailWritesAfter(50, code);
  // A copy within the budget may go through the kernel (or be left to Write where the kernel
  // cannot copy); either way the budget shrinks by what it moved.
  const auto copied = platform::CopyRange(in, out, 30);
  std::string buffer(100, '\0');
  if (copied) {
    EXPECT_EQ(*copied, 30);
  } else {
    ASSERT_EQ(in.Read(buffer.data(), 30), 30);
    ASSERT_EQ(out.Write(buffer.data(), 30), 30);
  }
  // A copy past the budget is left to Write, which stops at the budget.
  EXPECT_EQ(platform::CopyRange(in, out, 30), std::nullopt);
  ASSERT_EQ(in.Read(buffer.data(), 30), 30);
  platform::Error error;
  EXPECT_EQ(out.Write(buffer.data(), 30, &error), 20);
  EXPECT_EQ(error.code, code);
  out.Close();
  EXPECT_EQ(platform::FileSize(Path("out")), 50);
}

TEST_P(SpaceFault, ResetLiftsTheLimit) {
  platform::seam::FailWritesAfter(0, GetParam());
  platform::seam::Reset();
  platform::File out = platform::File::CreateReplacing(Path("out"));
  EXPECT_EQ(out.Write("abc", 3), 3);
}

std::string ErrorName(const testing::TestParamInfo<int>& info) {
  return info.param == ENOSPC ? "NoSpace" : "FileTooLarge";
}

INSTANTIATE_TEST_SUITE_P(Errors, SpaceFault, testing::Values(ENOSPC, EFBIG), ErrorName);

}  // namespace

namespace {

class LargestFile : public TempDirTest {
 protected:
  void TearDown() override {
    platform::seam::Reset();
    TempDirTest::TearDown();
  }
};

TEST_F(LargestFile, FatHoldsFilesBelowFourGiBAndOthersSetNoLimit) {
  EXPECT_EQ(platform::MaxFileSize(Path("not/yet/there")), -1);
  {
    LoopMount fat(Path("fat.img"), Path("fat"), 8, "mkfs.vfat");
    if (!fat.Mounted()) GTEST_SKIP() << fat.Reason();
    EXPECT_EQ(platform::MaxFileSize(fat.MountPoint() + "/big.bin.Slivved_1"),
              (int64_t{1} << 32) - 1);
  }
}

TEST_F(LargestFile, TheSeamAnswersForThePathsItKnows) {
  platform::seam::OverrideMaxFileSize([&](const std::string& path) -> std::optional<int64_t> {
    if (path.rfind(Dir(), 0) == 0) return 1000;
    return std::nullopt;
  });
  EXPECT_EQ(platform::MaxFileSize(Path("x")), 1000);
  EXPECT_EQ(platform::MaxFileSize("/"), -1);
}

}  // namespace
