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
// other than a plain file is refused untouched. Returns 0 or the system's error number (EEXIST
// for the big file, EINVAL for no plain file); written gets the paths in the order written.
int WriteRecoveryFiles(const RecoveryEncoder& encoder, std::string_view base,
                       std::string_view ending, const std::string& bigFilePath,
                       std::vector<std::string>& written);
