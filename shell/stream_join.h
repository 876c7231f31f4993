#pragma once
// A join to standard output: the pieces are streamed in order and checked against their
// checksum list as the bytes pass, so a mismatch can only be told after its bytes went out.
#include <string>

#include "planning/series_discovery.h"
#include "shell/progress_display.h"
#include "shell/shell_series.h"

// Returns the exit code. target: where the restored file would go, for a list that names it.
int JoinToStandardOutput(const NamedSeries& series, const SeriesOnDisk& onDisk,
                         const std::string& ending, const std::string& target,
                         ProgressDisplay& progress);
