// Runs the transfer engine without a window, for timing and memory against GNU split and
// cat (bench/compare.sh).
//
//   slivver_bench split <big file> <pieces base path> <piece size> [cut code]
//   slivver_bench split-checksums <big file> <pieces base path> <piece size>
//   slivver_bench join <pieces base path> <target>
//
// A join whose pieces have their checksum file beside them is checked against it.
// Uses the default memory limits (10 % of the RAM, 100 % of a piece). Prints the result
// code, whether the output shares data blocks with the input, the wall time of the call and
// the peak resident memory of the process.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/numbers.h"
#include "engine/convert.h"
#include "planning/series_discovery.h"
#include "planning/size_plan.h"
#include "texts/help.h"

namespace {

constexpr const char* kEnding = ".Slivved_";
constexpr int32_t kRamPercent = 10;
constexpr int32_t kFilePercent = 100;

int Usage() {
  std::fprintf(stderr,
               "usage: slivver_bench split <big file> <pieces base> <piece size> [cut code]\n"
               "       slivver_bench split-checksums <big file> <pieces base> <piece size>\n"
               "       slivver_bench join <pieces base> <target>\n");
  return 2;
}

// A cut code of -1 splits without cut-at-character. With checksums the split writes its
// checksum file, as the window does by default.
int32_t PlanAndSplit(Convert& convert, const std::string& big, const std::string& base,
                     int64_t pieceSize, int32_t cutCode, bool checksums) {
  const int64_t size = Convert::FileSize(big);
  if (size < 0) return kBigFileUnreadable;
  // Planned as the window plans it, so a piece size the window refuses is refused here too.
  const SizePlan plan = MakeSizePlan(size, {0}, 0, pieceSize);
  if (plan.status == PlanStatus::kTooManyPieces) return kBigFileUnreadable;
  convert.BigFilePath = big;
  convert.PieceBasePath = base;
  convert.PieceSizes = plan.PieceSizes;
  convert.PieceCount = plan.PieceCount;
  return convert.Split({.ramPercent = kRamPercent,
                        .filePercent = kFilePercent,
                        .ending = kEnding,
                        .pauseMode = 2,
                        .cutOn = cutCode >= 0,
                        .cutCode = cutCode,
                        .writeChecksums = checksums,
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
  if (command == "split" && (argc == 5 || argc == 6)) {
    const int32_t cutCode = argc == 6 ? static_cast<int32_t>(ReadNumber(argv[5])) : -1;
    result = PlanAndSplit(convert, argv[2], argv[3], ReadNumber(argv[4]), cutCode, false);
  } else if (command == "split-checksums" && argc == 5) {
    result = PlanAndSplit(convert, argv[2], argv[3], ReadNumber(argv[4]), -1, true);
  } else if (command == "join" && argc == 4) {
    result = CountAndJoin(convert, argv[2], argv[3]);
  } else {
    return Usage();
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("result=%d pieces=%d verified=%d shared=%d seconds=%.3f peak_rss_kib=%ld\n", result,
              convert.PieceCount, convert.JoinVerified ? 1 : 0, convert.SharedBlocks ? 1 : 0,
              elapsed.count(), usage.ru_maxrss);
  return result == kDone || result == kSinglePiece ? 0 : 1;
}
