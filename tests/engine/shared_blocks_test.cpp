// On btrfs and XFS a split or a join shares the data blocks of its input instead of copying
// them, with checksums as without; elsewhere it copies as before. Real file systems on loop
// images, measured by their own tools.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "engine/block_sharing.h"
#include "engine/engine_fixture.h"
#include "engine/shared_slice.h"
#include "naming/manifest_name.h"
#include "support/loop_mount.h"
#include "texts/filled_text.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t MiB = int64_t{1} << 20;

TEST(PlanSharedSlice, SharesTheWholeBlocksWhereBothOffsetsLieAlike) {
  struct Case {
    int64_t in, out, count, alignment;
    SharedSlice expected;
  };
  const Case cases[] = {
      {0, 0, 8192, 4096, {0, 8192}},           // all aligned
      {4096, 0, 10000, 4096, {0, 8192}},       // the rest of a block is written
      {5000, 904, 10000, 4096, {3192, 4096}},  // written up to the boundary, then shared
      {5000, 905, 10000, 4096, {0, 0}},        // never on a boundary together
      {100, 100, 3000, 4096, {0, 0}},          // no whole block
      {0, 0, 4095, 4096, {0, 0}},              // less than a block
      {0, 0, 8192, 0, {0, 0}},                 // alignment unknown
      {MiB * 16, 0, MiB, 4096, {0, MiB}},      // a split's piece
      {3 * MiB + 1, 1, 2 * MiB, 4096, {4095, MiB * 2 - 4096}},
  };
  for (const Case& c : cases) {
    const SharedSlice got = PlanSharedSlice(c.in, c.out, c.count, c.alignment);
    EXPECT_EQ(got.head, c.expected.head) << c.in << " " << c.out << " " << c.count;
    EXPECT_EQ(got.shared, c.expected.shared) << c.in << " " << c.out << " " << c.count;
  }
}

// The first line a shell command prints.
std::string OutputOf(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char line[512];
    if (fgets(line, sizeof line, pipe)) text = line;
    pclose(pipe);
  }
  return text;
}

struct FileSystem {
  const char* name;
  const char* mkfs;
  int sizeMiB;
  bool shares;  // the file system shares blocks
};

class SharedBlocks : public EngineTest, public testing::WithParamInterface<FileSystem> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    const FileSystem& fsCase = GetParam();
    mount_.emplace(Path("fs.img"), Path("mnt"), fsCase.sizeMiB, fsCase.mkfs);
    if (!mount_->Mounted()) GTEST_SKIP() << mount_->Reason();
    dir_ = mount_->MountPoint();
  }

  void TearDown() override {
    mount_.reset();
    EngineTest::TearDown();
  }

  // Bytes in use on the file system, after a sync: what btrfs's own count says its files take
  // (shared extents once), df's used blocks elsewhere.
  int64_t Used() const {
    RunShell("sync");
    const std::string command = std::string(GetParam().name) == "btrfs"
                                    ? "btrfs filesystem du -s --raw '" + dir_ +
                                          "' | awk 'NR == 2 { printf \"%.0f\\n\", $2 + $3 }'"
                                    : "df -B1 --output=used '" + dir_ + "' | tail -n 1";
    return std::stoll(OutputOf(command));
  }

  int32_t Split(bool checksums) {
    return convert.Split({.ramPercent = 10,
                          .filePercent = 100,
                          .ending = kEnding,
                          .pauseMode = 2,
                          .writeChecksums = checksums,
                          .range = range});
  }

  // Copies the 64 MiB big.bin into a folder of its own on the file system and plans its split
  // into 16 MiB pieces named pieceName there; returns their base path.
  std::string PlanSplitIn(const std::string& folderName, const std::string& pieceName) {
    const std::string folder = dir_ + "/" + folderName;
    fs::create_directories(folder);
    fs::copy_file(Path("big.bin"), folder + "/big.bin");
    Plan(folder + "/big.bin", folder + "/" + pieceName, Even(64 * MiB, 16 * MiB));
    return folder + "/" + pieceName;
  }

  // Next to nothing where blocks are shared, all 64 MiB elsewhere.
  void ExpectGrowthSince(int64_t before) const {
    const int64_t grown = Used() - before;
    if (GetParam().shares) {
      EXPECT_LT(grown, 8 * MiB);
    } else {
      EXPECT_GE(grown, 64 * MiB);
    }
  }

  void ExpectPiecesOf(const std::string& bytes, const std::string& base, int32_t count) {
    for (int32_t n = 1; n <= count; ++n) {
      const int64_t at = int64_t{n - 1} * 16 * MiB;
      EXPECT_TRUE(ReadWholeFile(PieceOf(base, n)) ==
                  bytes.substr(static_cast<size_t>(at), static_cast<size_t>(16 * MiB)))
          << "piece " << n;
    }
  }

  static bool Sha256sumAccepts(const std::string& list) {
    const fs::path path(list);
    return RunShell("cd '" + path.parent_path().string() + "' && sha256sum --check --strict " +
                    "--status '" + path.filename().string() + "'") == 0;
  }

  std::optional<LoopMount> mount_;
  std::string dir_;
};

