/*
 * Builds the per-piece plan for the rejoin script. Sizes come first, from the split's record or
 * else from the disk. Hashes from the series' checksum list are added only when that list can be
 * read and agrees with the piece count and with every single size.
 */
#include "batch/planned_pieces.h"

#include <algorithm>

#include "integrity/manifest.h"
#include "naming/manifest_name.h"
#include "naming/naming.h"
#include "platform/files.h"

PlannedSeries PlannedPieces(const SelfUnitSeries& series, const std::string& ending) {
  // A negative piece count gives an empty plan.
  const int32_t count = std::max(series.pieceCount, 0);
  PlannedSeries pieces(static_cast<size_t>(count));
  for (int32_t k = 1; k <= count; ++k) {
    const auto at = static_cast<size_t>(k - 1);
    pieces[at].size = at < series.pieceSizes.size()
                          ? series.pieceSizes[at]
                          : platform::FileSize(PieceName(series.pieceBasePath, ending, k));
  }

  const std::string listPath = ManifestPath(series.pieceBasePath, ending);
  // Without a readable list every piece keeps an empty hash, which the script takes as nothing to
  // verify.
  if (!platform::StampOf(listPath)) return pieces;
  const ManifestReading reading = ReadManifestFile(listPath, ending);
  if (reading.error != ManifestError::kNone) return pieces;
  // A list left by an older split of the same name describes other pieces: hashes from it
  // would only make the script refuse sound pieces.
  const Manifest& manifest = reading.manifest;
  if (manifest.PieceCount() != count) return pieces;
  for (int32_t k = 1; k <= count; ++k) {
    if (manifest.pieces.at(k).size != pieces[static_cast<size_t>(k - 1)].size) return pieces;
  }
  for (int32_t k = 1; k <= count; ++k) {
    std::string digest = manifest.pieces.at(k).sha256;
    // Only A-F is lowered, because the script compares the hex text by plain string equality with
    // the hasher's lower-case output.
    std::transform(digest.begin(), digest.end(), digest.begin(),
                   [](char c) { return (c >= 'A' && c <= 'F') ? static_cast<char>(c + 32) : c; });
    pieces[static_cast<size_t>(k - 1)].sha256 = std::move(digest);
  }
  return pieces;
}
