/*
 * Parses names of the form "<name>.tmp.<pid>" and deletes the ones whose writer has died.
 * RemoveDeadTemporaries lists every entry, reads its name, and skips this process's own files and
 * names that ours rejects. It then checks the process and the file type before calling unlink.
 */
#include "platform/temporaries.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <limits>
#include <vector>

#include "common/numbers.h"
#include "platform/listing.h"

namespace platform {

bool ProcessRuns(pid_t pid) {
  // Signal 0 sends nothing. EPERM means the process exists under another user, so only ESRCH
  // counts as gone.
  return ::kill(pid, 0) == 0 || errno != ESRCH;
}

std::optional<TemporaryName> ReadTemporaryName(std::string_view fileName) {
  constexpr std::string_view kMark = ".tmp.";
  // rfind takes the last mark, so "a.tmp.b.tmp.42" gives the name "a.tmp.b" and pid 42.
  const size_t at = fileName.rfind(kMark);
  // A mark at position 0 would leave an empty name, so it is refused.
  if (at == std::string_view::npos || at == 0) return std::nullopt;
  const std::string_view digits = fileName.substr(at + kMark.size());
  const std::optional<int64_t> pid = ReadDigits(digits);
  // "x.tmp.042" is refused because of its leading zero. A value above pid_t's maximum is refused
  // before the cast.
  if (!pid || digits[0] == '0' || *pid > std::numeric_limits<pid_t>::max()) return std::nullopt;
  return TemporaryName{fileName.substr(0, at), static_cast<pid_t>(*pid)};
}

void RemoveDeadTemporaries(const std::string& folder,
                           const std::function<bool(std::string_view name)>& ours) {
  std::vector<std::string> names;
  // ListAll is used rather than ListMatching, so hidden temporaries such as ".cfg.tmp.12" are
  // found too.
  if (!ListAll(folder.empty() ? "." : folder, names)) return;
  const std::string prefix = folder.empty() || folder.ends_with('/') ? folder : folder + "/";
  for (const std::string& fileName : names) {
    const std::optional<TemporaryName> temporary = ReadTemporaryName(fileName);
    if (!temporary || temporary->pid == ::getpid() || !ours(temporary->name)) continue;
    const std::string path = prefix + fileName;
    struct stat info {};
    // lstat does not follow links, so a link or folder named like a temporary is left alone.
    if (ProcessRuns(temporary->pid) || ::lstat(path.c_str(), &info) != 0 ||
        !S_ISREG(info.st_mode)) {
      continue;
    }
    ::unlink(path.c_str());
  }
}

}  // namespace platform
