#pragma once
// Another tool's series whose first piece is gone: its checksum list and its recovery set
// still name every piece, so they tell the series that a later piece, the list or the set's
// index stands for.
#include <optional>
#include <string>

#include "naming/other_series.h"

// The series the path (a piece, a checksum list of another tool, or a PAR 2.0 file) stands
// for, reading a name as a piece when it is on disk or when a checksum list or a recovery set
// beside it names it. Nothing for an archive's volume or a name of no series.
std::optional<RecognisedSeries> OtherSeriesFromItsLists(const std::string& path);
