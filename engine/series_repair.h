#pragma once
// The repair of one series, as Verify sees it: the checksum list says which pieces are wrong,
// and the recovery files beside them rebuild those they describe as the list does. It ends in
// success only when every piece the list names is present and right, or rebuilt and checked.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/rebuild_verdict.h"
#include "engine/recovery_repair.h"
#include "engine/transfer_window.h"
#include "engine/verify_series.h"

struct SeriesRepair {
  SeriesCheck check;        // what the list found before anything was rebuilt
  SeriesRecovery recovery;  // the set, once something was found wrong
  RebuildVerdict verdict;
  RepairResult repair;   // kRebuilt once the pieces are in place; else why not, when tried
  bool tried = false;    // a rebuild was begun
  bool stopped = false;  // the user stopped it: nothing was changed
  // Every piece the list names is present and right now.
  bool Sound() const {
    return !stopped && (check.findings.empty() || repair.outcome == RepairOutcome::kRebuilt);
  }
};

// Reads the series through window (its progress, and Stop by StopRequested), the set when the
// list finds something wrong, and rebuilds when the set mends every finding. Pieces the list
// cannot check one by one are checked together, the rebuilt ones in their stead, before any is
// put in place.
SeriesRepair RepairAsVerified(const SeriesToVerify& series, const std::string& wholePath,
                              TransferWindow& window);
