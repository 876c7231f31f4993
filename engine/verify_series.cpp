/*
 * Checks a series' pieces against a checksum list without joining them. Each present piece is read
 * in slices through a per-piece digest and, when needed, through one digest of the whole file;
 * every problem becomes a PieceFinding. Progress runs from 0 to 100 over the bytes counted up
 * front, and the window is pumped after each slice so StopRequested can end the check early.
 * SeriesToVerifyOf decides beforehand which piece paths and which JoinList are checked.
 */
#include "engine/verify_series.h"

#include <algorithm>
#include <optional>

#include "common/numbers.h"
#include "engine/convert.h"
#include "engine/other_tools_list.h"
#include "integrity/digest.h"
#include "naming/manifest_name.h"
#include "platform/files.h"

namespace {

constexpr int kProgressSteps = 100;

// Whether the pieces' own digests leave the whole file's nothing to add.
bool EveryPieceListed(const JoinList& list, size_t pieceCount) {
  // With a digest for every piece from 1 to count, the whole file adds nothing; a single piece
  // without a listed digest makes the whole-file check needed.
  for (size_t n = 1; n <= pieceCount; ++n) {
    const auto listed = list.pieces.find(static_cast<int64_t>(n));
    if (listed == list.pieces.end() || listed->second.digest.empty()) return false;
  }
  return true;
}

}  // namespace

SeriesCheck VerifySeries(const std::vector<std::string>& piecePaths, const JoinList& list,
                         const std::string& wholePath, TransferWindow& window, int64_t sliceBytes,
                         const PiecesInFile& inFile) {
  SeriesCheck check;
  // A negative list count counts as 0, and the larger of the path count and the list count decides
  // how many pieces are considered.
  const size_t count =
      std::max(piecePaths.size(), static_cast<size_t>(std::max<int64_t>(list.Count(), 0)));
  const bool checkWhole = list.whole && !EveryPieceListed(list, count);

  // What is to be read: the listed sizes, else the sizes on disk.
  int64_t total = 0;
  for (size_t n = 1; n <= count; ++n) {
    const auto listed = list.pieces.find(static_cast<int64_t>(n));
    if (listed != list.pieces.end() && listed->second.size >= 0) {
      total += listed->second.size;
    } else if (checkWhole && n <= piecePaths.size()) {
      // Unlisted pieces are read only for the whole-file digest, so only then do their disk sizes
      // count; a missing file's -1 adds nothing.
      total += std::max<int64_t>(Convert::FileSize(piecePaths[n - 1]), 0);
    }
  }
  int64_t done = 0;
  window.SetProgressRange(0, kProgressSteps);
  window.SetProgress(0);
  const auto showProgress = [&] {
    // Total 400 and done 100 give 25. Done is capped at total, so the bar never passes 100.
    window.SetProgress(total > 0 ? static_cast<int>(std::min(done, total) * kProgressSteps / total)
                                 : 0);
  };

  // The slice holds at least one byte, so each read asks for at least one byte.
  std::vector<unsigned char> slice(static_cast<size_t>(std::max<int64_t>(sliceBytes, 1)));
  Digest pieceDigest(list.kind);
  Digest wholeDigest(list.kind);
  bool wholeComplete = checkWhole;
  int64_t wholeBytes = 0;
  for (size_t n = 1; n <= count; ++n) {
    const auto found = list.pieces.find(static_cast<int64_t>(n));
    const ListedFile* listed = found != list.pieces.end() ? &found->second : nullptr;
    if (listed == nullptr && !checkWhole) continue;
    const std::string path = n <= piecePaths.size() ? piecePaths[n - 1] : std::string();
    const auto find = [&](CheckKind kind) {
      check.findings.push_back({static_cast<int64_t>(n), kind, path});
    };

    platform::File file = path.empty() ? platform::File() : platform::File::OpenRead(path);
    int64_t size = -1;
    if (!file.IsOpen() && n <= inFile.ends.size()) {
      // Piece n lies in the interrupted restore's file from the end of piece n - 1 up to ends[n -
      // 1]. With ends {100, 250}, piece 2 starts at 100 and is 150 bytes long.
      const int64_t start = n > 1 ? inFile.ends[n - 2] : 0;
      file = platform::File::OpenRead(inFile.file);
      if (file.IsOpen() && file.SeekFromStart(start)) {
        size = inFile.ends[n - 1] - start;
      } else {
        file.Close();
      }
    }
    if (!file.IsOpen()) {
      // An unlisted piece that is not there is past the series' end.
      if (listed == nullptr) break;
      find(CheckKind::kMissing);
      wholeComplete = false;
      // A listed size of -1 adds nothing to the progress.
      done += std::max<int64_t>(listed->size, 0);
      showProgress();
      continue;
    }
    if (size < 0) size = file.Size();
    // A size mismatch is reported without reading the piece, so its bytes count as done at once
    // and the whole-file check is given up.
    if (listed != nullptr && listed->size >= 0 && size != listed->size) {
      find(CheckKind::kWrongSize);
      wholeComplete = false;
      done += listed->size;
      showProgress();
      continue;
    }
    pieceDigest.Reset();
    int64_t left = size;
    bool readFailed = false;
    while (left > 0) {
      const int64_t want = std::min<int64_t>(left, static_cast<int64_t>(slice.size()));
      const int64_t got = file.Read(slice.data(), want);
      if (got <= 0) {
        readFailed = true;
        break;
      }
      if (listed != nullptr) pieceDigest.Update(slice.data(), static_cast<size_t>(got));
      if (checkWhole) wholeDigest.Update(slice.data(), static_cast<size_t>(got));
      left -= got;
      done += got;
      wholeBytes += got;
      showProgress();
      window.PumpMessages();
      // A stop returns at once with the findings so far and stopped set, leaving the progress bar
      // where it was.
      if (StopRequested) {
        check.stopped = true;
        return check;
      }
    }
    if (readFailed) {
      // A failed read of a piece that was read only for the whole file is no finding of its own,
      // but it still rules out the whole-file check.
      if (listed != nullptr) find(CheckKind::kMissing);
      wholeComplete = false;
      done += left;
      continue;
    }
    // A listed piece without a digest is checked by size only.
    if (listed != nullptr && !listed->digest.empty() && pieceDigest.Finish() != listed->digest) {
      find(CheckKind::kWrongContent);
    }
  }
  // A piece the list names beyond all those it was read for.
  if (!list.otherPiece.empty()) check.findings.push_back({0, CheckKind::kMissing, list.otherPiece});
  // A piece found wrong or missing already says why the whole file would differ.
  if (wholeComplete && check.findings.empty()) {
    // This is reached only with list.whole set, because wholeComplete starts as checkWhole. Size
    // is tested first: a wrong byte count reports kWrongSize without comparing digests.
    if (list.whole->size >= 0 && wholeBytes != list.whole->size) {
      check.findings.push_back({0, CheckKind::kWrongSize, wholePath});
    } else if (wholeDigest.Finish() != list.whole->digest) {
      check.findings.push_back({0, CheckKind::kWrongContent, wholePath});
    }
  }
  window.SetProgress(kProgressSteps);
  return check;
}

