/*
 * Gives tests by-reference access to TMain's private fields. Each accessor returns a reference
 * into the wrapped window, so a test can read a field or assign through it and the window sees the
 * change at once. The peer keeps only a reference and holds no state of its own, so it must not
 * outlive the window it was built from.
 */
#pragma once
#include <string>
#include <vector>

#include "app/MainFrm.h"

// Lets tests read and set the main window's private fields.
class TMainPeer {
 public:
  // Binds to the given window for the peer's whole life; w_ is a reference, so the window itself
  // is what every accessor reaches.
  explicit TMainPeer(TMain& window) : w_(window) {}

  int32_t& MaxRamPercent() { return w_.MaxRamPercent; }
  int32_t& MaxFilePercent() { return w_.MaxFilePercent; }
  uint32_t& SizeUnit() { return w_.SizeUnit; }
  int32_t& MainTop() { return w_.MainTop; }
  int32_t& MainLeft() { return w_.MainLeft; }
  int32_t& BaseSizeIndex() { return w_.BaseSizeIndex; }
  int32_t& PauseMode() { return w_.PauseMode; }
  int16_t& SavedCursor() { return w_.SavedCursor; }
  std::string& AddedFileType() { return w_.AddedFileType; }
  std::string& CurrentSubkey() { return w_.CurrentSubkey; }
  std::string& SplitPath() { return w_.SplitPath; }
  std::string& JoinPath() { return w_.JoinPath; }
  std::string& StartFolder() { return w_.StartFolder; }
  int32_t& BaseSizeCount() { return w_.BaseSizeCount; }
  std::vector<int64_t>& BaseSizeValues() { return w_.BaseSizeValues; }
  std::vector<std::string>& BaseSizeTexts() { return w_.BaseSizeTexts; }
  bool& UseFreeSpace() { return w_.UseFreeSpace; }
  bool& RemoveSmallFiles() { return w_.RemoveSmallFiles; }
  bool& RemoveBigFile() { return w_.RemoveBigFile; }
  bool& RemoveSelfUnit() { return w_.RemoveSelfUnit; }
  bool& EraseFloppyDisks() { return w_.EraseFloppyDisks; }
  bool& CutEnabled() { return w_.CutEnabled; }
  bool& PiecesOnRemovable() { return w_.PiecesOnRemovable; }
  int32_t& ParamTotal() { return w_.ParamTotal; }
  int32_t& CutAscii() { return w_.CutAscii; }
  int32_t& CutKeyBtn() { return w_.CutKeyBtn; }
  std::string& SelfUnitFilePath() { return w_.SelfUnitFilePath; }
  std::vector<std::string>& SelectedFiles() { return w_.SelectedFiles; }
  std::vector<std::string>& SplitBases() { return w_.SplitBases; }
  std::vector<int64_t>& SelectedFileSizes() { return w_.SelectedFileSizes; }
  std::vector<int32_t>& SplitCounts() { return w_.SplitCounts; }
  // Returned by reference like the rest, so a test can change single members of the range in
  // place.
  TransferRange& Range() { return w_.Range; }
  int64_t& SplitLimit() { return w_.SplitLimit; }
  int32_t& DiskCount() { return w_.DiskCount; }

 private:
  TMain& w_;
};
