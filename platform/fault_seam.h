#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Faults that tests inject where the OS would not give them to root: the n-th read or write
// fails, a buffer above a size is refused, a deletion is refused, a medium reports a chosen
// free space. Production code never sets any of these.
namespace platform::seam {

// The n-th call (counted from 1 after the setting) of File::Read / File::Write fails with
// EIO. 0 switches it off. Each fires once.
void FailReadAt(int n);
void FailWriteAt(int n);
// File::Write and CopyRange together accept this many more bytes, then fail with the given
// error (ENOSPC for a full medium, EFBIG for a file size limit); Write reports the bytes it
// managed before failing. Stays armed until Reset; a negative count switches it off.
void FailWritesAfter(int64_t bytes, int error);
// The largest file the file system of a path holds, for the paths where it returns a value
// (a negative value: no limit).
void OverrideMaxFileSize(std::function<std::optional<int64_t>(const std::string& path)> size);
// Buffer requests above this many bytes are refused; a negative value switches it off.
void RefuseBuffersAbove(int64_t bytes);
// Deletion of a path for which the predicate is true fails with EACCES.
void RefuseDeletion(std::function<bool(const std::string& path)> predicate);
// FreeSpace answers with this function's value instead of asking the OS.
void SetFreeSpace(std::function<int64_t(const std::string& path)> freeSpace);
// FileSize answers with this function's value for the paths where it returns a value.
void OverrideFileSize(std::function<std::optional<int64_t>(const std::string& path)> size);
// Forces the removable test's answer for the paths where it returns a value.
void OverrideRemovable(std::function<std::optional<bool>(const std::string& path)> removable);
// Runs the action with the path just before any file is opened (another program acting at
// that very moment).
void BeforeOpen(std::function<void(const std::string& path)> action);
// Appends, in order, "writeback", "wait", "datasync <inode>", "folder <path>",
// "rename <new path>" and "delete <path>" for every flush, replacing rename and deletion;
// nullptr stops recording.
void RecordFlushesAndDeletions(std::vector<std::string>* log);
// Ends the process at once (_exit with kEndedBySeam) right after an operation whose event the
// predicate picks, as a crash or a power cut would end it there: "rename <new path>" (either
// rename), "delete <path>", "datasync <inode>", "folder <path>" and "write <inode>" (a write or
// a kernel copy into the file). nullptr switches it off.
inline constexpr int kEndedBySeam = 86;
void EndProcessAfter(std::function<bool(const std::string& event)> when);
// Switches every fault off.
void Reset();

}  // namespace platform::seam
