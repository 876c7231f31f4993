#include "engine/verify_series.h"

#include <algorithm>

#include "engine/convert.h"
#include "integrity/sha256.h"
#include "platform/files.h"

namespace {

constexpr int kProgressSteps = 100;

}  // namespace

SeriesCheck VerifySeries(const std::vector<std::string>& piecePaths, const Manifest& manifest,
                         TransferWindow& window, int64_t sliceBytes) {
  SeriesCheck check;
  int64_t total = 0;
  for (const auto& [number, piece] : manifest.pieces) total += piece.size;
  int64_t done = 0;
  window.SetProgressRange(0, kProgressSteps);
  window.SetProgress(0);
  const auto showProgress = [&] {
    window.SetProgress(total > 0 ? static_cast<int>(done * kProgressSteps / total) : 0);
  };

  std::vector<unsigned char> slice(static_cast<size_t>(std::max<int64_t>(sliceBytes, 1)));
  Sha256 hasher;
  for (const auto& [number, piece] : manifest.pieces) {
    const size_t index = static_cast<size_t>(number - 1);
    const std::string path = index < piecePaths.size() ? piecePaths[index] : std::string();
    // A structured binding is copied first: not every compiler lets a lambda capture one.
    const auto pieceNumber = number;
    const auto find = [&](CheckKind kind) { check.findings.push_back({pieceNumber, kind, path}); };

    platform::File file = path.empty() ? platform::File() : platform::File::OpenRead(path);
    if (!file.IsOpen()) {
      find(CheckKind::kMissing);
      done += piece.size;
      showProgress();
      continue;
    }
    if (file.Size() != piece.size) {
      find(CheckKind::kWrongSize);
      done += piece.size;
      showProgress();
      continue;
    }
    hasher.Reset();
    int64_t left = piece.size;
    bool readFailed = false;
    while (left > 0) {
      const int64_t want = std::min<int64_t>(left, static_cast<int64_t>(slice.size()));
      const int64_t got = file.Read(slice.data(), want);
      if (got <= 0) {
        readFailed = true;
        break;
      }
      hasher.Update(slice.data(), static_cast<size_t>(got));
      left -= got;
      done += got;
      showProgress();
      window.PumpMessages();
      if (StopRequested) {
        check.stopped = true;
        return check;
      }
    }
    if (readFailed) {
      find(CheckKind::kMissing);
      done += left;
      continue;
    }
    if (hasher.Finish() != piece.sha256) find(CheckKind::kWrongContent);
  }
  window.SetProgress(kProgressSteps);
  return check;
}
