#pragma once
#include <cstdint>
#include <string>

// The drive of a path: the mount point of the file system that holds it.
std::string DriveOf(const std::string& path);

// True when the path lies on removable media (a USB stick, a card, an optical disc).
bool IsRemovableDrive(const std::string& path);

// Free bytes on the file system of the drive; 0 when that cannot be asked.
int64_t FreeSpace(const std::string& drive);

// The largest file the file system of the path holds; -1 when there is no such limit.
int64_t LargestFile(const std::string& path);

// Pause modes: 0 before every piece, 1 only when the pieces' drive is removable, 2 never.
bool PausesBeforePieces(int32_t pauseMode, bool removable);

// Whether the medium is erased before the piece that is about to be written. Without pauses
// the medium is erased only once per call: erasing again would delete the pieces just
// written to it. With pauses every piece goes to a newly inserted medium.
bool ErasesBeforePiece(bool eraseAsked, bool removable, bool pauses, bool erasedAlready);

// Whether a transfer gets what it writes onto the medium as it goes. Only where something is
// deleted, or a medium may leave the drive, must the bytes be there before the run goes on;
// elsewhere the system writes them out in its own time, as any copy does.
bool FlushesAsItWrites(bool splitting, bool pauses, bool removablePieces, bool deletesBig,
                       bool deletesPieces);
