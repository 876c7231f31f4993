#include "planning/series_discovery.h"

#include "naming/naming.h"
#include "platform/files.h"

SeriesOnDisk CountSeriesOnDisk(std::string_view base, std::string_view ending) {
  SeriesOnDisk series;
  series.firstPiecePath = PieceName(base, ending, 1);
  int64_t size = platform::FileSize(series.firstPiecePath);
  if (size < 0) {
    series.firstPieceMissing = true;
    return series;
  }
  while (size >= 0) {
    series.BigFileBytes += size;
    series.PieceCount += 1;
    series.PieceSizes.push_back(size);
    size = platform::FileSize(PieceName(base, ending, series.PieceCount + 1));
  }
  return series;
}
