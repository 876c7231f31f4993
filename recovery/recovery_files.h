#pragma once
// Writes a finished recovery set beside the pieces: the index base + ending + ".par2" (the
// critical packets and a Creator packet) and one file per recovery slice,
// base + ending + ".vol<e>+1.par2" (its Recovery Slice packet, a full copy of the critical
// packets and a Creator packet), so losing one recovery file costs one slice only.
#include <string>
#include <string_view>
#include <vector>

#include "recovery/recovery_encoder.h"

// Every file is written whole under a temporary name, flushed, and renamed over its own name
// only when all of them are written; on failure the temporary files go and whatever was under
// the names stays. A name that leads to the big file (same device and inode) or to something
// other than a plain file is refused untouched. Once all are in place, the recovery files of an
// earlier split under the same names that this one did not write are deleted (they belong to
// pieces that are no more). Returns 0 or the system's error number (EEXIST for the big file,
// EINVAL for no plain file or an encoder that has not finished); written gets the paths in the
// order written.
int WriteRecoveryFiles(const RecoveryEncoder& encoder, std::string_view base,
                       std::string_view ending, const std::string& bigFilePath,
                       std::vector<std::string>& written);

// Writes some of the set's files in the same way, for a set that goes out on several media:
// the index when index is true, and the recovery files of exponents [first, first + count).
// Nothing else is deleted; EINVAL also for a range outside the set.
int WriteSomeRecoveryFiles(const RecoveryEncoder& encoder, std::string_view base,
                           std::string_view ending, const std::string& bigFilePath, bool index,
                           int64_t first, int64_t count, std::vector<std::string>& written);

// The plain files beside the pieces that a split of this base and ending writes as recovery
// files: base + ending + ".par2" and base + ending + ".vol<digits>+<digits>.par2" (or with '-'
// between the numbers, as other programs name theirs), sorted.
std::vector<std::string> RecoveryFilesOf(std::string_view base, std::string_view ending);
// True when a file name (no folder) is one of those, prefix being base's name part + ending.
bool IsRecoveryFileName(std::string_view name, std::string_view prefix);
// Deletes them, for a split that writes none: they would judge pieces they were not made for.
// Returns 0 or the first system error.
int RemoveRecoveryFiles(std::string_view base, std::string_view ending);
