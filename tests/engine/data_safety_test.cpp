// Nothing the user owns is lost: pieces go only after a verified join, a retried append
// starts from the old end, and no output is ever the input itself.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine_fixture.h"

namespace {

namespace fs = std::filesystem;

class DataSafety : public EngineTest {
 protected:
  // Splits a fresh big file into four pieces of 1000 bytes and plans their join.
  void MakeSeries() {
    big_ = WriteRandomFile("big.bin", 4000);
    base_ = Path("big.bin");
    Plan(big_, base_, {1000, 1000, 1000, 1000});
    ASSERT_EQ(SplitWith(), kDone);
    PlanJoin(base_, Path("restored.bin"));
  }
  bool PieceExists(int32_t n) const { return fs::exists(PieceOf(base_, n)); }

  std::string big_;
  std::string base_;
};

// Guards: joining with "delete the smaller files" deleted a piece before the file held it on
// the medium, as its journal records: a consuming join deletes each piece then, no earlier.
TEST_F(DataSafety, PiecesAreDeletedOnlyOnceTheJoinsFileHoldsThem) {
  ASSERT_NO_FATAL_FAILURE(MakeSeries());
  int missing = 0;
  window.EveryPump([&] {
    for (int32_t n = 1; n <= 4; ++n) {
      if (PieceExists(n)) continue;
      ++missing;
      EXPECT_TRUE(PieceThereOrKept(PieceOf(base_, n), n, Path("restored.bin"))) << n;
    }
  });
  EXPECT_EQ(JoinWith(2, /*removeSmall=*/true), kDone);
  EXPECT_GT(missing, 0);
  EXPECT_TRUE(FilesEqual(big_, Path("restored.bin")));
  for (int32_t n = 1; n <= 4; ++n) EXPECT_FALSE(PieceExists(n)) << n;
}

// Guards: a join that failed half way had already deleted the pieces it had joined.
TEST_F(DataSafety, AFailedJoinKeepsEveryPiece) {
  ASSERT_NO_FATAL_FAILURE(MakeSeries());
  fs::rename(PieceOf(base_, 3), Path("elsewhere"));
  EXPECT_EQ(JoinWith(2, true), 3);
  for (int32_t n : {1, 2, 4})
    EXPECT_TRUE(PieceThereOrKept(PieceOf(base_, n), n, Path("restored.bin")));

  // The same for a join whose final check fails.
  fs::remove(Path("restored.bin.Slivver-join"));
  fs::remove(Path("restored.bin.Slivver-join.state"));
  MakeSeries();
  platform::seam::OverrideFileSize([&](const std::string& path) -> std::optional<int64_t> {
    // The joined file as it is built, beside its target.
    if (path == Path("restored.bin.Slivver-join")) return 1;
    return std::nullopt;
  });
  EXPECT_EQ(JoinWith(2, true), kSizeMismatch);
  for (int32_t n = 1; n <= 4; ++n) {
    EXPECT_TRUE(PieceThereOrKept(PieceOf(base_, n), n, Path("restored.bin"))) << n;
  }
}

// Guards: a retried join had lost the pieces deleted before the failure.
TEST_F(DataSafety, ARetriedJoinStillHasAllPieces) {
  ASSERT_NO_FATAL_FAILURE(MakeSeries());
  platform::seam::FailReadAt(3);
  window.ExpectMessage(Answer::Yes, Text(kTextRetryWithSmallerBlocks), [&] {
    for (int32_t n = 1; n <= 4; ++n) {
      EXPECT_TRUE(PieceThereOrKept(PieceOf(base_, n), n, Path("restored.bin"))) << n;
    }
  });
  EXPECT_EQ(JoinWith(2, true), kDone);
  EXPECT_TRUE(FilesEqual(big_, Path("restored.bin")));
  for (int32_t n = 1; n <= 4; ++n) EXPECT_FALSE(PieceExists(n)) << n;
}

// With pauses, earlier media may have left the drive and a different file may stand under a
// piece's name: only the files that were read and are still there go.
TEST_F(DataSafety, AfterPausesOnlyPiecesStillPresentAreDeleted) {
  ASSERT_NO_FATAL_FAILURE(MakeSeries());
  convert.PieceSizes.assign(5, 0);
  window.ExpectMessage(Answer::Yes, Text(kTextReadyForDisk) + "1?");
  window.ExpectMessage(Answer::Yes, Text(kTextReadyForDisk) + "2?");
  window.ExpectMessage(Answer::Yes, Text(kTextReadyForDisk) + "3?", [&] {
    fs::rename(PieceOf(base_, 1), Path("medium-1-taken-out"));
    WriteFile("another", std::string(1000, 'n'));
    fs::rename(Path("another"), PieceOf(base_, 2));
  });
  window.ExpectMessage(Answer::Yes, Text(kTextReadyForDisk) + "4?");
  EXPECT_EQ(JoinWith(0, true), kDone);
  EXPECT_TRUE(FilesEqual(big_, Path("restored.bin")));
  EXPECT_TRUE(fs::exists(Path("medium-1-taken-out")));
  EXPECT_EQ(ReadWholeFile(PieceOf(base_, 2)), std::string(1000, 'n'));
  EXPECT_FALSE(PieceExists(3));
  EXPECT_FALSE(PieceExists(4));
}

// Guards: a retry while appending appended the bytes written before the failure again.
TEST_F(DataSafety, ARetriedAppendStartsFromTheOldEnd) {
  ASSERT_NO_FATAL_FAILURE(MakeSeries());
  const std::string head = "the file appended to\n";
  WriteFile("restored.bin", head);
  range.AppendOn = true;
  platform::seam::FailWriteAt(3);
  window.ExpectMessage(Answer::Yes, Text(kTextRetryWithSmallerBlocks));
  EXPECT_EQ(JoinWith(), kDone);
  EXPECT_EQ(convert.OldTargetSize, static_cast<int64_t>(head.size()));
  EXPECT_TRUE(ReadWholeFile(Path("restored.bin")) == head + ReadWholeFile(big_));
}

enum class Link { Symbolic, Hard, SamePath };

struct SameFileRow {
  const char* name;
  bool splitting;
  Link link;
};

class SameFile : public DataSafety, public testing::WithParamInterface<SameFileRow> {
 protected:
  // Makes path lead to target.
  void MakeLink(const std::string& target, const std::string& path) {
    if (GetParam().link == Link::Symbolic) fs::create_symlink(target, path);
    if (GetParam().link == Link::Hard) fs::create_hard_link(target, path);
  }
};

// Guards: a piece that was the big file (or a target that was a piece) was truncated before
// a byte of it had been read.
TEST_P(SameFile, IsRefusedBeforeAnythingIsWritten) {
  const SameFileRow& row = GetParam();
  if (row.splitting) {
    const std::string big = WriteRandomFile("big.bin", 3000);
    const std::string original = ReadWholeFile(big);
    fs::create_directory(Path("pieces"));
    const std::string base = Path("pieces/big.bin");
    if (row.link == Link::SamePath) {
      fs::rename(big, PieceOf(base, 2));
      Plan(PieceOf(base, 2), base, {1000, 1000, 1000});
    } else {
      MakeLink(big, PieceOf(base, 2));
      Plan(big, base, {1000, 1000, 1000});
    }
    EXPECT_EQ(SplitWith(), 2);
    EXPECT_FALSE(fs::exists(PieceOf(base, 1)));
    EXPECT_TRUE(ReadWholeFile(PieceOf(base, 2)) == original);
  } else {
    ASSERT_NO_FATAL_FAILURE(MakeSeries());
    const std::string target = row.link == Link::SamePath ? PieceOf(base_, 2) : Path("target");
    MakeLink(PieceOf(base_, 2), target);
    convert.BigFilePath = target;
    EXPECT_EQ(JoinWith(2, true), kTargetUnwritable);
    EXPECT_TRUE(Concatenated(base_, 4) == ReadWholeFile(big_));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Links, SameFile,
    testing::Values(SameFileRow{"SplitPieceIsSymlinkToBigFile", true, Link::Symbolic},
                    SameFileRow{"SplitPieceIsHardLinkToBigFile", true, Link::Hard},
                    SameFileRow{"SplitPieceIsTheBigFile", true, Link::SamePath},
                    SameFileRow{"JoinTargetIsSymlinkToPiece", false, Link::Symbolic},
                    SameFileRow{"JoinTargetIsHardLinkToPiece", false, Link::Hard},
                    SameFileRow{"JoinTargetIsAPiece", false, Link::SamePath}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataSafety, FreeSpacePiecesAreCheckedOneByOne) {
  platform::seam::SetFreeSpace([](const std::string&) { return int64_t{1000}; });
  const std::string big = WriteRandomFile("big.bin", 3000);
  const std::string original = ReadWholeFile(big);
  fs::create_symlink(big, PieceOf(Path("p"), 2));
  Plan(big, Path("p"), {});
  range.SplitLength = 3000;
  EXPECT_EQ(SplitByFreeSpace(), 2);
  EXPECT_TRUE(ReadWholeFile(big) == original);
}

}  // namespace
