#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "naming/other_series.h"
#include "naming/series_form.h"

// The pieces of a series found on disk from piece 1 upwards; the first missing number ends it.
struct SeriesOnDisk {
  bool firstPieceMissing = false;
  std::string firstPiecePath;
  int32_t PieceCount = 0;
  std::vector<int64_t> PieceSizes{0};  // element 0 carries no piece
  int64_t BigFileBytes = 0;            // the sizes added up
};
SeriesOnDisk CountSeriesOnDisk(std::string_view base, std::string_view ending);
// The same for a series in any form: piece n is PieceNameIn(form, base, ending, n), or the
// file standIns names for n (one rebuilt in its stead elsewhere).
SeriesOnDisk CountSeriesOnDisk(const SeriesForm& form, std::string_view base,
                               std::string_view ending,
                               const std::map<int64_t, std::string>& standIns = {});

// Piece numbers above `after` that the names of the series' folder hold, lowest first. For
// Slivver's own form every such name counts; another tool's form is looked up as far as a
// series can reach (kMaxPieces). Names are file names without their folder.
std::vector<int64_t> PieceNumbersAbove(const SeriesForm& form, std::string_view base,
                                       std::string_view ending, int64_t after,
                                       const std::vector<std::string>& names);
// The lowest numbered readable piece above `after`, found with one listing of the folder;
// 0 when there is none (or the folder cannot be listed).
int64_t PieceOnDiskAbove(const SeriesForm& form, std::string_view base, std::string_view ending,
                         int64_t after);

// Piece 1 of the series of a piece of Slivver's form numbered above 1 whose piece 1 is not on
// disk (a restore that consumed it holds it); empty otherwise.
std::string GoneFirstPieceOf(std::string_view path, std::string_view ending);

// A readable file lies at the path.
bool PieceOnDisk(const std::string& path);
// What a piece picked for a join is, by the files on disk.
PickedPiece ClassifyPickedPieceOnDisk(std::string_view path, std::string_view ending);