TEST_P(SharedBlocks, ASplitTakesNoRoomForItsPiecesWithChecksumsOnAndOff) {
  const std::string bytes = ReadWholeFile(WriteRandomFile("big.bin", 64 * MiB));
  for (const bool checksums : {true, false}) {
    SCOPED_TRACE(checksums ? "checksums" : "no checksums");
    const std::string base = PlanSplitIn(checksums ? "on" : "off", "pieces");
    const int64_t before = Used();

    ASSERT_EQ(Split(checksums), kDone);
    ExpectGrowthSince(before);
    // Only a hashed split can tell; a plain one leaves it to the kernel's copy.
    EXPECT_EQ(ExtentOf(convert.Sharing),
              checksums && GetParam().shares ? SharingExtent::kWhole : SharingExtent::kNone);
    ExpectPiecesOf(bytes, base, 4);
    const std::string list = ManifestPath(base, kEnding);
    EXPECT_EQ(fs::exists(list), checksums);
    if (checksums) {
      // The list names the big file and the pieces beside it, all with the hashes of the bytes.
      EXPECT_TRUE(Sha256sumAccepts(list));
      EXPECT_NE(ReadWholeFile(list).find("big.bin"), std::string::npos);
      EXPECT_NE(ReadWholeFile(list).find("pieces" + std::string(kEnding) + "4"), std::string::npos);
    }
  }
}

TEST_P(SharedBlocks, AJoinTakesNoRoomForItsFileWithAndWithoutAList) {
  const std::string bytes = ReadWholeFile(WriteRandomFile("big.bin", 64 * MiB));
  for (const bool listed : {true, false}) {
    SCOPED_TRACE(listed ? "checksum list" : "no list");
    const std::string base = PlanSplitIn(listed ? "listed" : "plain", "big.bin");
    ASSERT_EQ(Split(listed), kDone);
    fs::remove(base);
    PlanJoin(base, base);
    const int64_t before = Used();

    ASSERT_EQ(JoinWith(), kDone);
    ExpectGrowthSince(before);
    EXPECT_EQ(ExtentOf(convert.Sharing),
              listed && GetParam().shares ? SharingExtent::kWhole : SharingExtent::kNone);
    EXPECT_EQ(convert.JoinVerified, listed);
    EXPECT_TRUE(ReadWholeFile(base) == bytes);
    fs::remove_all(fs::path(base).parent_path());
  }
}

// Pieces of a size that is no whole number of blocks: only the first piece starts on a block
// boundary in the big file, the others are written whole; every byte is where it belongs.
TEST_P(SharedBlocks, RangesOffTheBlocksAreCopied) {
  const int64_t size = 3 * MiB + 12345;
  const std::string big = WriteRandomFile("odd.bin", size);
  const std::string onMount = dir_ + "/odd.bin";
  fs::copy_file(big, onMount);
  Plan(onMount, dir_ + "/odd", Even(size, MiB + 100));
  ASSERT_EQ(Split(true), kDone);
  EXPECT_EQ(ExtentOf(convert.Sharing),
            GetParam().shares ? SharingExtent::kPart : SharingExtent::kNone);
  EXPECT_TRUE(Concatenated(dir_ + "/odd", convert.PieceCount) == ReadWholeFile(big));
  EXPECT_TRUE(Sha256sumAccepts(ManifestPath(dir_ + "/odd", kEnding)));

  fs::remove(onMount);
  PlanJoin(dir_ + "/odd", onMount);
  ASSERT_EQ(JoinWith(), kDone);
  EXPECT_TRUE(convert.JoinVerified);
  EXPECT_TRUE(FilesEqual(onMount, big));
}

