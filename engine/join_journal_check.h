#pragma once
// What a journal's continuation meets on disk: whether the pieces there and the join's file
// are still those the journal recorded. A journal that was written for another series of the
// same name, or edited, would otherwise make a join report success for a wrong file.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/join_journal.h"

// SHA-256 (hex) of the first and of the last 4 KiB of count bytes from offset in a file (each
// the whole count when it is smaller).
struct PieceEnds {
  std::string head;
  std::string tail;
  bool operator==(const PieceEnds&) const = default;
};
std::optional<PieceEnds> EndsOf(const std::string& path, int64_t offset, int64_t count,
                                platform::Error* error = nullptr);

struct JournalCheck {
  bool matches = true;  // nothing on disk contradicts the journal
  std::string path;     // the first file that does
  bool proves = true;   // the journal records each piece's ends, so its file was checked
};
// Checks, before anything changes: no piece lies beyond the journal's last; every piece still
// to come that is there has the size recorded; every piece taken in that is still there is the
// file that was read (device, inode, size, modification time, ends); and the join's file (or,
// before its rename, piece 1) holds each recorded piece's ends where the journal puts them.
JournalCheck CheckJournalOnDisk(const InterruptedJoin& join);
// The file to name when the join must not be continued: something does not match, or the
// journal cannot prove its file and nobody said to go on regardless.
std::optional<std::string> JournalMisfit(const InterruptedJoin& join, bool unprovenAllowed);

// A piece as the journal records it once its bytes are in the join's file: its stamp, and the
// ends of the piece read from where it came from.
std::optional<JournalPiece> PieceTakenIn(const std::string& path, int64_t fileSize,
                                         const platform::FileStamp& stamp,
                                         platform::Error* error = nullptr);
