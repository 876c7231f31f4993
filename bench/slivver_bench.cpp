// Runs the transfer engine without a window, for timing and memory against GNU split and
// cat (bench/compare.sh).
//
//   slivver_bench split <big file> <pieces base path> <piece size> [cut code]
//   slivver_bench split-checksums <big file> <pieces base path> <piece size>
//   slivver_bench split-recovery <big file> <pieces base path> <piece size> <R> [RAM percent]
//   slivver_bench join <pieces base path> <target>
//
// A join whose pieces have their checksum file beside them is checked against it; a split with
// recovery writes the checksum file and R recovery files. Uses the default memory limits (10 %
// of the RAM, 100 % of a piece) unless a RAM percent is given. Prints the result code, whether
// the output shares data blocks with the input, the recovery files written, the memory limit,
// the wall time of the call and the peak resident memory of the process.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/numbers.h"
#include "engine/block_rule.h"
#include "engine/convert.h"
#include "planning/series_discovery.h"
#include "planning/size_plan.h"
#include "platform/media.h"
#include "texts/help.h"

namespace {

constexpr const char* kEnding = ".Slivved_";
constexpr int32_t kRamPercent = 10;
constexpr int32_t kFilePercent = 100;

int Usage() {
  std::fprintf(stderr,
               "usage: slivver_bench split <big file> <pieces base> <piece size> [cut code]\n"
               "       slivver_bench split-checksums <big file> <pieces base> <piece size>\n"
               "       slivver_bench split-recovery <big file> <pieces base> <piece size> <R>"
               " [RAM percent]\n"
               "       slivver_bench join <pieces base> <target>\n");
  return 2;
}

// How a split runs besides its plan.
struct SplitChoice {
  int32_t cutCode = -1;  // -1: no cut-at-character
  bool checksums = false;
  int32_t recoveryPieces = 0;
  int32_t ramPercent = kRamPercent;
};

// With checksums the split writes its checksum file, as the window does by default.
int32_t PlanAndSplit(Convert& convert, const std::string& big, const std::string& base,
                     int64_t pieceSize, const SplitChoice& choice) {
  const int64_t size = Convert::FileSize(big);
  if (size < 0) return kBigFileUnreadable;
  // Planned as the window plans it, so a piece size the window refuses is refused here too.
  const SizePlan plan = MakeSizePlan(size, {0}, 0, pieceSize);
  if (plan.status == PlanStatus::kTooManyPieces) return kBigFileUnreadable;
  convert.BigFilePath = big;
  convert.PieceBasePath = base;
  convert.PieceSizes = plan.PieceSizes;
  convert.PieceCount = plan.PieceCount;
  return convert.Split({.ramPercent = choice.ramPercent,
                        .filePercent = kFilePercent,
                        .ending = kEnding,
                        .pauseMode = 2,
                        .cutOn = choice.cutCode >= 0,
                        .cutCode = choice.cutCode,
                        .writeChecksums = choice.checksums,
                        .recoveryPieces = choice.recoveryPieces,
                        .range = {.SplitLength = size}});
}

int32_t CountAndJoin(Convert& convert, const std::string& base, const std::string& target) {
  convert.BigFilePath = target;
  convert.PieceBasePath = base;
  const SeriesOnDisk series = CountSeriesOnDisk(base, kEnding);
  convert.PieceSizes = series.PieceSizes;
  convert.PieceCount = series.PieceCount;
  return convert.Join(
      {.ramPercent = kRamPercent, .filePercent = kFilePercent, .ending = kEnding, .pauseMode = 2});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  Help().FillTexts(kEnding);
  Convert convert;  // no window: nothing is shown, every question is declined

  const auto start = std::chrono::steady_clock::now();
  int32_t result;
  SplitChoice choice;
  if (command == "split" && (argc == 5 || argc == 6)) {
    if (argc == 6) choice.cutCode = static_cast<int32_t>(ReadNumber(argv[5]));
    result = PlanAndSplit(convert, argv[2], argv[3], ReadNumber(argv[4]), choice);
  } else if (command == "split-checksums" && argc == 5) {
    choice.checksums = true;
    result = PlanAndSplit(convert, argv[2], argv[3], ReadNumber(argv[4]), choice);
  } else if (command == "split-recovery" && (argc == 6 || argc == 7)) {
    choice.checksums = true;
    choice.recoveryPieces = static_cast<int32_t>(ReadNumber(argv[5]));
    if (argc == 7) choice.ramPercent = static_cast<int32_t>(ReadNumber(argv[6]));
    result = PlanAndSplit(convert, argv[2], argv[3], ReadNumber(argv[4]), choice);
    // Recovery files that were asked for and not written fail the run.
    if (choice.recoveryPieces > 0 && convert.RecoveryNotWritten) result = kBigFileUnreadable;
  } else if (command == "join" && argc == 4) {
    result = CountAndJoin(convert, argv[2], argv[3]);
  } else {
    return Usage();
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const int64_t limit = RamLimit(choice.ramPercent, platform::PhysicalMemory());
  std::printf(
      "result=%d pieces=%d verified=%d shared=%d recovery_files=%zu ram_limit_mib=%lld "
      "seconds=%.3f peak_rss_kib=%ld\n",
      result, convert.PieceCount, convert.JoinVerified ? 1 : 0, convert.Sharing.shared > 0 ? 1 : 0,
      convert.RecoveryFilesWritten.size(), static_cast<long long>(limit >> 20), elapsed.count(),
      usage.ru_maxrss);
  return result == kDone || result == kSinglePiece ? 0 : 1;
}
