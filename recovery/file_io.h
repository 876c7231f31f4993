#pragma once
// The few file calls the recovery code makes, each looping until all is moved.
#include <cstddef>
#include <cstdint>

// Opens a plain file for reading without blocking (a FIFO under the name is refused, not
// waited on); -1 when it cannot be opened or is not a plain file.
int OpenPlainFile(const char* path);
// Reads up to size bytes at offset; the count read (short at the end of the file), or -1.
int64_t ReadUpTo(int fd, void* buffer, size_t size, int64_t offset);
// Reads exactly size bytes at offset.
bool ReadAt(int fd, void* buffer, size_t size, int64_t offset);
// Writes size bytes at offset; 0 or the system's error number (ENOSPC for a write of nothing).
int WriteAt(int fd, const void* data, size_t size, int64_t offset);
