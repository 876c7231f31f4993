#include "recovery/recovery_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "recovery/par2_packets.h"

namespace {

struct Span {
  const void* data;
  size_t size;
};

int WriteAll(int fd, const Span& span) {
  const char* bytes = static_cast<const char*>(span.data);
  size_t done = 0;
  while (done < span.size) {
    const ssize_t wrote = ::write(fd, bytes + done, span.size - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return wrote < 0 ? errno : ENOSPC;
    done += static_cast<size_t>(wrote);
  }
  return 0;
}

int WriteNewFile(const std::string& path, const std::vector<Span>& spans) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  int error = 0;
  for (const Span& span : spans) {
    if (error == 0) error = WriteAll(fd, span);
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

// 0 when path may take a new file: nothing is there, or a plain file that is not the big file.
int CheckTarget(const std::string& path, const std::string& bigFilePath) {
  struct stat existing {};
  if (::lstat(path.c_str(), &existing) != 0) return errno == ENOENT ? 0 : errno;
  if (!S_ISREG(existing.st_mode)) return EINVAL;
  struct stat big {};
  if (::stat(bigFilePath.c_str(), &big) == 0 && big.st_dev == existing.st_dev &&
      big.st_ino == existing.st_ino) {
    return EEXIST;
  }
  return 0;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

int WriteRecoveryFiles(const RecoveryEncoder& encoder, std::string_view base,
                       std::string_view ending, const std::string& bigFilePath,
                       std::vector<std::string>& written) {
  written.clear();
  std::vector<std::string> paths;
  std::vector<std::string> temporaries;
  int error = 0;
  try {
    const int64_t count = encoder.RecoverySlices();
    paths.push_back(RecoveryIndexPath(base, ending));
    for (int64_t e = 0; e < count; ++e) paths.push_back(RecoveryVolumePath(base, ending, e, count));
    for (const std::string& path : paths) {
      if (error == 0) error = CheckTarget(path, bigFilePath);
    }
    const std::string& critical = encoder.CriticalPackets();
    const std::string& creator = encoder.CreatorPacket();
    const std::string suffix = ".tmp." + std::to_string(::getpid());
    for (size_t i = 0; i < paths.size() && error == 0; ++i) {
      const std::string temporary = paths[i] + suffix;
      ::unlink(temporary.c_str());
      std::vector<Span> spans;
      std::string exponent;
      if (i > 0) {
        const auto e = static_cast<int64_t>(i - 1);
        const std::string& header = encoder.RecoveryHeader(e);
        AppendU32(exponent, static_cast<uint32_t>(e));
        spans.push_back({header.data(), header.size()});
        spans.push_back({exponent.data(), exponent.size()});
        spans.push_back({encoder.RecoveryData(e), static_cast<size_t>(encoder.SliceSize())});
      }
      spans.push_back({critical.data(), critical.size()});
      spans.push_back({creator.data(), creator.size()});
      temporaries.push_back(temporary);
      error = WriteNewFile(temporary, spans);
    }
    for (size_t i = 0; i < paths.size() && error == 0; ++i) {
      if (::rename(temporaries[i].c_str(), paths[i].c_str()) != 0) {
        error = errno;
      } else {
        written.push_back(paths[i]);
      }
    }
  } catch (const std::bad_alloc&) {
    error = ENOMEM;
  }
  if (error != 0) {
    for (const std::string& temporary : temporaries) ::unlink(temporary.c_str());
    return error;
  }
  // The renames should outlive a crash too.
  const int folder = ::open(FolderOf(paths.front()).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return 0;
}
