#pragma once
// The pre-pass of a split with recovery files: the MD5 of each planned piece's first 16 KiB,
// read from the big file at the piece's offset before the split begins, since the order of the
// pieces' File IDs, and so every slice's constant, depends on them.
#include <cstdint>
#include <string>
#include <vector>

#include "recovery/recovery_encoder.h"

struct PlannedPiece {
  std::string name;    // bare file name
  int64_t offset = 0;  // of its first byte in the big file
  int64_t size = 0;
};

// The pieces ready for RecoveryEncoder::Start. kUnreadable when the big file cannot be opened,
// is not a plain file, or ends before a piece's first 16 KiB.
RecoveryError ReadFirstBlocks(const std::string& bigFilePath,
                              const std::vector<PlannedPiece>& planned,
                              std::vector<RecoveryPiece>& pieces);

// The same for pieces written already: each one's first 16 KiB from its own file, paths[i]
// being planned[i]'s (whose offset is then 0).
RecoveryError ReadFirstBlocksOfFiles(const std::vector<std::string>& paths,
                                     const std::vector<PlannedPiece>& planned,
                                     std::vector<RecoveryPiece>& pieces);
