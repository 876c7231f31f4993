/*
 * Thin wrappers over the platform's media queries, plus pure rules for pausing, erasing and
 * flushing. FreeSpace turns any non-positive answer into 0.
 */
#include "engine/medium.h"

#include "platform/media.h"

std::string DriveOf(const std::string& path) {
  return platform::MountPointOf(path);
}

bool IsRemovableDrive(const std::string& path) {
  return platform::IsRemovable(path);
}

int64_t FreeSpace(const std::string& drive) {
  const int64_t free = platform::FreeSpace(drive);
  return free > 0 ? free : 0;
}

int64_t LargestFile(const std::string& path) {
  return platform::MaxFileSize(path);
}

bool PausesBeforePieces(int32_t pauseMode, bool removable) {
  // Any pause mode other than 0 or 1 never pauses.
  return pauseMode == 0 || (pauseMode == 1 && removable);
}

bool ErasesBeforePiece(bool eraseAsked, bool removable, bool pauses, bool erasedAlready) {
  if (!eraseAsked || !removable) return false;
  // Without pauses on removable media, only the first call erases. After that, erasedAlready is
  // true and the result is false.
  return pauses || !erasedAlready;
}

bool FlushesAsItWrites(bool splitting, bool pauses, bool removablePieces, bool deletesBig,
                       bool deletesPieces) {
  if (splitting) return pauses || removablePieces || deletesBig;
  return deletesPieces;
}
