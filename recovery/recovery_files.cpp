/*
 * Writes a finished encoder's recovery set to disk, and finds or deletes the recovery files
 * already beside the pieces. WriteChosenFiles does the shared work. It builds every target path
 * and checks all of them before writing any. It then writes each file whole under a ".tmp.<pid>"
 * name from a list of spans, and renames the files into place only after all were written.
 * WriteRecoveryFiles and WriteSomeRecoveryFiles wrap it; the first also deletes stale files that
 * RecoveryFilesOf finds, and both fsync the folder afterwards.
 */
#include "recovery/recovery_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

#include "recovery/file_io.h"
#include "recovery/par2_packets.h"

namespace {

// A run of bytes for WriteNewFile; null data with a size stands for that many bytes of recovery
// data, and the offset still advances by it.
struct Span {
  const void* data;
  size_t size;
};

// Writes the spans in turn; a span without data stands for the recovery data of exponent.
int WriteNewFile(const std::string& path, const std::vector<Span>& spans,
                 const RecoveryEncoder& encoder, int64_t exponent) {
  // O_EXCL with O_NOFOLLOW makes the open fail on any existing entry, a symlink included, so the
  // file is always new; the caller unlinks a leftover temporary first.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  int error = 0;
  int64_t offset = 0;
  for (const Span& span : spans) {
    // After the first failed write the remaining spans are skipped.
    if (error == 0) {
      error = span.data != nullptr ? WriteAt(fd, span.data, span.size, offset)
                                   : encoder.WriteRecoveryData(exponent, fd, offset);
    }
    offset += static_cast<int64_t>(span.size);
  }
  // fsync runs only when every write succeeded; close runs on every path so fd never leaks, and
  // its error counts only when nothing failed before it.
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

// 0 when path may take a new file: nothing is there, or a plain file that is not the big file.
int CheckTarget(const std::string& path, const std::string& bigFilePath) {
  struct stat existing {};
  // lstat sees a symlink itself, which S_ISREG then refuses; only a missing entry (ENOENT) counts
  // as free.
  if (::lstat(path.c_str(), &existing) != 0) return errno == ENOENT ? 0 : errno;
  if (!S_ISREG(existing.st_mode)) return EINVAL;
  struct stat big {};
  // Device and inode catch the big file under another name or a hard link; when the big file
  // cannot be stat'ed, the target is accepted.
  if (::stat(bigFilePath.c_str(), &big) == 0 && big.st_dev == existing.st_dev &&
      big.st_ino == existing.st_ino) {
    return EEXIST;
  }
  return 0;
}

// "a/b" gives "a", "/x" gives "/", and "x" gives ".".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// "<digits>+<digits>" or "<digits>-<digits>".
bool IsVolumeRange(std::string_view text) {
  // "12+1" passes; "+1", "12+" and "12" fail, and "1+2+3" fails because "2+3" is not all digits.
  const size_t sign = text.find_first_of("+-");
  if (sign == 0 || sign == std::string_view::npos || sign + 1 == text.size()) return false;
  const auto digits = [](std::string_view part) {
    return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  return digits(text.substr(0, sign)) && digits(text.substr(sign + 1));
}

}  // namespace

bool IsRecoveryFileName(std::string_view name, std::string_view prefix) {
  // The length check keeps prefix and ".par2" from overlapping: prefix "a.par2" with name "a.par2"
  // is refused (6 < 11).
  if (!name.starts_with(prefix) || !name.ends_with(".par2") || name.size() < prefix.size() + 5) {
    return false;
  }
  const std::string_view middle = name.substr(prefix.size(), name.size() - prefix.size() - 5);
  // An empty middle is the index; "big.bin.vol03+1.par2" with prefix "big.bin" leaves ".vol03+1"
  // and the range "03+1".
  return middle.empty() || (middle.starts_with(".vol") && IsVolumeRange(middle.substr(4)));
}

std::vector<std::string> RecoveryFilesOf(std::string_view base, std::string_view ending) {
  const std::string stem = std::string(base) + std::string(ending);
  const size_t slash = stem.rfind('/');
  // folder keeps its trailing slash so folder + name rebuilds the same string that
  // RecoveryIndexPath and RecoveryVolumePath give, which the stale check relies on.
  const std::string folder = slash == std::string::npos ? "." : stem.substr(0, slash + 1);
  const std::string prefix = slash == std::string::npos ? stem : stem.substr(slash + 1);
  std::vector<std::string> paths;
  DIR* listing = ::opendir(folder.c_str());
  // A folder that cannot be opened yields an empty list, not an error.
  if (listing == nullptr) return paths;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (!IsRecoveryFileName(name, prefix)) continue;
    const std::string path =
        slash == std::string::npos ? std::string(name) : folder + std::string(name);
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) paths.push_back(path);
  }
  ::closedir(listing);
  // Sorting makes the result independent of readdir's order.
  std::sort(paths.begin(), paths.end());
  return paths;
}

