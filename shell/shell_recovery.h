#pragma once
// The recovery files beside a series, for the terminal's repair and join: the pieces they find
// missing or damaged, rebuilt and checked against the checksum list before they are put in
// place.
#include <string>

struct NamedSeries;

enum class RebuildFor {
  kRepair,  // the repair subcommand: no set, or a set that can not help, is a failure
  kJoin,    // before a join: without a set, or with too few recovery files, the join goes on
};

// Rebuilds the bad pieces of the series: one line for each rebuilt piece; for kRepair also a
// line when nothing is bad. Returns the exit code, having said why when it is not kExitDone.
int RebuildNamedSeries(const NamedSeries& series, const std::string& ending, RebuildFor purpose);
