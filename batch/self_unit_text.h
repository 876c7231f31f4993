#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The batch file name proposed when none is given.
inline constexpr const char* kDefaultSelfUnitFileName = "SelfUnit.bat";

// One series of the latest split: its big file and its pieces.
struct SelfUnitSeries {
  std::string bigFilePath;
  int64_t bigFileBytes = 0;
  std::string pieceBasePath;
  int32_t pieceCount = 0;
  // Each piece's size as the split left it, piece k at [k - 1]; empty when not known. Only the
  // rejoin script checks them.
  std::vector<int64_t> pieceSizes = {};
  // The bare name of the recovery index of the split; empty when it wrote no recovery files.
  // Only the rejoin script names it.
  std::string recoveryIndex = {};
};

// The window's four parallel lists taken in step. A split that stopped early leaves some
// lists shorter; the series end with the shortest list. The pieces' sizes, when given, are a
// fifth list in step with them, and the bare names of the recovery indexes (empty for none)
// a sixth.
std::vector<SelfUnitSeries> ZipSeries(const std::vector<std::string>& selectedFiles,
                                      const std::vector<int64_t>& selectedFileSizes,
                                      const std::vector<std::string>& splitBases,
                                      const std::vector<int32_t>& splitCounts,
                                      const std::vector<std::vector<int64_t>>& splitPieceSizes = {},
                                      const std::vector<std::string>& splitRecoveryIndexes = {});

struct SelfUnitRequest {
  std::vector<SelfUnitSeries> series;
  std::string ending;             // the pieces' name ending in force now
  bool removeSmallFiles = false;  // the batch file deletes each piece after using it
  bool removeSelfUnit = false;    // the batch file deletes itself at the end
  std::string dateTime;           // the platform's date and time in the user's format
};

struct SelfUnitText {
  // The whole file: for the batch file code page 850, every line ended by CR LF; for the
  // rejoin script (batch/rejoin_script_text.h) UTF-8 with LF.
  std::string bytes;
  int64_t countedBytes = 0;  // the size the file must have on disk
  // A name the batch file cannot hold: one Windows cannot hold as a file (\ / : * ? < > |, a
  // trailing dot or blank, a device name such as aux.txt), a double quote, a control
  // character, or a character code page 850 has no byte for. bytes is then empty and nothing
  // may be written.
  std::optional<std::string> refusedName;
};

// The batch file that joins every series with copy/b, in the current language. Every name is
// the bare file name; the file works in whatever folder holds it with the pieces.
// batchFileName is the batch file's own name (for the line that deletes it).
SelfUnitText BuildSelfUnitText(const SelfUnitRequest& request, const std::string& batchFileName);
