#pragma once
// What the verify command shows for the check of one series against its checksum list.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/outcome.h"
#include "engine/verify_series.h"

// All pieces intact: no box, and the count in the message panel. Findings: a box with the
// bad or missing pieces by number and path, one a line, and the same lines in the message
// panel; past the first 100, how many more there are. Stopped: the interrupted-transfer report of
// the split and the join.
// rebuildable: the numbers of the pieces recovery files beside them can rebuild, each said on
// its line; moreNeeded: the recovery files still needed when they cannot.
OutcomeReport DescribeVerification(const SeriesCheck& check, int64_t pieceCount,
                                   const std::vector<int64_t>& rebuildable = {},
                                   int64_t moreNeeded = 0);

// One finding's line: "Smaller file 3: Wrong content: PATH", followed by "It can be rebuilt
// from the recovery files." when rebuildable holds its number.
std::string FindingLine(const PieceFinding& finding, const std::vector<int64_t>& rebuildable = {});

// The list is missing or can not be read; where names the file, with ":line" for a fault in
// one of its lines.
OutcomeReport DescribeUnusableManifest(const std::string& where);
