#pragma once
// The recovery files beside a series' pieces: whether they can rebuild the missing and damaged
// pieces, and the rebuild itself, checked against the series' checksum list as well as the
// set's own MD5 before a piece is put in place.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/join_check.h"
#include "recovery/rebuild.h"

struct SeriesRecovery {
  bool hasSet = false;  // a complete PAR 2.0 set beside the pieces names them
  Par2Set set;
  SetAssessment assessment;
  std::string folder;
  // Of the pieces (1-based numbers) the set judged missing or damaged.
  std::vector<int64_t> bad;
  // Recovery files still needed to rebuild them (each of Slivver's holds one slice); 0 when
  // the set is enough.
  int64_t moreNeeded = 0;
  bool Rebuildable() const { return hasSet && !bad.empty() && moreNeeded == 0; }
};

// Looks for the set among the *.par2 files in the pieces' folder (any program's, as long as it
// describes them by their bare names) and checks every piece against it. piecePaths[n - 1] is
// piece n; all lie in one folder.
SeriesRecovery AssessRecovery(const std::vector<std::string>& piecePaths);

enum class RepairOutcome {
  kNoSet,       // no recovery files name the pieces
  kNothingBad,  // the set finds every piece intact
  kNotEnough,   // more recovery files are needed (moreNeeded)
  kFailed,      // the rebuild or its check failed; nothing was changed (detail says why)
  kRebuilt,     // the bad pieces were moved aside as <piece>.damaged and rebuilt in place
};

struct RepairResult {
  RepairOutcome outcome = RepairOutcome::kNoSet;
  int64_t moreNeeded = 0;
  std::vector<std::string> rebuilt;  // paths of the pieces rebuilt
  std::string detail;
};

// Rebuilds the bad pieces that AssessRecovery found, checks each against the list (when it
// lists the piece) and places them. The list is the series' checksum list; an empty one
// checks nothing beyond the set's MD5.
RepairResult RepairSeries(const SeriesRecovery& found, const std::vector<std::string>& piecePaths,
                          const JoinList& list);
