#pragma once
// A file with no name for data that does not fit in memory: gone with the process, however it
// ends, so a run that is stopped or killed leaves nothing behind.
#include <cstdint>
#include <string>
#include <vector>

// Opens a file for reading and writing in the first of the folders that takes one, size bytes
// of zeros long (sparse: no space is taken until written). It has no name from the start
// (O_TMPFILE) or, where the file system cannot do that, its unique name goes at once. -1 when
// no folder takes it; error then holds the system's error number of the last folder tried.
int OpenSpillFile(const std::vector<std::string>& folders, int64_t size, int& error);
