#pragma once
// What the verify command shows for the check of one series against its checksum list.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/outcome.h"
#include "engine/recovery_repair.h"
#include "engine/verify_series.h"

struct RebuildVerdict;

// All pieces intact: no box, and the count in the message panel. Findings: a box with the
// bad or missing pieces by number and path, one a line, and the same lines in the message
// panel; past the first 100, how many more there are. Stopped: the interrupted-transfer report of
// the split and the join.
// verdict: what the recovery files beside the pieces can do, said on each finding's line, then
// how many more recovery files would be needed, then any other reason.
OutcomeReport DescribeVerification(const SeriesCheck& check, int64_t pieceCount);
OutcomeReport DescribeVerification(const SeriesCheck& check, int64_t pieceCount,
                                   const RebuildVerdict& verdict);

// One finding's line: "Smaller file 3: Wrong content: PATH", followed by "It can be rebuilt
// from the recovery files." when the verdict can rebuild it, or by the remark that the
// recovery files do not describe it.
std::string FindingLine(const PieceFinding& finding);
std::string FindingLine(const PieceFinding& finding, const RebuildVerdict& verdict);

// The list is missing or can not be read; where names the file, with ":line" for a fault in
// one of its lines.
OutcomeReport DescribeUnusableManifest(const std::string& where);

// A repair the user stopped, which changed nothing.
OutcomeReport DescribeRepairStopped();

// "They cannot be rebuilt: N more recovery files would be needed.", in the singular for one.
std::string MoreRecoveryFilesText(int64_t more);

// Why no set beside the pieces in folder was taken: "FOLDER/*.par2: reason".
std::string SetRefusalText(SetRefusal refusal, const std::string& folder);

// Why a rebuild (or its check beforehand) failed, never empty for an error; the set's files
// lie in folder.
std::string RebuildFailureText(const RebuildResult& rebuild, const std::string& folder);
