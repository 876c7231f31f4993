#include "planning/series_discovery.h"

#include "naming/naming.h"
#include "platform/files.h"

namespace {

// A fixed-width series has no name past its last suffix: the series ends there.
int64_t PieceSize(const std::string& path) {
  return path.empty() ? -1 : platform::FileSize(path);
}

}  // namespace

SeriesOnDisk CountSeriesOnDisk(std::string_view base, std::string_view ending) {
  return CountSeriesOnDisk(SeriesForm{}, base, ending);
}

SeriesOnDisk CountSeriesOnDisk(const SeriesForm& form, std::string_view base,
                               std::string_view ending) {
  SeriesOnDisk series;
  series.firstPiecePath = PieceNameIn(form, base, ending, 1);
  int64_t size = PieceSize(series.firstPiecePath);
  if (size < 0) {
    series.firstPieceMissing = true;
    return series;
  }
  while (size >= 0) {
    series.BigFileBytes += size;
    series.PieceCount += 1;
    series.PieceSizes.push_back(size);
    size = PieceSize(PieceNameIn(form, base, ending, series.PieceCount + 1));
  }
  return series;
}

bool PieceOnDisk(const std::string& path) {
  return platform::FileSize(path) >= 0;
}

PickedPiece ClassifyPickedPieceOnDisk(std::string_view path, std::string_view ending) {
  return ClassifyPickedPiece(path, ending, PieceOnDisk);
}
