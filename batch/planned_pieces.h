#pragma once
#include <string>

#include "batch/rejoin_script_text.h"

// What the rejoin script checks each piece of a series against: the sizes and hashes of the
// series' checksum list when the split wrote one that fits the series, else the sizes the split
// left (or, when those were not kept, the sizes on disk now).
PlannedSeries PlannedPieces(const SelfUnitSeries& series, const std::string& ending);