// Guards: with pieces that are no whole number of blocks only the first piece shares its
// blocks, yet the split and the join said that no extra space was used. The bytes they say
// were shared are those the file system counts, and the message gives them.
TEST_P(SharedBlocks, PiecesOffTheBlocksSayWhatWasShared) {
  constexpr int64_t kPiece = 10000001;
  const int64_t size = 64 * MiB;
  const std::string bytes = ReadWholeFile(WriteRandomFile("big.bin", size));
  const std::string base = dir_ + "/big.bin";
  fs::copy_file(Path("big.bin"), base);
  Plan(base, base, Even(size, kPiece));
  const auto expectShared = [&](const char* what, int32_t text) {
    SCOPED_TRACE(what);
    EXPECT_EQ(convert.Sharing.written, size);
    if (!GetParam().shares) {
      EXPECT_EQ(convert.Sharing.shared, 0);
      EXPECT_EQ(SharingNote(convert.Sharing, text == kTextPiecesSharePart), "");
      return;
    }
    // The first piece's whole blocks; every later piece starts off a block in the big file.
    const int64_t block = convert.Sharing.alignment;
    ASSERT_GT(block, 0);
    EXPECT_EQ(convert.Sharing.shared, kPiece / block * block);
    EXPECT_EQ(ExtentOf(convert.Sharing), SharingExtent::kPart);
    EXPECT_EQ(SharingNote(convert.Sharing, text == kTextPiecesSharePart),
              FilledText(text, NumberText(convert.Sharing.shared), NumberText(size)));
  };

  int64_t before = Used();
  ASSERT_EQ(Split(true), kDone);
  expectShared("split", kTextPiecesSharePart);
  // What was not shared took room of its own (the file system keeps a little of its own too).
  int64_t grown = Used() - before;
  EXPECT_GE(grown, size - convert.Sharing.shared - MiB);
  EXPECT_LE(grown, size - convert.Sharing.shared + 4 * MiB);
  EXPECT_TRUE(Concatenated(base, convert.PieceCount) == bytes);

  fs::remove(base);
  PlanJoin(base, base);
  before = Used();
  ASSERT_EQ(JoinWith(), kDone);
  expectShared("join", kTextRestoredSharesPart);
  grown = Used() - before;
  EXPECT_GE(grown, size - convert.Sharing.shared - MiB);
  EXPECT_LE(grown, size - convert.Sharing.shared + 4 * MiB);
  EXPECT_TRUE(convert.JoinVerified);
  EXPECT_TRUE(ReadWholeFile(base) == bytes);
}

// Stop is taken between shared slices as between written ones, and the bar runs to its end.
TEST_P(SharedBlocks, StopAndProgressAsWhenCopying) {
  const std::string big = dir_ + "/big.bin";
  fs::copy_file(WriteRandomFile("big.bin", 16 * MiB), big);
  const std::string list = ManifestPath(big, kEnding);
  Plan(big, big, Even(16 * MiB, 4 * MiB));
  window.PressStopAtPump(5);
  window.ExpectMessage(Answer::No, Text(kTextGoOnQuestion));
  EXPECT_EQ(Split(true), kStopped);
  EXPECT_FALSE(fs::exists(list));

  window.PressStopAtPump(window.pumps + 5);
  window.ExpectMessage(Answer::Yes, Text(kTextGoOnQuestion));
  window.progressLog.clear();
  ASSERT_EQ(Split(true), kDone);
  EXPECT_EQ(ExtentOf(convert.Sharing),
            GetParam().shares ? SharingExtent::kWhole : SharingExtent::kNone);
  EXPECT_TRUE(Concatenated(big, 4) == ReadWholeFile(big));
  EXPECT_TRUE(Sha256sumAccepts(list));
  ASSERT_FALSE(window.progressLog.empty());
  EXPECT_GE(*std::max_element(window.progressLog.begin(), window.progressLog.end()), 990);
}

// Pieces that go to another file system, or wait for the next medium, are copied.
TEST_P(SharedBlocks, NothingIsSharedAcrossFileSystemsOrWithPauses) {
  const std::string big = WriteRandomFile("big.bin", 4 * MiB);
  Plan(big, dir_ + "/across", Even(4 * MiB, MiB));
  ASSERT_EQ(Split(true), kDone);
  EXPECT_EQ(convert.Sharing.shared, 0);
  EXPECT_TRUE(Concatenated(dir_ + "/across", 4) == ReadWholeFile(big));

  const std::string onMount = dir_ + "/big.bin";
  fs::copy_file(big, onMount);
  Plan(onMount, dir_ + "/paused", Even(4 * MiB, MiB));
  window.AnswerAllMessages(Answer::Yes);
  ASSERT_EQ(convert.Split({.ramPercent = 10,
                           .filePercent = 100,
                           .ending = kEnding,
                           .pauseMode = 0,
                           .writeChecksums = true,
                           .range = range}),
            kDone);
  EXPECT_EQ(convert.Sharing.shared, 0);
  EXPECT_TRUE(Concatenated(dir_ + "/paused", 4) == ReadWholeFile(big));
  EXPECT_TRUE(Sha256sumAccepts(ManifestPath(dir_ + "/paused", kEnding)));
}

INSTANTIATE_TEST_SUITE_P(FileSystems, SharedBlocks,
                         testing::Values(FileSystem{"btrfs", "mkfs.btrfs -q -f", 512, true},
                                         FileSystem{"xfs", "mkfs.xfs -q -f", 512, true},
                                         FileSystem{"ext4", "mkfs.ext4 -q -F -m 0", 512, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
