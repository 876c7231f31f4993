#pragma once
// Files written whole under a temporary name "<name>.tmp.<pid>" and renamed into place: a
// writer that is killed leaves its temporary file behind, and nothing else ever removes it.
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A process of that id runs (or runs under another user, which kill may not signal).
bool ProcessRuns(pid_t pid);

// The parts of a temporary file's name "<name>.tmp.<pid>": nothing for any other name (no
// digits, a leading zero, other characters after them, or a pid out of range).
struct TemporaryName {
  std::string_view name;
  pid_t pid = 0;
};
std::optional<TemporaryName> ReadTemporaryName(std::string_view fileName);

// Deletes the plain files of folder named "<name>.tmp.<pid>" for a name that ours accepts,
// whose process no longer runs (never this process's own). Failures are ignored: a leftover
// file harms nothing but space.
void RemoveDeadTemporaries(const std::string& folder,
                           const std::function<bool(std::string_view name)>& ours);

}  // namespace platform
