#include "recovery/spill_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

int OpenIn(const std::string& folder) {
  // O_EXCL: the file can never be given a name later.
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  // No unnamed files there (FAT, some network file systems): a name for a moment only.
  std::string pattern = folder + "/.slivver-XXXXXX";
  const int named = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (named < 0) return -1;
  if (::unlink(pattern.c_str()) != 0) {
    const int error = errno;
    ::close(named);
    errno = error;
    return -1;
  }
  return named;
}

}  // namespace

int OpenSpillFile(const std::vector<std::string>& folders, int64_t size, int& error) {
  error = ENOENT;
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;
    const int fd = OpenIn(folder);
    if (fd < 0) {
      error = errno;
      continue;
    }
    if (::ftruncate(fd, static_cast<off_t>(size)) == 0) {
      error = 0;
      return fd;
    }
    error = errno;
    ::close(fd);
  }
  return -1;
}
