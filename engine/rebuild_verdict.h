#pragma once
// What the recovery files beside a series can do for what its checksum list found wrong: the
// one judgement that Verify states and Repair acts on. The list says which pieces are wrong;
// the set can mend only those it describes as the list does, and only when a rebuild would
// succeed.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/join_check.h"
#include "engine/recovery_repair.h"
#include "engine/verify_series.h"

struct RebuildVerdict {
  // Numbers of the findings a rebuild would mend (0: the whole file), said on their lines.
  std::vector<int64_t> rebuildable;
  // Numbers of the findings the set does not describe as the list does (0: the whole file, or
  // a piece the list names beyond those read), said on their lines.
  std::vector<int64_t> undescribed;
  // The pieces a rebuild writes.
  std::vector<int64_t> pieces;
  // Recovery files still needed for the findings the set describes but cannot mend yet.
  int64_t moreNeeded = 0;
  // Why the set can not be used or a rebuild would fail, beyond what the lines say; empty
  // when nothing more is to be said.
  std::string reason;
  // Every finding is mended by the rebuild.
  bool MendsAll(const std::vector<PieceFinding>& findings) const;
};

// findings: what the list found (VerifySeries); found: the set beside the pieces, assessed
// (AssessFoundSet) unless it was refused; piecePaths[n - 1] is piece n.
RebuildVerdict JudgeRebuild(const std::vector<PieceFinding>& findings, const SeriesRecovery& found,
                            const std::vector<std::string>& piecePaths, const JoinList& list);

// Whether the set's entry for piece n says what the list says of it: its size, and its MD5
// when the list is of MD5 sums.
bool SetAgreesWithList(const Par2FileEntry& entry, const JoinList& list, int64_t n);
