#pragma once
// Checking a series against its checksum manifest without restoring it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/join_check.h"
#include "engine/transfer_window.h"
#include "integrity/manifest.h"

struct PieceFinding {
  int64_t number = 0;  // the piece's number in the series, from 1
  CheckKind kind = CheckKind::kNone;
  std::string path;
};

struct SeriesCheck {
  std::vector<PieceFinding> findings;  // in the pieces' order; empty when all are intact
  bool stopped = false;                // the user stopped it; the findings are then partial
};

// Reads every piece the manifest lists, piecePaths[n - 1] being piece n, in slices through
// SHA-256, with progress over all the manifest's bytes, pumping the window after every slice
// and stopping when StopRequested is set. A piece that can not be opened or read counts as
// missing; one of another size is not read at all.
SeriesCheck VerifySeries(const std::vector<std::string>& piecePaths, const Manifest& manifest,
                         TransferWindow& window, int64_t sliceBytes = int64_t{1} << 20);
