#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/seam_hooks.h"

namespace platform {
namespace {

// Linux moves at most about 2 GiB per call; stay well below that.
constexpr int64_t kMaxChunk = int64_t{1} << 30;

// Writes go to the kernel in pieces of this size, as GNU split and cat hand them over. A
// larger write makes the page cache look for larger runs of free memory, which on a machine
// whose memory is fragmented costs many times the copy itself (a 1 GiB split that writes from
// user memory took 8 s in 8 MiB writes and 1.2 s in these).
constexpr int64_t kWriteChunk = int64_t{128} << 10;

bool Fail(Error* error, int code) {
  if (error) {
    error->code = code;
    error->message = std::strerror(code);
  }
  return false;
}

// Opens without blocking, so a named pipe or a device that waits for a peer cannot hang the
// window, then switches back to ordinary blocking transfers.
int OpenNonBlocking(const std::string& path, int flags, Error* error) {
  seam::hooks::BeforeOpen(path);
  int fd;
  do {
    fd = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    Fail(error, errno);
    return -1;
  }
  const int status = fcntl(fd, F_GETFL);
  if (status >= 0) fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  return fd;
}

// The same for calls that answer with a count.
int64_t FailCount(Error* error, int code) {
  Fail(error, code);
  return -1;
}

bool IsRegular(int fd) {
  struct stat info;
  return fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

FileStamp StampFrom(const struct stat& info) {
  return {FileId{info.st_dev, info.st_ino}, static_cast<int64_t>(info.st_size),
          static_cast<int64_t>(info.st_mtim.tv_sec), static_cast<int64_t>(info.st_mtim.tv_nsec)};
}

// Bytes reached the file: a test may end the process right here.
void DoneWriting(const File& file) {
  if (!seam::hooks::EndArmed()) return;
  if (const auto id = file.Identity()) seam::hooks::Done("write " + std::to_string(id->inode));
}

// Errors that say a file of this kind cannot be flushed, not that its data was lost.
bool CannotBeFlushed(int code) {
  return code == EINVAL || code == EROFS || code == ESPIPE || code == ENOSYS || code == EBADF;
}

}  // namespace

File::~File() {
  Close();
}

File::File(File&& other) noexcept : fd_(other.fd_) {
  other.fd_ = -1;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

File File::CreateReplacing(const std::string& path, Error* error) {
  return File(OpenNonBlocking(path, O_WRONLY | O_CREAT | O_TRUNC, error));
}

File File::OpenRead(const std::string& path, Error* error) {
  File file(OpenNonBlocking(path, O_RDONLY, error));
  if (!file.IsOpen()) return file;
  struct stat info;
  if (fstat(file.fd_, &info) != 0) {
    const int code = errno;
    file.Close();
    Fail(error, code);
  } else if (!S_ISREG(info.st_mode)) {
    file.Close();
    Fail(error, S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
  }
  return file;
}

File File::OpenOutput(const std::string& path, Error* error) {
  return File(OpenNonBlocking(path, O_WRONLY | O_CREAT, error));
}

File File::CreateNew(const std::string& path, Error* error) {
  return File(OpenNonBlocking(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, error));
}

namespace {

// Reads until the whole count is in, the end of the file, or an error other than EINTR; one
// call moves at most kMaxChunk. readSome(at, chunk, moved) is read(2) or pread(2).
template <typename ReadSome>
int64_t ReadWhole(void* buffer, int64_t count, Error* error, ReadSome readSome) {
  char* at = static_cast<char*>(buffer);
  int64_t moved = 0;
  while (moved < count) {
    const ssize_t got =
        readSome(at + moved, static_cast<size_t>(std::min(count - moved, kMaxChunk)), moved);
    if (got < 0) {
      if (errno == EINTR) continue;
      return FailCount(error, errno);
    }
    if (got == 0) break;
    moved += got;
  }
  return moved;
}

}  // namespace

File File::OpenWriteExisting(const std::string& path, Error* error) {
  return File(OpenNonBlocking(path, O_WRONLY, error));
}

int64_t File::Read(void* buffer, int64_t count, Error* error) {
  if (seam::hooks::TakeReadFault()) return FailCount(error, EIO);
  if (fd_ < 0) return FailCount(error, EBADF);
  if (count < 0) return FailCount(error, EINVAL);
  return ReadWhole(buffer, count, error,
                   [this](char* at, size_t chunk, int64_t) { return read(fd_, at, chunk); });
}

int64_t File::ReadAt(int64_t offset, void* buffer, int64_t count, Error* error) const {
  if (fd_ < 0) return FailCount(error, EBADF);
  if (count < 0 || offset < 0) return FailCount(error, EINVAL);
  return ReadWhole(buffer, count, error, [this, offset](char* at, size_t chunk, int64_t moved) {
    return pread(fd_, at, chunk, static_cast<off_t>(offset + moved));
  });
}

int64_t File::Write(const void* buffer, int64_t count, Error* error) {
  if (seam::hooks::TakeWriteFault()) return FailCount(error, EIO);
  if (fd_ < 0) return FailCount(error, EBADF);
  if (count < 0) return FailCount(error, EINVAL);
  const char* at = static_cast<const char*>(buffer);
  // An armed "no space" fault lets only part of the count through.
  const int64_t allowed = seam::hooks::SpaceFor(count);
  int64_t moved = 0;
  int failure = 0;
  while (moved < allowed) {
    const ssize_t put =
        write(fd_, at + moved, static_cast<size_t>(std::min(allowed - moved, kWriteChunk)));
    if (put < 0) {
      if (errno == EINTR) continue;
      failure = errno;
      break;
    }
    if (put == 0) {
      failure = ENOSPC;
      break;
    }
    moved += put;
  }
  seam::hooks::TakeSpace(moved);
  if (moved > 0) DoneWriting(*this);
  if (failure == 0 && moved < count) failure = seam::hooks::SpaceError();
  if (failure == 0) return moved;
  // What did reach the file is reported: a caller may keep it.
  Fail(error, failure);
  return moved > 0 ? moved : -1;
}

bool File::SeekFromStart(int64_t position, Error* error) {
  if (lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) return Fail(error, errno);
  return true;
}

bool File::SeekRelative(int64_t delta, Error* error) {
  if (lseek(fd_, static_cast<off_t>(delta), SEEK_CUR) < 0) return Fail(error, errno);
  return true;
}

int64_t File::Size(Error* error) const {
  struct stat info;
  if (fstat(fd_, &info) != 0) return FailCount(error, errno);
  return static_cast<int64_t>(info.st_size);
}

std::optional<FileId> File::Identity() const {
  struct stat info;
  if (fstat(fd_, &info) != 0) return std::nullopt;
  return FileId{info.st_dev, info.st_ino};
}

std::optional<FileStamp> File::Stamp() const {
  struct stat info;
  if (fstat(fd_, &info) != 0) return std::nullopt;
  return StampFrom(info);
}

int64_t File::Position() const {
  return static_cast<int64_t>(lseek(fd_, 0, SEEK_CUR));
}

bool File::Truncate(int64_t size, Error* error) {
  if (ftruncate(fd_, static_cast<off_t>(size)) != 0) return Fail(error, errno);
  return true;
}

bool File::Empty(Error* error) {
  struct stat info;
  if (fstat(fd_, &info) != 0) return Fail(error, errno);
  if (!S_ISREG(info.st_mode)) return true;
  // A new file is empty already; truncating it anyway makes ext4 push all of its data to the
  // disk when it is closed (auto_da_alloc), which would slow every split and join.
  if (info.st_size == 0) return true;
  return Truncate(0, error);
}

void File::StartWriteback(int64_t from, int64_t count) {
  if (count <= 0) return;
  seam::hooks::Record("writeback");
  sync_file_range(fd_, static_cast<off64_t>(from), static_cast<off64_t>(count),
                  SYNC_FILE_RANGE_WRITE);
}

bool File::WaitWriteback(int64_t from, int64_t count, Error* error) {
  if (count <= 0) return true;
  seam::hooks::Record("wait");
  if (sync_file_range(
          fd_, static_cast<off64_t>(from), static_cast<off64_t>(count),
          SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER) == 0) {
    return true;
  }
  // What cannot be waited for here, the final FlushData still covers.
  return errno == EINTR || CannotBeFlushed(errno) || Fail(error, errno);
}

bool File::FlushData(Error* error) {
  if (const auto id = Identity()) seam::hooks::Record("datasync " + std::to_string(id->inode));
  int result;
  do {
    result = fdatasync(fd_);
  } while (result != 0 && errno == EINTR);
  if (seam::hooks::EndArmed()) {
    if (const auto id = Identity()) seam::hooks::Done("datasync " + std::to_string(id->inode));
  }
  if (result == 0 || CannotBeFlushed(errno)) return true;
  return Fail(error, errno);
}

void File::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

std::optional<int64_t> CopyRange(File& in, File& out, int64_t count) {
  const std::optional<int64_t> copied = CopyRange(in, out.Descriptor(), count);
  if (copied && *copied > 0) DoneWriting(out);
  return copied;
}

std::optional<int64_t> CopyRange(File& in, int out, int64_t count) {
  // An armed read or write fault must reach the caller's own Read or Write.
  if (seam::hooks::ReadOrWriteFaultArmed()) return std::nullopt;
  if (!in.IsOpen() || out < 0 || count < 0) return std::nullopt;
  // An armed "no space" fault: a copy that would run past it is left to Write, which moves
  // what fits and then fails, as a copy that is put back after a real "no space" would be.
  if (seam::hooks::SpaceFor(count) < count) return std::nullopt;
  if (!IsRegular(in.Descriptor()) || !IsRegular(out)) return std::nullopt;
  int64_t copied = 0;
  while (copied < count) {
    const ssize_t got =
        copy_file_range(in.Descriptor(), nullptr, out, nullptr,
                        static_cast<size_t>(std::min(count - copied, kMaxChunk)), 0);
    if (got < 0 && errno == EINTR) continue;
    if (got > 0) {
      copied += got;
      continue;
    }
    if (got == 0 && copied > 0) break;  // end of input
    // The kernel cannot copy here, the input is empty at this position (the caller's read then
    // sees the end itself), or a real error came. Put both positions back so the caller's read
    // and write start where this call started and meet the error themselves.
    if (copied > 0 && (lseek(in.Descriptor(), -static_cast<off_t>(copied), SEEK_CUR) < 0 ||
                       lseek(out, -static_cast<off_t>(copied), SEEK_CUR) < 0)) {
      return copied;
    }
    return std::nullopt;
  }
  seam::hooks::TakeSpace(copied);
  return copied;
}

int64_t FileSize(const std::string& path) {
  if (const auto size = seam::hooks::FileSize(path)) return *size;
  struct stat info;
  // Checked before opening: opening a device or a pipe may wait or have side effects.
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  File file(File::OpenRead(path));
  if (!file.IsOpen()) return -1;
  if (!IsRegular(file.Descriptor())) return -1;
  return file.Size();
}

std::optional<FileId> IdentityOf(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileId{info.st_dev, info.st_ino};
}

std::optional<FileStamp> StampOf(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  return StampFrom(info);
}

std::optional<Entry> EntryOf(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return std::nullopt;
  return Entry{{info.st_dev, info.st_ino}, S_ISREG(info.st_mode), info.st_nlink};
}

bool FlushFolder(const std::string& folder, Error* error) {
  seam::hooks::Record("folder " + folder);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Fail(error, errno);
  int result;
  do {
    result = fsync(fd);
  } while (result != 0 && errno == EINTR);
  const int code = errno;
  close(fd);
  seam::hooks::Done("folder " + folder);
  if (result == 0 || CannotBeFlushed(code)) return true;
  return Fail(error, code);
}

bool RenameNoReplace(const std::string& from, const std::string& to, Error* error) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    seam::hooks::Done("rename " + to);
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS) return Fail(error, errno);
  // The file system does not know the flag: a hard link never replaces either.
  if (link(from.c_str(), to.c_str()) == 0) {
    if (unlink(from.c_str()) == 0) return true;
    const int code = errno;
    unlink(to.c_str());
    return Fail(error, code);
  }
  const int linkError = errno;
  if (linkError == EEXIST) return Fail(error, EEXIST);
  // No hard links either (FAT media): check first, then rename. This process is the only
  // writer of the target folder, so the gap does not matter in practice.
  struct stat info;
  if (lstat(to.c_str(), &info) == 0) return Fail(error, EEXIST);
  if (errno != ENOENT) return Fail(error, errno);
  if (rename(from.c_str(), to.c_str()) == 0) return true;
  return Fail(error, errno);
}

bool Rename(const std::string& from, const std::string& to, Error* error) {
  seam::hooks::Record("rename " + to);
  if (rename(from.c_str(), to.c_str()) == 0) {
    seam::hooks::Done("rename " + to);
    return true;
  }
  return Fail(error, errno);
}

bool DeleteFile(const std::string& path, Error* error) {
  if (seam::hooks::RefusesDeletion(path)) return Fail(error, EACCES);
  seam::hooks::Record("delete " + path);
  if (unlink(path.c_str()) != 0) return Fail(error, errno);
  seam::hooks::Done("delete " + path);
  return true;
}

bool IsDirectory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool CanWriteIn(const std::string& folder) {
  return access(folder.c_str(), W_OK) == 0;
}

std::string WorkingDirectory() {
  std::string buffer(PATH_MAX, '\0');
  for (;;) {
    if (getcwd(buffer.data(), buffer.size())) {
      buffer.resize(buffer.find('\0'));
      return buffer;
    }
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
}

bool ChangeWorkingDirectory(const std::string& path, Error* error) {
  if (chdir(path.c_str()) != 0) return Fail(error, errno);
  return true;
}

}  // namespace platform
