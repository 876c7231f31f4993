#pragma once
// Which pieces a join that deletes its pieces may take in as it goes, and the room that needs.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/files.h"

// A piece is taken in (renamed into the join's file, or deleted once it is in) only when its
// name is a plain file that has no other name. A symbolic or hard link leads to a file outside
// the series: renamed in, the join would write through it; deleted, the series would lose a
// piece that only looked like one. Such a piece is copied and kept until the end.
bool ConsumablePiece(const std::optional<platform::Entry>& entry);

// Whether the name still is that plain file of one name, the very one that was read (stamp).
bool StillConsumable(const std::optional<platform::Entry>& entry,
                     const std::optional<platform::FileStamp>& now,
                     const platform::FileStamp& read);

// The most free space a consuming join needs beyond what its pieces hold, from piece first on:
// a piece taken in needs its own room only until it is deleted, one that is copied keeps its
// room to the end, and piece 1 renamed into place needs none. sizes and consumable hold piece n
// at [n].
int64_t RoomToConsume(const std::vector<int64_t>& sizes, const std::vector<bool>& consumable,
                      int32_t first, bool firstRenamed);

// Room for a journal of that many pieces, and for its replacement written beside it.
int64_t JournalRoom(int32_t pieceCount);
