#pragma once
#include <sys/types.h>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// What the OS said about a failed call: errno and its text. The platform layer returns
// errors; it never prints them.
struct Error {
  int code = 0;
  std::string message;
};

// The identity of a file on disk, independent of the path that reached it.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileId&) const = default;
};

// What a file was when it was opened. A file whose path still gives the same stamp has been
// neither replaced nor rewritten since.
struct FileStamp {
  FileId id;
  int64_t size = 0;
  int64_t modifiedSeconds = 0;
  int64_t modifiedNanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};

// An open file. Moves, never copies; closes itself.
class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Creates the file, replacing (emptying) an existing one; mode 0666 before umask.
  static File CreateReplacing(const std::string& path, Error* error = nullptr);
  // Opens an existing plain file for reading. Anything else (a folder, a named pipe, a device)
  // is refused, so no read can wait for a peer that never comes.
  static File OpenRead(const std::string& path, Error* error = nullptr);
  // Opens a file for writing, creating it when missing but never emptying it, so its identity
  // can be checked before Empty is called.
  static File OpenOutput(const std::string& path, Error* error = nullptr);
  // Creates a new plain file; fails (EEXIST) when the name exists in any form, a link
  // included, so nothing already there is ever written through.
  static File CreateNew(const std::string& path, Error* error = nullptr);
  // Opens an existing file for writing without truncating it.
  static File OpenWriteExisting(const std::string& path, Error* error = nullptr);

  bool IsOpen() const { return fd_ >= 0; }
  int Descriptor() const { return fd_; }

  // Moves the whole count unless the OS reports an error or, for reads, end of file.
  // Returns the bytes moved, or -1 on error (error filled). A write that fails after moving
  // some bytes returns that short count with the error filled; a write that moves nothing
  // counts as "no space left".
  int64_t Read(void* buffer, int64_t count, Error* error = nullptr);
  int64_t Write(const void* buffer, int64_t count, Error* error = nullptr);
  // Reads at an offset without moving the position. Not one of the reads the seam counts to
  // fail the n-th: it reads back a few bytes for a record, beside a run's own reads.
  int64_t ReadAt(int64_t offset, void* buffer, int64_t count, Error* error = nullptr) const;

  bool SeekFromStart(int64_t position, Error* error = nullptr);
  bool SeekRelative(int64_t delta, Error* error = nullptr);
  int64_t Size(Error* error = nullptr) const;  // -1 on error
  std::optional<FileId> Identity() const;
  std::optional<FileStamp> Stamp() const;
  int64_t Position() const;  // -1 on error
  // Cuts or extends the file to the given size.
  bool Truncate(int64_t size, Error* error = nullptr);
  // Empties a plain file; other kinds (a device) stay as they are, as when created replacing.
  bool Empty(Error* error = nullptr);

  // Getting written bytes onto the medium, a slice at a time so the window can be served in
  // between. StartWriteback only starts writing the range out (best effort); WaitWriteback
  // waits until the range is on the medium; FlushData waits for all the file's data. Files
  // that cannot be flushed (devices, some network file systems) count as flushed; only a real
  // failure to write is an error.
  void StartWriteback(int64_t from, int64_t count);
  bool WaitWriteback(int64_t from, int64_t count, Error* error = nullptr);
  bool FlushData(Error* error = nullptr);
  void Close();

 private:
  explicit File(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// The kernel copies count bytes from in (at its position) to out (at its position) without
// passing them through user memory, when both are plain files on a file system that allows
// it. Returns the bytes copied (short only at end of input), or nullopt when the kernel
// cannot do it here, in which case nothing was copied and the caller reads and writes.
// Any real error also gives nullopt, so the caller's own read and write report it: when it
// comes after some bytes were copied, both positions are put back to where the call started.
// Only if that fails too does the call return the short count copied so far. An armed read or
// write fault of the seam also gives nullopt, so the fault reaches the caller's Read or Write;
// an armed "no space" fault does so for a copy that would go past it.
std::optional<int64_t> CopyRange(File& in, File& out, int64_t count);
// The same into a descriptor the program did not open itself (standard output).
std::optional<int64_t> CopyRange(File& in, int out, int64_t count);

// Size of a plain file that can be opened for reading; -1 otherwise.
int64_t FileSize(const std::string& path);

// Identity of the file a path leads to (links followed); nullopt when it does not exist.
std::optional<FileId> IdentityOf(const std::string& path);
// Stamp of the file a path leads to (links followed); nullopt when it does not exist.
std::optional<FileStamp> StampOf(const std::string& path);

// What the name itself is, links not followed (lstat): the file it names, whether that is a
// plain file (a symbolic link is not), and how many names the file has.
struct Entry {
  FileId id;
  bool regular = false;
  uint64_t links = 0;
};
// nullopt when nothing has that name.
std::optional<Entry> EntryOf(const std::string& path);

// Makes the folder's entries (names created, renamed or deleted in it) durable.
bool FlushFolder(const std::string& folder, Error* error = nullptr);

// Renames without ever replacing an existing file.
bool RenameNoReplace(const std::string& from, const std::string& to, Error* error = nullptr);

// Renames, replacing whatever file has the new name (in one step: the name always holds
// either the old file or the new one).
bool Rename(const std::string& from, const std::string& to, Error* error = nullptr);

bool DeleteFile(const std::string& path, Error* error = nullptr);

bool IsDirectory(const std::string& path);
// Whether new files can be made in the folder: false on a file system mounted read-only (a
// disc), which holds for root too, and where permissions forbid it.
bool CanWriteIn(const std::string& folder);

std::string WorkingDirectory();
bool ChangeWorkingDirectory(const std::string& path, Error* error = nullptr);

}  // namespace platform
