// The Write checksums option: stored under its own subkey, handed to every split, and the
// checksum file it makes checked by GNU sha256sum.
#include <cstdlib>
#include <filesystem>

#include "app/options_fixture.h"
#include "naming/manifest_name.h"
#include "support/loop_mount.h"
#include "texts/filled_text.h"

namespace {

using Checksums = OptionsTest;

constexpr int32_t kUnset = -7;

TEST_F(Checksums, OnByDefaultStoredAsOneOrZeroAndResetDeletesTheSubkey) {
  TMain& w = Start();
  EXPECT_TRUE(w.WriteChecksums->isCheckable());
  EXPECT_TRUE(w.WriteChecksums->isChecked());
  EXPECT_EQ(StoredInt("Checksums", "WriteChecksums", kUnset), kUnset);

  Use(w.WriteChecksums);
  EXPECT_FALSE(w.WriteChecksums->isChecked());
  EXPECT_EQ(StoredInt("Checksums", "WriteChecksums", kUnset), 0);
  EXPECT_FALSE(Start().WriteChecksums->isChecked());

  Use(W().WriteChecksums);
  EXPECT_TRUE(W().WriteChecksums->isChecked());
  EXPECT_EQ(StoredInt("Checksums", "WriteChecksums", kUnset), 1);
  Use(W().WriteChecksums);
  EXPECT_EQ(StoredInt("Checksums", "WriteChecksums", kUnset), 0);

  W().ClearRegistryClick();
  EXPECT_EQ(StoredInt("Checksums", "WriteChecksums", kUnset), kUnset);
  EXPECT_TRUE(Start().WriteChecksums->isChecked());
}

TEST_F(Checksums, ASplitThroughTheWindowWritesAManifestOnlyWhenChecked) {
  TMain& w = Started(1000);
  const std::string big = WriteRandomFile("a.bin", 2500, 1);
  const std::string manifest = ManifestPath(big, kDefaultEnding);
  ChooseBigFiles({big});
  Use(w.DoSplit);
  EXPECT_EQ(RunResult, 0);
  EXPECT_TRUE(dialogs.messages.empty());
  ASSERT_TRUE(std::filesystem::exists(manifest));
  const std::string command = "cd '" + Dir() + "' && sha256sum --check --strict --status '" +
                              std::filesystem::path(manifest).filename().string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);

  std::filesystem::remove(manifest);
  Use(w.WriteChecksums);
  ChooseBigFiles({big});
  Use(w.DoSplit);
  EXPECT_EQ(RunResult, 0);
  EXPECT_TRUE(Joined(big, 3) == ReadWholeFile(big));
  EXPECT_FALSE(std::filesystem::exists(manifest));
}

// Guards: the copy of the list beside the big file replaced the list of the series that lies
// there, which was then refused as not matching its own pieces.
TEST_F(Checksums, ACopyNeverReplacesAnotherSeriesListAndTheMessagePanelSaysSo) {
  TMain& first = Started(1000);
  const std::string big = WriteRandomFile("a.bin", 2500, 1);
  const std::string list = ManifestPath(big, kDefaultEnding);
  ChooseBigFiles({big});
  Use(first.DoSplit);
  ASSERT_TRUE(std::filesystem::exists(list));
  const std::string before = ReadWholeFile(list);

  WriteRandomFile("a.bin", 2500, 2);
  const std::string pieces = Folder("pieces");
  StoreJoinPath(pieces);
  TMain& w = Started(1000);
  ChooseBigFiles({big});
  Use(w.DoSplit);
  EXPECT_EQ(RunResult, 0);
  EXPECT_EQ(ReadWholeFile(list), before);
  EXPECT_TRUE(std::filesystem::exists(ManifestPath(pieces + "/a.bin", kDefaultEnding)));
  EXPECT_EQ(Panel(1), Text(kTextFilesSplit) + " " + Text(kTextChecksumCopyKept) + list);
}

// On btrfs the pieces of a split with checksums share the big file's blocks, and a verified
// join's file shares the pieces'; the message panel says so after each, and with pieces that
// are no whole number of blocks (only the first shares its blocks), how many bytes were shared.
TEST_F(Checksums, TheMessagePanelSaysWhenDataBlocksAreShared) {
  LoopMount btrfs(Path("btrfs.img"), Path("btrfs"), 512, "mkfs.btrfs -q -f");
  if (!btrfs.Mounted()) GTEST_SKIP() << btrfs.Reason();
  const std::string folder = btrfs.MountPoint();
  StoreJoinPath(folder);
  struct Row {
    int64_t piece;
    int64_t size;
    std::string shared;  // empty: every whole block
  };
  // btrfs shares blocks of 4096 bytes: 2441 of them fit in the first piece of the second row.
  const Row rows[] = {
      {65536, 3 * 65536 + 10, ""},
      {10000001, 20000007, "9998336"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.piece);
    TMain& w = Started(row.piece);
    // The text table is filled once the window has started.
    const std::string all = std::to_string(row.size);
    const std::string split = row.shared.empty()
                                  ? Text(kTextPiecesShareData)
                                  : FilledText(kTextPiecesSharePart, row.shared, all);
    const std::string restored = row.shared.empty()
                                     ? Text(kTextRestoredSharesData)
                                     : FilledText(kTextRestoredSharesPart, row.shared, all);
    const std::string original = ReadWholeFile(WriteRandomFile("a.bin", row.size, 1));
    const std::string big = folder + "/a.bin";
    std::filesystem::copy_file(Path("a.bin"), big);

    ChooseBigFiles({big});
    Use(w.DoSplit);
    EXPECT_EQ(RunResult, 0);
    EXPECT_EQ(Panel(1), Text(kTextFilesSplit) + " " + split);

    // Restored where the big file was.
    std::filesystem::remove(big);
    ChooseFirstPieces({big + std::string(kDefaultEnding) + "1"});
    Use(w.DoJoin);
    EXPECT_EQ(RunResult, 0);
    EXPECT_TRUE(ReadWholeFile(big) == original);
    EXPECT_EQ(Panel(1), Text(kTextRestoredVerified) + " " + restored);
    // The file dialog took the process into the file system, which must be left to unmount it.
    platform::ChangeWorkingDirectory(Dir());
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      std::filesystem::remove_all(entry.path());
    }
    std::filesystem::remove(Path("a.bin"));
  }
}

}  // namespace
