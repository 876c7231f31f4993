#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"

class TransferWindow;

// Transfer range and mode, read by the loop; all 0 or false at start-up.
extern int64_t SplitOffset;
extern int64_t SplitLength;
extern int64_t SplitLimit;
extern bool ExtractOn;
extern bool AppendOn;
extern bool StopRequested;
extern int32_t DiskCount;

// Result codes of Split and Join.
inline constexpr int32_t kDone = 0;
inline constexpr int32_t kSizeMismatch = -1;
inline constexpr int32_t kBigFileUnreadable = -89;
inline constexpr int32_t kTargetUnwritable = -90;
inline constexpr int32_t kNotAllMedia = -91;
inline constexpr int32_t kSinglePiece = -104;
inline constexpr int32_t kStopped = -157;

// Moves bytes between one big file and its numbered series of pieces.
class Convert {
 public:
  Convert() = default;
  Convert(const Convert&) = delete;
  Convert& operator=(const Convert&) = delete;

  void SetWindow(TransferWindow* window) { window_ = window; }

  int32_t PieceCount = 0;
  std::string BigFilePath;
  std::string PieceBasePath;
  std::string CurrentPiecePath;
  std::string PieceSizeText;
  int64_t BigFileBytes = 0;
  int64_t OldTargetSize = 0;
  std::vector<int64_t> PieceSizes;  // index 0 holds no piece
  int32_t EraseDepth = 0;
  int32_t BlockSize = 0;
  int32_t CutBack = 0;
  int64_t BlockPlan = 0;
  std::string FreeDrive;  // mount point examined in free-space mode

  int32_t Split(int32_t ramPercent, int32_t filePercent, const std::string& ending,
                int32_t pauseMode, bool freeSpace, bool removeSmall, bool removeBig, bool erase,
                bool cutOn, int32_t cutCode);
  int32_t Join(int32_t ramPercent, int32_t filePercent, const std::string& ending,
               int32_t pauseMode, bool removeSmall);

  // Size of a readable plain file, -1 when it cannot be opened.
  static int64_t FileSize(const std::string& path);
  void ListPieceSize(int32_t n);

  // Medium operations.
  void EraseTree(const std::string& folder);
  void EraseFiles(const std::string& folder);

 private:
  TransferWindow* window_ = nullptr;
  // The loop's own state lives below (handles, buffer, counters).
};
