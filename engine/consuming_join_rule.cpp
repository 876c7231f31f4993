/*
 * Decides which pieces a join may delete as it goes and how much free space that needs. A piece
 * qualifies only as a plain file with one link. It is still deletable only while its stamp matches
 * the one read.
 */
#include "engine/consuming_join_rule.h"

#include <algorithm>

namespace {

// A file system hands out whole blocks; a journal line per piece stays far below this.
constexpr int64_t kBlock = 4096;
constexpr int64_t kJournalLine = 512;

}  // namespace

bool ConsumablePiece(const std::optional<platform::Entry>& entry) {
  return entry && entry->regular && entry->links == 1;
}

bool StillConsumable(const std::optional<platform::Entry>& entry,
                     const std::optional<platform::FileStamp>& now,
                     const platform::FileStamp& read) {
  return ConsumablePiece(entry) && entry->id == read.id && now == read;
}

int64_t RoomToConsume(const std::vector<int64_t>& sizes, const std::vector<bool>& consumable,
                      int32_t first, bool firstRenamed) {
  int64_t copied = 0;
  int64_t most = 0;
  for (size_t j = static_cast<size_t>(std::max(first, 1)); j < sizes.size(); ++j) {
    const bool takenIn = j < consumable.size() && consumable[j];
    if (j == 1 && takenIn && firstRenamed) continue;
    if (takenIn) {
      // A piece that is taken in holds its room only until it is deleted. For example, sizes
      // {0,10,20,30}, consumable {-,1,0,1}, first 1, firstRenamed: piece 1 is skipped, piece 2
      // gives 20, piece 3 gives 20+30, so the result is 50.
      most = std::max(most, copied + sizes[j]);
    } else {
      copied += sizes[j];
      most = std::max(most, copied);
    }
  }
  return most;
}

int64_t JournalRoom(int32_t pieceCount) {
  const int64_t bytes = kBlock + kJournalLine * std::max(pieceCount, 0);
  // Room for the journal and its replacement, each rounded up to whole blocks. For 3 pieces,
  // 4096+1536=5632 rounds to 8192, doubled to 16384.
  return 2 * ((bytes + kBlock - 1) / kBlock * kBlock);
}