int RemoveRecoveryFiles(std::string_view base, std::string_view ending) {
  int error = 0;
  for (const std::string& path : RecoveryFilesOf(base, ending)) {
    // Keeps deleting after a failure and returns the first error.
    if (::unlink(path.c_str()) != 0 && error == 0) error = errno;
  }
  return error;
}

namespace {

// Writes the index (when asked) and the recovery files of exponents [first, first + count), all
// or none; paths gets their names in that order.
int WriteChosenFiles(const RecoveryEncoder& encoder, std::string_view base, std::string_view ending,
                     const std::string& bigFilePath, bool index, int64_t first, int64_t count,
                     std::vector<std::string>& paths, std::vector<std::string>& written) {
  written.clear();
  paths.clear();
  if (!encoder.Finished()) return EINVAL;
  const int64_t slices = encoder.RecoverySlices();
  // count is checked against slices - first so that first + count cannot overflow.
  if (first < 0 || count < 0 || first > slices || count > slices - first) return EINVAL;
  std::vector<int64_t> exponents;  // -1 for the index
  std::vector<std::string> temporaries;
  int error = 0;
  try {
    if (index) {
      paths.push_back(RecoveryIndexPath(base, ending));
      exponents.push_back(-1);
    }
    for (int64_t e = first; e < first + count; ++e) {
      paths.push_back(RecoveryVolumePath(base, ending, e, slices));
      exponents.push_back(e);
    }
    // Every target is checked before anything is written, so a refused name leaves all files
    // untouched.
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
      const int64_t e = exponents[i];
      // A recovery file is the 64-byte header, the 4-byte exponent, then S bytes of recovery data,
      // followed by the critical and Creator packets that the index also holds.
      if (e >= 0) {
        const std::string& header = encoder.RecoveryHeader(e);
        AppendU32(exponent, static_cast<uint32_t>(e));
        spans.push_back({header.data(), header.size()});
        spans.push_back({exponent.data(), exponent.size()});
        spans.push_back({nullptr, static_cast<size_t>(encoder.SliceSize())});
      }
      spans.push_back({critical.data(), critical.size()});
      spans.push_back({creator.data(), creator.size()});
      // The temporary is recorded before writing, so a partly written one is removed on failure
      // too.
      temporaries.push_back(temporary);
      error = WriteNewFile(temporary, spans, encoder, e);
    }
    // A rename that fails stops the loop; files renamed before it stay under their names and are
    // listed in written.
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
    // Temporaries already renamed are gone, so unlinking them just fails.
    for (const std::string& temporary : temporaries) ::unlink(temporary.c_str());
    return error;
  }
  return 0;
}

// The renames should outlive a crash too.
void FlushFolderOf(const std::string& path) {
  const int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
}

}  // namespace

int WriteRecoveryFiles(const RecoveryEncoder& encoder, std::string_view base,
                       std::string_view ending, const std::string& bigFilePath,
                       std::vector<std::string>& written) {
  std::vector<std::string> paths;
  // Passing 0 slices when unfinished only keeps the range valid; WriteChosenFiles returns EINVAL
  // for it anyway.
  const int error =
      WriteChosenFiles(encoder, base, ending, bigFilePath, true, 0,
                       encoder.Finished() ? encoder.RecoverySlices() : 0, paths, written);
  if (error != 0) return error;
  try {
    // Stale files go only after the new set is in place, and only those not in written.
    for (const std::string& stale : RecoveryFilesOf(base, ending)) {
      if (std::find(written.begin(), written.end(), stale) == written.end()) {
        ::unlink(stale.c_str());
      }
    }
  } catch (const std::bad_alloc&) {
    // The new set is whole; a stale file left over is only clutter, which par2 passes over.
  }
  // paths always has the index first here, since index is requested.
  FlushFolderOf(paths.front());
  return 0;
}

int WriteSomeRecoveryFiles(const RecoveryEncoder& encoder, std::string_view base,
                           std::string_view ending, const std::string& bigFilePath, bool index,
                           int64_t first, int64_t count, std::vector<std::string>& written) {
  std::vector<std::string> paths;
  const int error =
      WriteChosenFiles(encoder, base, ending, bigFilePath, index, first, count, paths, written);
  // paths is empty when neither the index nor any exponent was asked for, so no folder is flushed.
  if (error == 0 && !paths.empty()) FlushFolderOf(paths.front());
  return error;
}
