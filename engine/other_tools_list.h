#pragma once
// The checksum list another tool left beside a series it split, as the join and the verify
// command check against it.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/join_check.h"
#include "naming/series_form.h"

struct OtherToolsList {
  std::optional<JoinList> list;  // nothing when no list applies to the series
  // A list that applies but can not be used: its path, with ":line" for a faulty line.
  std::string unusable;
};

// Looks beside the pieces (named from pieceBasePath in form) for a list named after the
// series' file or after placedTarget (the big file's path the user chose; may be empty), else
// a folder-wide list naming a piece or the file. piecesOnDisk: the pieces found; a list may
// name up to 4096 more.
OtherToolsList FindOtherToolsList(const SeriesForm& form, const std::string& pieceBasePath,
                                  const std::string& placedTarget, int64_t piecesOnDisk);

// Where the verify command says it looked when no list applies: the series' file with the
// endings of the lists named after it.
std::string OtherToolsListNames(const SeriesForm& form, const std::string& pieceBasePath);
