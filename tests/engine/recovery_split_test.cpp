// The recovery files a split writes beside its pieces, judged by Debian's par2 itself.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "texts/filled_text.h"

#include "engine/rebuild_verdict.h"
#include "engine/recovery_repair.h"
#include "engine/verify_outcome.h"
#include "engine_fixture.h"
#include "integrity/manifest.h"
#include "naming/manifest_name.h"
#include "recovery/recovery_files.h"
#include "recovery/recovery_layout.h"

namespace {

namespace fs = std::filesystem;

// par2's exit code for this command on the index, run in the pieces' folder.
int Par2(const std::string& command, const std::string& index) {
  // The index is split into the folder par2 runs in and the bare name it is given, so par2 looks
  // for the set's files beside the pieces.
  const fs::path path(index);
  // The single quotes keep names with spaces or letters such as ä in "big file ä.bin" as one shell
  // argument; output is discarded and only the status counts.
  const std::string line = "cd '" + path.parent_path().string() + "' && par2 " + command +
                           " -q -q '" + path.filename().string() + "' >/dev/null 2>&1";
  const int status = std::system(line.c_str());
  // std::system gives a wait status, not par2's code: WEXITSTATUS takes the code when par2 exited
  // normally, and -1 stands for any other end, which no test treats as success.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Each test fills Options and passes it to Split, which sends it to convert.Split together with
// the fixed filePercent 100, pauseMode 2, kEnding and the fixture's range. ExpectPar2Repairs then
// checks the written set with par2 and damages the pieces in between.
class RecoverySplitTest : public EngineTest {
 protected:
  // The defaults are two recovery pieces, a 10 % memory limit, checksums on, fixed sizes, no cut
  // and the big file kept; tests override only the fields they name.
  struct Options {
    int32_t recovery = 2;
    int32_t ramPercent = 10;
    bool checksums = true;
    bool freeSpace = false;
    bool cutOn = false;
    int32_t cutCode = -1;
    bool removeBig = false;
  };

  int32_t Split(const Options& o) {
    return convert.Split({.ramPercent = o.ramPercent,
                          .filePercent = 100,
                          .ending = kEnding,
                          .pauseMode = 2,
                          .freeSpace = o.freeSpace,
                          .removeBig = o.removeBig,
                          .cutOn = o.cutOn,
                          .cutCode = o.cutCode,
                          .writeChecksums = o.checksums,
                          .recoveryPieces = o.recovery,
                          .range = range});
  }

  std::string Index(const std::string& base) const { return RecoveryIndexPath(base, kEnding); }

  // Deletes piece 1 and, for R = 2, flips a byte of the last piece; par2 then repairs them
  // from the set.
  void ExpectPar2Repairs(const std::string& base, const std::string& original, int32_t r = 2) {
    // The first verify proves the untouched set is whole, so a later failure can only come from
    // the damage done here.
    const std::string index = Index(base);
    ASSERT_EQ(Par2("verify", index), 0);
    fs::remove(PieceOf(base, 1));
    // With R = 1 the single recovery slice is already used up by the deleted piece 1, so a second
    // damaged piece could not be rebuilt.
    if (r >= 2) {
      const std::string last = PieceOf(base, convert.PieceCount);
      std::string bytes = ReadWholeFile(last);
      // XOR with the nonzero 0x5a always changes the byte, so the last piece is really damaged.
      bytes[bytes.size() / 2] ^= 0x5a;
      // WriteFile takes a path below Dir(), hence the relative form of the piece's path.
      WriteFile(fs::relative(last, Dir()).string(), bytes);
    }
    // par2 must now see the damage, so the repair that follows can't succeed merely because
    // nothing was wrong.
    EXPECT_NE(Par2("verify", index), 0);
    ASSERT_EQ(Par2("repair", index), 0);
    EXPECT_EQ(Concatenated(base, convert.PieceCount), original);
  }
};

TEST_F(RecoverySplitTest, SplitsOfEveryModeWriteSetsThatPar2Repairs) {
  struct Row {
    const char* name;
    Options options;
    std::vector<int64_t> sizes;  // empty: sized as the split goes
    int64_t bytes;
  };
  const Row rows[] = {
      {"checksums on", {}, {}, 0},
      {"checksums off: the bytes still pass through", {.checksums = false}, {}, 0},
      {"free space: a second pass over the big file", {.freeSpace = true}, {}, 0},
      {"cut at a character: a second pass", {.cutOn = true, .cutCode = 'x'}, {}, 0},
  };
  // Each row starts from an empty "run" folder, so no piece or set from the previous row remains.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const fs::path folder = fs::path(Dir()) / "run";
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::string text;
    // Every seventh byte is 'x', which gives the cut-at-character row places to cut; the others
    // cycle through 23 letters, e.g. i = 0 gives 'x', i = 1 gives 'b', i = 7 gives 'x'.
    for (int i = 0; i < 3000; ++i) text += static_cast<char>(i % 7 == 0 ? 'x' : 'a' + i % 23);
    const std::string big = (folder / "big file ä.bin").string();
    WriteFile("run/big file ä.bin", text);
    const std::string base = big;
    // Every path reports 1000 bytes free and no sizes are planned, so the pieces are sized while
    // the split runs; 3000 bytes at 1000 per piece is why at least three pieces are asserted.
    if (row.options.freeSpace) {
      platform::seam::SetFreeSpace([](const std::string&) { return int64_t{1000}; });
      Plan(big, base, {});
      range.SplitLength = 3000;
    } else {
      // This undoes a free-space override left by an earlier row, and no destination counts as
      // removable.
      platform::seam::Reset();
      platform::seam::OverrideRemovable([](const std::string&) { return false; });
      Plan(big, base, {1000, 1000, 1000});
    }
    ASSERT_EQ(Split(row.options), kDone);
    ASSERT_GE(convert.PieceCount, 3);
    EXPECT_FALSE(convert.RecoveryNotWritten);
    // The index and one file per recovery piece.
    EXPECT_EQ(RecoveryFilesOf(base, kEnding).size(), 3u);
    EXPECT_EQ(convert.RecoveryFilesWritten.size(), 3u);
    ExpectPar2Repairs(base, text);
  }
}

TEST_F(RecoverySplitTest, DeletingTheBigFileWaitsForTheRecoveryFiles) {
  const std::string big = WriteRandomFile("big.bin", 10000);
  const std::string original = ReadWholeFile(big);
  const std::string base = Path("big.bin");
  Plan(big, base, Even(10000, 3000));
  // removeBig is on, so the big file may go only after the set exists; the repair afterwards
  // proves the set was complete without it.
  ASSERT_EQ(Split({.recovery = 1, .removeBig = true}), kDone);
  EXPECT_FALSE(fs::exists(big));
  ExpectPar2Repairs(base, original, 1);
}

TEST_F(RecoverySplitTest, NoSetForNoRecoveryExtractsAndSinglePiecesAndStaleOnesGo) {
  const std::string big = WriteRandomFile("big.bin", 5000);
  const std::string base = Path("big.bin");
  // These names stand for an index and an exponent-7 volume left by an earlier split; each case
  // below must not leave them behind.
  const auto stale = [&] {
    WriteFile("big.bin.Slivved_.par2", "old");
    WriteFile("big.bin.Slivved_.vol7+1.par2", "old");
  };
  // A split without recovery files takes an earlier split's away.
  stale();
  Plan(big, base, Even(5000, 2000));
  ASSERT_EQ(Split({.recovery = 0}), kDone);
  EXPECT_TRUE(RecoveryFilesOf(base, kEnding).empty());

  // An extract is no copy of the big file.
  stale();
  Plan(big, base, {1000, 1000});
  range.ExtractOn = true;
  range.SplitOffset = 100;
  ASSERT_EQ(Split({.recovery = 2}), kDone);
  EXPECT_TRUE(RecoveryFilesOf(base, kEnding).empty());
  // Resetting the range keeps ExtractOn and the offset out of the later plans.
  range = {};

  // One piece is the big file again under its own name: nothing to rebuild it from.
  Plan(big, Path("copy.bin"), {5000});
  ASSERT_EQ(Split({.recovery = 2}), kSinglePiece);
  EXPECT_TRUE(RecoveryFilesOf(Path("copy.bin"), kEnding).empty());

  // A new set replaces the old files, the one of an exponent it has not too.
  stale();
  Plan(big, base, Even(5000, 2000));
  // Afterwards only the new index and volume 0 of 1 remain: the stale exponent-7 volume is gone
  // although this set has no such volume.
  ASSERT_EQ(Split({.recovery = 1}), kDone);
  EXPECT_EQ(RecoveryFilesOf(base, kEnding),
            (std::vector<std::string>{Index(base), RecoveryVolumePath(base, kEnding, 0, 1)}));
  EXPECT_EQ(Par2("verify", Index(base)), 0);
}

TEST_F(RecoverySplitTest, AFailedWriteKeepsTheBigFileAndSaysSo) {
  const std::string big = WriteRandomFile("big.bin", 6000);
  const std::string base = Path("big.bin");
  // A folder under the index's name: the set cannot be written there.
  fs::create_directory(Index(base));
  Plan(big, base, Even(6000, 2000));
  window.ExpectMessage(Answer::Ok, Text(kTextRecoveryNotWritten) + Index(base));
  ASSERT_EQ(Split({.recovery = 1, .removeBig = true}), kDone);
  EXPECT_TRUE(convert.RecoveryNotWritten);
  EXPECT_TRUE(fs::exists(big));
}

TEST_F(RecoverySplitTest, VerifyNamesRebuildablePiecesAndTheRepairRestoresThemOrChangesNothing) {
  const std::string big = WriteRandomFile("big.bin", 10000);
  const std::string base = Path("big.bin");
  Plan(big, base, Even(10000, 2500));
  ASSERT_EQ(Split({.recovery = 2}), kDone);
  std::vector<std::string> pieces;
  for (int32_t n = 1; n <= 4; ++n) pieces.push_back(PieceOf(base, n));
  const ManifestReading reading = ReadManifestFile(ManifestPath(base, kEnding), kEnding);
  ASSERT_EQ(reading.error, ManifestError::kNone);
  const JoinList list = JoinListOf(reading.manifest);
  const std::string piece3 = ReadWholeFile(pieces[2]);

  // Three pieces bad with two recovery files: one more is needed, and nothing changes.
  fs::remove(pieces[0]);
  // Piece 3 gets one byte replaced at offset 100 and piece 4 is cut to five bytes, so three pieces
  // are bad against two recovery files.
  WriteFile("big.bin.Slivved_3", piece3.substr(0, 100) + "!" + piece3.substr(101));
  WriteFile("big.bin.Slivved_4", "short");
  SeriesRecovery found = AssessRecovery(pieces);
  ASSERT_TRUE(found.hasSet);
  EXPECT_EQ(found.bad, (std::vector<int64_t>{1, 3, 4}));
  EXPECT_EQ(found.moreNeeded, 1);
  EXPECT_FALSE(found.Rebuildable());
  // With too few slices the repair reports kNotEnough and must leave the missing piece missing and
  // the short piece as it was.
  RepairResult repair = RepairSeries(found, pieces, list);
  EXPECT_EQ(repair.outcome, RepairOutcome::kNotEnough);
  EXPECT_EQ(repair.moreNeeded, 1);
  EXPECT_FALSE(fs::exists(pieces[0]));
  EXPECT_EQ(ReadWholeFile(pieces[3]), "short");
  const SeriesCheck bad3 = VerifySeries(pieces, reading.manifest, window);
  const OutcomeReport three =
      DescribeVerification(bad3, 4, JudgeRebuild(bad3.findings, found, pieces, list));
  EXPECT_NE(three.text.find(Text(kTextOneMoreRecoveryFileNeeded)), std::string::npos) << three.text;

  // Two bad: Verify says both can be rebuilt, and the repair restores them.
  WriteFile("big.bin.Slivved_4", ReadWholeFile(big).substr(7500));
  found = AssessRecovery(pieces);
  ASSERT_TRUE(found.Rebuildable());
  const SeriesCheck bad2 = VerifySeries(pieces, reading.manifest, window);
  const OutcomeReport two =
      DescribeVerification(bad2, 4, JudgeRebuild(bad2.findings, found, pieces, list));
  // The check is made on the report line of each piece, from its name up to the next newline, so a
  // "can be rebuilt" on another line does not count.
  for (const int64_t n : {1, 3}) {
    const std::string line = FilledText(kTextSmallerFileNumber, std::to_string(n));
    const size_t at = two.text.find(line);
    ASSERT_NE(at, std::string::npos) << two.text;
    const size_t end = two.text.find('\n', at);
    EXPECT_NE(two.text.substr(at, end - at).find(Text(kTextCanBeRebuilt)), std::string::npos)
        << two.text;
  }
  repair = RepairSeries(found, pieces, list);
  ASSERT_EQ(repair.outcome, RepairOutcome::kRebuilt) << repair.detail;
  EXPECT_EQ(Concatenated(base, 4), ReadWholeFile(big));
  // The damaged piece 3 is moved aside under ".damaged" with its full length rather than being
  // overwritten.
  EXPECT_EQ(ReadWholeFile(pieces[2] + ".damaged").size(), piece3.size());
  EXPECT_TRUE(VerifySeries(pieces, reading.manifest, window).findings.empty());
}

// The recovery slices count against the memory limit: at 0 % each of them waits in an unnamed
// file, while the pieces stream and in the second pass, and the set is the one made in memory.
TEST_F(RecoverySplitTest, BeyondTheMemoryLimitTheSetIsMadeInAFileAndIsTheSame) {
  const std::string big = WriteRandomFile("big.bin", 70000);
  const std::string original = ReadWholeFile(big);
  struct Row {
    const char* name;
    Options options;
  };
  const Row rows[] = {
      {"while the pieces stream", {}},
      {"in the second pass (free space)", {.freeSpace = true}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::vector<std::string>> sets;
    // The same split runs with a 10 % limit into "ram" and with a 0 % limit into "file", where
    // every recovery slice must spill.
    for (const int32_t ramPercent : {10, 0}) {
      const std::string folder = Path(ramPercent == 0 ? "file" : "ram");
      fs::remove_all(folder);
      fs::create_directory(folder);
      if (row.options.freeSpace) {
        // Here the free space (25000 bytes) against 70000 bytes means sizing as the split goes, so
        // the set is made in the second pass.
        platform::seam::SetFreeSpace([](const std::string&) { return int64_t{25000}; });
        Plan(big, folder + "/big.bin", {});
        range.SplitLength = 70000;
      } else {
        Plan(big, folder + "/big.bin", Even(70000, 25000));
      }
      Options options = row.options;
      options.ramPercent = ramPercent;
      ASSERT_EQ(Split(options), kDone);
      EXPECT_FALSE(convert.RecoveryNotWritten);
      sets.push_back(RecoveryFilesOf(folder + "/big.bin", kEnding));
      ASSERT_EQ(sets.back().size(), 3u);
    }
    // Both folders use the base name big.bin, so the i-th file of each listing is the same member
    // of the set and must match byte for byte.
    for (size_t i = 0; i < sets[0].size(); ++i) {
      EXPECT_TRUE(ReadWholeFile(sets[1][i]) == ReadWholeFile(sets[0][i])) << sets[1][i];
    }
    ExpectPar2Repairs(Path("file/big.bin"), original);
  }
}

// A split whose recovery slices spill leaves nothing of its own but pieces when it is killed
// or stopped: the file it spills into never has a name.
TEST_F(RecoverySplitTest, ASpillingSplitKilledOrStoppedLeavesNoTemporaryFile) {
  const std::string big = WriteRandomFile("big.bin", 60000);
  fs::create_directory(Path("out"));
  // The path is canonical because /proc/self/fd links hold resolved absolute paths, which are
  // matched against this prefix below.
  const std::string out = fs::canonical(Path("out")).string();
  const std::string base = out + "/big.bin";
  const auto onlyPieces = [&] {
    std::vector<std::string> others;
    for (const auto& entry : fs::directory_iterator(out)) {
      const std::string name = entry.path().filename().string();
      // Anything other than "big.bin.Slivved_" (16 characters) followed only by digits counts as a
      // leftover, so ".par2" files and temporary names are reported.
      if (!name.starts_with("big.bin.Slivved_") ||
          name.find_first_not_of("0123456789", 16) != std::string::npos) {
        others.push_back(name);
      }
    }
    return others;
  };
  Plan(big, base, Even(60000, 20000));
  // The split runs in a child so that ending it midway doesn't end the test process.
  const pid_t child = fork();
  if (child == 0) {
    int writes = 0;
    platform::seam::EndProcessAfter([&](const std::string& event) {
      // From the 100th write on, the seam asks for the end only when an open descriptor points
      // into out with the " (deleted)" mark Linux gives unlinked files; otherwise exit code 3
      // fails the kEndedBySeam check.
      if (!event.starts_with("write ") || ++writes < 100) return false;
      // Ended in the middle, with the spill file open beside the pieces.
      for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::string target = fs::read_symlink(fd.path(), error).string();
        if (target.starts_with(out + "/") && target.ends_with(" (deleted)")) return true;
      }
      _exit(3);
    });
    // If the seam never ends the child, it exits with 0 or 1, which fails that same check.
    _exit(Split({.ramPercent = 0}) == kDone ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), platform::seam::kEndedBySeam);
  EXPECT_TRUE(fs::exists(PieceOf(base, 1)));
  EXPECT_EQ(onlyPieces(), std::vector<std::string>());

  // The second run is stopped at the 30th pump and declines to go on, so it must return kStopped
  // with nothing but pieces left.
  window.PressStopAtPump(30);
  window.ExpectMessage(Answer::No, Text(kTextGoOnQuestion));
  EXPECT_EQ(Split({.ramPercent = 0}), kStopped);
  EXPECT_EQ(onlyPieces(), std::vector<std::string>());
}

TEST(RecoveryMemoryFor, TakesWhatTheLimitLeavesAndSpillsBesideThePiecesUnlessMediaChange) {
  // TMPDIR is saved so the test can set and unset it and then restore the caller's value.
  const char* saved = std::getenv("TMPDIR");
  const std::string kept = saved != nullptr ? saved : "";
  ::setenv("TMPDIR", "/scratch", 1);
  // The budget is the limit minus the reserved part, 1000 - 300 = 700; spills go to the pieces'
  // folder, the big file's folder and then TMPDIR.
  RecoveryMemory memory = RecoveryMemoryFor(1000, 300, "/p/b", "/q/big", false);
  EXPECT_EQ(memory.budget, 700);
  EXPECT_EQ(memory.spillFolders, (std::vector<std::string>{"/p", "/q", "/scratch"}));
  // The pieces' medium may leave before the set is written.
  memory = RecoveryMemoryFor(100, 300, "/p/b", "/big", true);
  EXPECT_EQ(memory.budget, 0);
  EXPECT_EQ(memory.spillFolders, (std::vector<std::string>{"/", "/scratch"}));
  ::unsetenv("TMPDIR");
  // Bare names give "." for both folders, and without TMPDIR the last folder is /tmp.
  EXPECT_EQ(RecoveryMemoryFor(0, 0, "b", "big", false).spillFolders,
            (std::vector<std::string>{".", ".", "/tmp"}));
  if (saved != nullptr) ::setenv("TMPDIR", kept.c_str(), 1);
}

TEST(RecoveryShare, IsTheRecoverySlicesAgainstThePieces) {
  // One 1000-byte slice against 4000 bytes of pieces is 25 %; the second case uses a 1004-byte
  // slice, 2 × 1004 / 2000 = 100.4 %.
  EXPECT_DOUBLE_EQ(RecoveryShare({0, 1000, 1000, 1000, 1000}, 1), 25.0);
  // The slice is the largest piece rounded up to a multiple of 4.
  EXPECT_DOUBLE_EQ(RecoveryShare({0, 1002, 998}, 2), 100.0 * 2 * 1004 / 2000);
  // A negative share stands for no set: none for zero recovery pieces, and none for a single
  // piece.
  EXPECT_LT(RecoveryShare({0, 1000, 1000}, 0), 0);
  EXPECT_LT(RecoveryShare({0, 1000}, 1), 0);
}

}  // namespace
