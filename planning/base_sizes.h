#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class UpdReg;

struct BaseSizeRow {
  const char* description;
  int64_t bytes;
};

// The table written when the settings hold none; the inch mark is two apostrophes.
inline constexpr std::array<BaseSizeRow, 13> kDefaultBaseSizes{{
    {"720 kB 3.5'' single", 730112},
    {"1.44 MB 3.5'' double", 1457664},
    {"100 MB Iomega Zip drive", 100431872},
    {"105 MB SyQuest", 109850624},
    {"120 MB SuperDisk", 125958144},
    {"270 MB SyQuest", 267612160},
    {"650 MB CD", 683515904},
    {"695 MB CD", 729589760},
    {"700 MB CD", 736964608},
    {"1 GB Jaz Drive", 1070284800},
    {"4.7 GB DVD", 4700000000},
    {"9.4 GB DVD", 9400000000},
    {"1 TB Mass Storage", 1099511627776},
}};
inline constexpr int32_t kDefaultBaseSizeIndex = 1;
// Stored in place of a typed size of 0 or less (or one without digits).
inline constexpr int64_t kReplacementBaseSize = 1457664;

// A hand-edited "BaseSizes" above this reads as this many rows: every row is a settings
// read, and a count of millions would freeze the start-up.
inline constexpr int32_t kMaxBaseSizeRows = 1000;

inline constexpr const char* kMissingBaseSizeValue = "1";
inline constexpr const char* kMissingBaseSizeText = "(undefined)";

// The main window's copy of the table.
struct BaseSizeTable {
  int32_t BaseSizeCount = 0;
  std::vector<int64_t> BaseSizeValues;
  std::vector<std::string> BaseSizeTexts;
  int32_t BaseSizeIndex = 0;  // always a row of the table
};

// Reads the table from the settings, writing the default rows first when the settings hold
// none ("BaseSizes" missing or not above 0). A stored "BaseSizeIndex" that names no row selects
// row 0 (the stored value is left as it is).
BaseSizeTable LoadBaseSizes(UpdReg& reg);

// The editor's operations; each reads and writes the settings at once. Settings errors
// (SettingsError) pass through.
struct BaseSizeEntry {
  int64_t bytes = 1;
  std::string description;
};
// The stored row count, at most kMaxBaseSizeRows.
int32_t ReadBaseSizeCount(UpdReg& reg);
// Descriptions of every row, for the editor's list.
std::vector<std::string> ReadBaseSizeDescriptions(UpdReg& reg);
// One row, missing values read as 1 and "(undefined)".
BaseSizeEntry ReadBaseSizeRow(UpdReg& reg, int32_t row);
// The byte count a typed size stores: its leading number, or 1457664 when that is not above 0.
int64_t BaseSizeFromText(const std::string& sizeText);
// Replaces row r and selects it. False (nothing written) when r names no row.
bool UpdateBaseSizeRow(UpdReg& reg, int32_t row, const std::string& description,
                       const std::string& sizeText);
// Appends a row and selects it.
void AddBaseSizeRow(UpdReg& reg, const std::string& description, const std::string& sizeText);
// Removes row d, moving the rows after it up; a selection beyond the new end moves back to
// the new last row. False (nothing written) when d names no row.
bool DeleteBaseSizeRow(UpdReg& reg, int32_t row);
