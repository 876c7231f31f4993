#pragma once
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "common/numbers.h"
#include "engine/convert.h"
#include "engine/join_journal.h"
#include "platform/fault_seam.h"
#include "platform/files.h"
#include "platform/media.h"
#include "support/fake_window.h"
#include "support/temp_dir.h"
#include "texts/help.h"

inline constexpr const char* kEnding = ".Slivved_";

// Pieces of size piece and a remainder, as a plain plan makes them.
inline std::vector<int64_t> Even(int64_t total, int64_t piece) {
  std::vector<int64_t> sizes(static_cast<size_t>(total / piece), piece);
  if (total % piece != 0) sizes.push_back(total % piece);
  return sizes;
}

// A Convert wired to a scripted window, in a fresh folder, with the Stop button and the fault
// seam reset around every test.
class EngineTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    platform::seam::Reset();
    Help().FillTexts(kEnding);
    CurrentLanguage = 0;
    StopRequested = false;
    // Temporary folders are on a fixed disk; a test that wants a medium says so.
    platform::seam::OverrideRemovable([](const std::string&) { return false; });
    convert.SetWindow(&window);
  }

  void TearDown() override {
    window.VerifyAllUsed();
    platform::seam::Reset();
    platform::SetMountTablePath("");
    StopRequested = false;
    TempDirTest::TearDown();
  }

  // Plans a split of big into pieces named base + ending + n with these sizes.
  void Plan(const std::string& big, const std::string& base, const std::vector<int64_t>& sizes) {
    convert.BigFilePath = big;
    convert.PieceBasePath = base;
    convert.PieceCount = static_cast<int32_t>(sizes.size());
    convert.PieceSizes.assign(1, 0);
    convert.PieceSizes.insert(convert.PieceSizes.end(), sizes.begin(), sizes.end());
    range.SplitLength = std::accumulate(sizes.begin(), sizes.end(), int64_t{0});
  }

  int32_t SplitWith(int32_t ramPercent = 10, int32_t filePercent = 100, int32_t pauseMode = 2,
                    bool removeBig = false) {
    return convert.Split({.ramPercent = ramPercent,
                          .filePercent = filePercent,
                          .ending = kEnding,
                          .pauseMode = pauseMode,
                          .removeBig = removeBig,
                          .range = range});
  }

  // Splits with pieces sized by the free space of their medium, without pauses.
  int32_t SplitByFreeSpace() {
    return convert.Split({.ramPercent = 10,
                          .filePercent = 100,
                          .ending = kEnding,
                          .pauseMode = 2,
                          .freeSpace = true,
                          .range = range});
  }

  // Sets the engine up to join the pieces found on disk under base into target.
  void PlanJoin(const std::string& base, const std::string& target) {
    convert.BigFilePath = target;
    convert.PieceBasePath = base;
    convert.PieceSizes.assign(1, 0);
    for (int32_t n = 1;; ++n) {
      const int64_t size = Convert::FileSize(PieceOf(base, n));
      if (size < 0) break;
      convert.PieceSizes.push_back(size);
    }
    convert.PieceCount = static_cast<int32_t>(convert.PieceSizes.size() - 1);
  }

  int32_t JoinWith(int32_t pauseMode = 2, bool removeSmall = false) {
    return convert.Join({.ramPercent = 10,
                         .filePercent = 100,
                         .ending = kEnding,
                         .pauseMode = pauseMode,
                         .removeSmall = removeSmall,
                         .range = range});
  }

  static std::string PieceOf(const std::string& base, int32_t n) {
    return base + kEnding + NumberText(n);
  }

  // The bytes of pieces 1..count one after the other.
  static std::string Concatenated(const std::string& base, int32_t count) {
    std::string bytes;
    for (int32_t n = 1; n <= count; ++n) bytes += ReadWholeFile(PieceOf(base, n));
    return bytes;
  }

  // Piece n is there, or a join into target that consumed it keeps it in its file, as the
  // journal beside that file records.
  static bool PieceThereOrKept(const std::string& piece, int32_t n, const std::string& target) {
    if (platform::StampOf(piece)) return true;
    const std::optional<JoinJournal> journal = ReadJoinJournal(JournalOfTarget(target));
    return journal && journal->consuming && journal->PiecesDone() >= n &&
           platform::StampOf(JoinFileOf(target)).has_value();
  }

  FakeWindow window;
  Convert convert;
  // What the window would hand over from its Extract dialog.
  TransferRange range;
};
