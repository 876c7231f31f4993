/*
 * Builds the recovery set for pieces already written from standard input. It names each piece,
 * starts a RecoverySplit under a memory budget, and reads the pieces back once in kPassSlice
 * slices. A progress callback maps bytes done to a piece number and turns Ctrl+C into a stop. Then
 * it writes the recovery files beside the pieces; any other outcome prints why and returns its
 * exit code.
 */
#include "shell/stream_recovery.h"

#include <cerrno>
#include <cstring>
#include <numeric>

#include "engine/block_rule.h"
#include "engine/recovery_split.h"
#include "naming/naming.h"
#include "platform/media.h"
#include "recovery/recovery_layout.h"
#include "shell/interrupt.h"
#include "shell/progress_display.h"
#include "shell/shell_output.h"
#include "texts/help.h"

namespace {

// One slice of the read pass: the buffer's size, and the slice size the memory budget is reckoned
// with.
constexpr size_t kPassSlice = size_t{1} << 20;

}  // namespace

int WriteRecoveryOfPieces(const std::string& base, const std::string& ending,
                          const std::vector<int64_t>& sizes, int32_t recoveryPieces,
                          int32_t ramPercent, ProgressDisplay& progress) {
  // Index 0 of sizes is empty, so fewer than three entries means at most one piece: {0, 500} gives
  // nothing to do.
  if (recoveryPieces <= 0 || sizes.size() < 3) return kExitDone;
  const auto count = static_cast<int64_t>(sizes.size()) - 1;
  std::vector<std::string> paths;
  std::vector<std::string> names;
  for (int64_t j = 1; j <= count; ++j) {
    paths.push_back(PieceName(base, ending, j));
    names.push_back(FileNamePart(paths.back()));
  }
  const std::string index = RecoveryIndexPath(base, ending);
  RecoverySplit set;
  // There is no big file: the pieces' folder takes the spill file first.
  const RecoveryMemory memory =
      RecoveryMemoryFor(RamLimit(ramPercent, platform::PhysicalMemory()),
                        static_cast<int64_t>(kPassSlice), base, base, false);
  switch (set.Start({}, 0, sizes, names, recoveryPieces, memory, paths)) {
    case RecoveryStart::kStarted:
      break;
    case RecoveryStart::kNotWanted:
      return kExitDone;
    case RecoveryStart::kTooManySlices:
      PrintError(Text(kTextTooManyRecoverySlices));
      return kExitFailed;
    case RecoveryStart::kFailed:
      PrintFileError(index, std::strerror(EIO));
      return kExitFailed;
  }
  // Index 0 adds nothing, so this is the pieces' bytes.
  const int64_t total = std::accumulate(sizes.begin(), sizes.end(), int64_t{0});
  progress.Start(total, count);
  std::vector<unsigned char> buffer(kPassSlice);
  int64_t piece = 1;
  int64_t pieceEnd = sizes[1];
  const RecoveryPass pass =
      set.ReadPieces(paths, sizes, buffer.data(), buffer.size(), [&](int64_t done) {
        while (done >= pieceEnd && piece < count) pieceEnd += sizes[static_cast<size_t>(++piece)];
        progress.Update(done, piece);
        return InterruptSignal() == 0;
      });
  // A signal caught after the last callback also counts as a stop.
  if (pass == RecoveryPass::kStopped || InterruptSignal() != 0) {
    progress.Clear();
    PrintError(Text(kTextNotFinished));
    return InterruptExitCode();
  }
  if (pass != RecoveryPass::kDone) {
    progress.Clear();
    PrintFileError(index, std::strerror(EIO));
    return kExitFailed;
  }
  std::vector<std::string> written;
  // Standard input may be a file: no recovery file is written over it.
  const int error = set.Write(base, ending, "/dev/stdin", written);
  if (error != 0) {
    progress.Clear();
    PrintFileError(index, std::strerror(error));
    return kExitFailed;
  }
  return kExitDone;
}
