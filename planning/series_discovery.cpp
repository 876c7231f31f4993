/*
 * Finds which pieces of a series are on disk for a given name form. CountSeriesOnDisk walks pieces
 * 1, 2 and on until one is missing. PieceNumbersAbove and PieceOnDiskAbove look past a gap using a
 * folder listing. GoneFirstPieceOf spots a later piece of Slivver's series whose first piece is
 * absent. A path counts as a piece whenever its size can be read.
 */
#include "planning/series_discovery.h"

#include <algorithm>
#include <unordered_set>

#include "common/numbers.h"
#include "naming/naming.h"
#include "planning/size_plan.h"
#include "platform/files.h"
#include "platform/listing.h"

namespace {

// A fixed-width series has no name past its last suffix: the series ends there.
int64_t PieceSize(const std::string& path) {
  return path.empty() ? -1 : platform::FileSize(path);
}

}  // namespace

SeriesOnDisk CountSeriesOnDisk(std::string_view base, std::string_view ending) {
  // A default SeriesForm is Slivver's own form, base + ending + n.
  return CountSeriesOnDisk(SeriesForm{}, base, ending);
}

SeriesOnDisk CountSeriesOnDisk(const SeriesForm& form, std::string_view base,
                               std::string_view ending,
                               const std::map<int64_t, std::string>& standIns) {
  // A path given in the map for piece n is sized in place of that piece's own name.
  const auto sizeOf = [&](int64_t n) {
    const auto standIn = standIns.find(n);
    return PieceSize(standIn != standIns.end() ? standIn->second
                                               : PieceNameIn(form, base, ending, n));
  };
  SeriesOnDisk series;
  series.firstPiecePath = PieceNameIn(form, base, ending, 1);
  int64_t size = sizeOf(1);
  // With no first piece the count stays 0, but firstPiecePath is still filled in.
  if (size < 0) {
    series.firstPieceMissing = true;
    return series;
  }
  // Counting stops at the first gap: with pieces 1, 2 and 4 present, PieceCount is 2 and
  // BigFileBytes is the sum of the first two sizes.
  while (size >= 0) {
    series.BigFileBytes += size;
    series.PieceCount += 1;
    series.PieceSizes.push_back(size);
    size = sizeOf(series.PieceCount + 1);
  }
  return series;
}

std::vector<int64_t> PieceNumbersAbove(const SeriesForm& form, std::string_view base,
                                       std::string_view ending, int64_t after,
                                       const std::vector<std::string>& names) {
  std::vector<int64_t> numbers;
  if (form.kind == SeriesKind::kSlivver) {
    // Written in decimal without leading zeros: the rest of the name reads back as a number.
    const std::string prefix = FileNamePart(base) + std::string(ending);
    for (const std::string& name : names) {
      // The prefix holds only the name part of base, because the listing gives bare names.
      if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
      const std::string_view digits = std::string_view(name).substr(prefix.size());
      const std::optional<int64_t> n = ReadDigits(digits);
      // Leading zeros are rejected, since piece 7 is written as "7", never "07".
      if (!n || digits[0] == '0' || *n <= after) continue;
      numbers.push_back(*n);
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
  }
  const std::unordered_set<std::string> listed(names.begin(), names.end());
  // For the other forms every name up to kMaxPieces is built and looked up, so the numbers come
  // out in ascending order.
  for (int64_t n = after + 1; n <= kMaxPieces; ++n) {
    const std::string path = PieceNameIn(form, base, ending, n);
    if (path.empty()) break;  // a fixed width has no further names
    if (listed.count(FileNamePart(path)) != 0) numbers.push_back(n);
  }
  return numbers;
}

int64_t PieceOnDiskAbove(const SeriesForm& form, std::string_view base, std::string_view ending,
                         int64_t after) {
  const std::string folder = platform::FolderOf(std::string(base));
  std::vector<std::string> names;
  // An unreadable folder gives 0, the same as having no later piece.
  if (!platform::ListAll(folder, names)) return 0;
  // A folder or a device of that name is no piece; the next name may still be one.
  for (const int64_t n : PieceNumbersAbove(form, base, ending, after, names)) {
    if (PieceOnDisk(PieceNameIn(form, base, ending, n))) return n;
  }
  return 0;
}

std::string GoneFirstPieceOf(std::string_view path, std::string_view ending) {
  if (ending.empty()) return {};
  const size_t at = path.rfind(ending);
  // The ending must lie in the last path component, not in a folder name.
  if (at == std::string_view::npos || at < path.rfind('/') + 1) return {};
  const std::string_view digits = path.substr(at + ending.size());
  const std::optional<int64_t> n = ReadDigits(digits);
  // Example: ending + "3" gives ending + "1"; ending + "1" or ending + "02" gives nothing.
  if (!n || *n < 2 || digits[0] == '0') return {};
  std::string first = std::string(path.substr(0, at + ending.size())) + "1";
  // Empty while the first piece is still present.
  return PieceOnDisk(first) ? std::string() : first;
}

bool PieceOnDisk(const std::string& path) {
  return platform::FileSize(path) >= 0;
}

PickedPiece ClassifyPickedPieceOnDisk(std::string_view path, std::string_view ending) {
  return ClassifyPickedPiece(path, ending, PieceOnDisk);
}
