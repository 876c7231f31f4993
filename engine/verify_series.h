#pragma once
// Checking a series against its checksum list without restoring it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/join_check.h"
#include "engine/transfer_window.h"
#include "integrity/manifest.h"
#include "naming/series_form.h"

struct PieceFinding {
  int64_t number = 0;  // the piece's number in the series, from 1; 0 for the whole file
  CheckKind kind = CheckKind::kNone;
  std::string path;
};

struct SeriesCheck {
  std::vector<PieceFinding> findings;  // in the pieces' order; empty when all are intact
  bool stopped = false;                // the user stopped it; the findings are then partial
};

// Pieces an interrupted restore consumed: they lie one after the other in its file, piece n
// up to ends[n - 1].
struct PiecesInFile {
  std::string file;
  std::vector<int64_t> ends;
};

// Reads every piece the list names, piecePaths[n - 1] being piece n, in slices through the
// list's digest, with progress over all the bytes read, pumping the window after every slice
// and stopping when StopRequested is set. A listed piece that can not be opened or read counts
// as missing; one of another size is not read at all. When the list vouches for the whole
// file but not for every piece, all pieces in piecePaths are read in order for the whole
// file's digest (and size), and a mismatch is found for wholePath. Pieces beyond the list's
// count that are not there end the series. A piece that is not there but is in inFile is read
// from there, present as any other.
SeriesCheck VerifySeries(const std::vector<std::string>& piecePaths, const JoinList& list,
                         const std::string& wholePath, TransferWindow& window,
                         int64_t sliceBytes = int64_t{1} << 20, const PiecesInFile& inFile = {});

// Slivver's own manifest, which lists every piece.
SeriesCheck VerifySeries(const std::vector<std::string>& piecePaths, const Manifest& manifest,
                         TransferWindow& window, int64_t sliceBytes = int64_t{1} << 20);

// A selected series and what the verify command checks it against.
struct SeriesToVerify {
  std::vector<std::string> pieces;  // piece n at n - 1: those listed and those on disk
  JoinList list;
  // No list applies, or it can not be used: where it was looked for, or its path (":line").
  std::string unusable;
};

// Slivver's series: its manifest, whose count is the series'. Another tool's: the checksum
// file it left beside the pieces, over the pieces on disk and any it names beyond them.
SeriesToVerify SeriesToVerifyOf(const SeriesForm& form, const std::string& base,
                                const std::string& ending);