SeriesCheck VerifySeries(const std::vector<std::string>& piecePaths, const Manifest& manifest,
                         TransferWindow& window, int64_t sliceBytes) {
  // No interrupted restore file is used here, and the manifest's bigFileName names the whole file
  // in findings.
  return VerifySeries(piecePaths, JoinListOf(manifest), manifest.bigFileName, window, sliceBytes);
}

SeriesToVerify SeriesToVerifyOf(const SeriesForm& form, const std::string& base,
                                const std::string& ending) {
  SeriesToVerify series;
  int64_t count = 0;
  if (form.kind == SeriesKind::kSlivver) {
    const std::string listPath = ManifestPath(base, ending);
    const ManifestReading reading = ReadManifestFile(listPath, ending);
    if (reading.error != ManifestError::kNone) {
      series.unusable = UnusableManifestText(listPath, reading);
      return series;
    }
    series.list = JoinListOf(reading.manifest);
    // The list, not the files on disk, says how many pieces there are: a gap is a finding.
    count = reading.manifest.PieceCount();
  } else {
    // Counts the pieces present from 1 up to the first name that is empty or has no size on disk,
    // so a gap ends the count.
    int64_t onDisk = 0;
    while (true) {
      const std::string piece = PieceNameIn(form, base, ending, onDisk + 1);
      if (piece.empty() || Convert::FileSize(piece) < 0) break;
      ++onDisk;
    }
    OtherToolsList found = FindOtherToolsList(form, base, {}, onDisk);
    if (!found.list) {
      // When the search gives no reason, unusable names the list files that were looked for.
      series.unusable = found.unusable.empty() ? OtherToolsListNames(form, base) : found.unusable;
      return series;
    }
    series.list = std::move(*found.list);
    // A piece the list names beyond those on disk is a missing one.
    count = std::max(onDisk, series.list.Count());
  }
  // Names are built for every number up to count, including pieces not on disk, so listed pieces
  // that are absent become missing findings.
  for (int64_t n = 1; n <= count; ++n) series.pieces.push_back(PieceNameIn(form, base, ending, n));
  return series;
}
