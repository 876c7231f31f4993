/*
 * Keeps the table of piece sizes in the settings under the base-size key: a row count "BaseSizes",
 * a selected row "BaseSizeIndex", and for each row a byte count stored as text and a description.
 * LoadBaseSizes reads the whole table into the main window's copy and writes the defaults when no
 * count above 0 is stored. The editor's functions read or rewrite single rows directly in the
 * settings. Every row count goes through ReadBaseSizeCount, so a stored count above
 * kMaxBaseSizeRows reads as that limit, and rows are numbered from 0.
 */
#include "planning/base_sizes.h"

#include <algorithm>

#include "common/numbers.h"
#include "settings/updreg.h"

namespace {

// Row 0's byte count is stored as "BaseSizeValue_0" and its description as "BaseSizeText_0".
std::string ValueName(int32_t row) {
  return "BaseSizeValue_" + NumberText(row);
}
std::string TextName(int32_t row) {
  return "BaseSizeText_" + NumberText(row);
}

// A missing value reads as kMissingBaseSizeValue, so a counted row with no stored bytes comes back
// as 1.
int64_t ReadRowBytes(UpdReg& reg, int32_t row) {
  std::string text;
  reg.ReadTextValue(reg.KeyBaseSize, ValueName(row), text, kMissingBaseSizeValue);
  return ReadNumber(text);
}

std::string ReadRowText(UpdReg& reg, int32_t row) {
  std::string text;
  reg.ReadTextValue(reg.KeyBaseSize, TextName(row), text, kMissingBaseSizeText);
  return text;
}

// Writes a count of 13 and an index of 1, then rows 0 to 12 from kDefaultBaseSizes.
void WriteDefaultTable(UpdReg& reg) {
  const auto count = static_cast<int32_t>(kDefaultBaseSizes.size());
  reg.WriteIntValue(reg.KeyBaseSize, "BaseSizes", count);
  reg.WriteIntValue(reg.KeyBaseSize, "BaseSizeIndex", kDefaultBaseSizeIndex);
  for (int32_t n = 0; n < count; ++n) {
    reg.WriteTextValue(reg.KeyBaseSize, ValueName(n), NumberText(kDefaultBaseSizes[n].bytes));
    reg.WriteTextValue(reg.KeyBaseSize, TextName(n), kDefaultBaseSizes[n].description);
  }
}

}  // namespace

BaseSizeTable LoadBaseSizes(UpdReg& reg) {
  BaseSizeTable table;
  // The index is read before the count and falls back to kDefaultBaseSizeIndex when it is missing.
  reg.ReadIntValue(reg.KeyBaseSize, "BaseSizeIndex", table.BaseSizeIndex, kDefaultBaseSizeIndex);
  table.BaseSizeCount = ReadBaseSizeCount(reg);
  // A missing count reads as 0, and a negative stored count also lands here.
  if (table.BaseSizeCount <= 0) {
    WriteDefaultTable(reg);
    // The stored index read above is replaced, because the default rows were just written.
    table.BaseSizeIndex = kDefaultBaseSizeIndex;
    table.BaseSizeCount = static_cast<int32_t>(kDefaultBaseSizes.size());
  }
  table.BaseSizeValues.reserve(static_cast<size_t>(table.BaseSizeCount));
  table.BaseSizeTexts.reserve(static_cast<size_t>(table.BaseSizeCount));
  // Each row costs two settings reads, so a capped count of 1000 means 2000 reads.
  for (int32_t n = 0; n < table.BaseSizeCount; ++n) {
    table.BaseSizeValues.push_back(ReadRowBytes(reg, n));
    table.BaseSizeTexts.push_back(ReadRowText(reg, n));
  }
  // A hand-edited index that names no row would make the plan read outside the table.
  if (table.BaseSizeIndex < 0 || table.BaseSizeIndex >= table.BaseSizeCount) {
    table.BaseSizeIndex = 0;
  }
  return table;
}

int32_t ReadBaseSizeCount(UpdReg& reg) {
  int32_t count = 0;
  reg.ReadIntValue(reg.KeyBaseSize, "BaseSizes", count, 0);
  // Only the upper end is capped; a negative stored count is returned as it is, and the loops of
  // the callers then run zero times.
  return std::min(count, kMaxBaseSizeRows);
}

std::vector<std::string> ReadBaseSizeDescriptions(UpdReg& reg) {
  std::vector<std::string> texts;
  const int32_t count = ReadBaseSizeCount(reg);
  // Clamping to 0 stops a negative count from turning into a huge size_t.
  texts.reserve(static_cast<size_t>(std::max(count, 0)));
  for (int32_t n = 0; n < count; ++n) texts.push_back(ReadRowText(reg, n));
  return texts;
}

BaseSizeEntry ReadBaseSizeRow(UpdReg& reg, int32_t row) {
  return BaseSizeEntry{ReadRowBytes(reg, row), ReadRowText(reg, row)};
}

int64_t BaseSizeFromText(const std::string& sizeText) {
  const int64_t size = ReadNumber(sizeText);
  // "700000" stores 700000; "0" or "abc" stores 1457664.
  return size > 0 ? size : kReplacementBaseSize;
}

bool UpdateBaseSizeRow(UpdReg& reg, int32_t row, const std::string& description,
                       const std::string& sizeText) {
  // The bounds are checked before any write, so false means the settings are untouched.
  if (row < 0 || row >= ReadBaseSizeCount(reg)) return false;
  reg.WriteIntValue(reg.KeyBaseSize, "BaseSizeIndex", row);
  reg.WriteTextValue(reg.KeyBaseSize, ValueName(row), NumberText(BaseSizeFromText(sizeText)));
  reg.WriteTextValue(reg.KeyBaseSize, TextName(row), description);
  return true;
}

void AddBaseSizeRow(UpdReg& reg, const std::string& description, const std::string& sizeText) {
  // The new row takes the next free number: with 13 rows it is row 13 and the count becomes 14. A
  // negative count appends at row 0.
  const int32_t row = std::max(ReadBaseSizeCount(reg), 0);
  reg.WriteIntValue(reg.KeyBaseSize, "BaseSizeIndex", row);
  reg.WriteTextValue(reg.KeyBaseSize, ValueName(row), NumberText(BaseSizeFromText(sizeText)));
  reg.WriteIntValue(reg.KeyBaseSize, "BaseSizes", row + 1);
  reg.WriteTextValue(reg.KeyBaseSize, TextName(row), description);
}

bool DeleteBaseSizeRow(UpdReg& reg, int32_t row) {
  int32_t count = ReadBaseSizeCount(reg);
  if (row < 0 || row >= count) return false;
  // Example: with 5 rows, deleting row 1 writes a count of 4, copies rows 2 to 4 into rows 1 to 3,
  // and then removes row 4's two values.
  count -= 1;
  reg.WriteIntValue(reg.KeyBaseSize, "BaseSizes", count);
  int32_t index = 0;
  // A selection at or past the new count moves to the new last row. Deleting the only row leaves a
  // count of 0, which makes the next LoadBaseSizes write the defaults.
  reg.ReadIntValue(reg.KeyBaseSize, "BaseSizeIndex", index, 0);
  if (index >= count) reg.WriteIntValue(reg.KeyBaseSize, "BaseSizeIndex", count - 1);
  for (int32_t a = row; a < count; ++a) {
    const BaseSizeEntry next = ReadBaseSizeRow(reg, a + 1);
    reg.WriteTextValue(reg.KeyBaseSize, ValueName(a), NumberText(next.bytes));
    reg.WriteTextValue(reg.KeyBaseSize, TextName(a), next.description);
  }
  // After the shift, the old last row's contents sit one row higher, so its keys are dropped.
  reg.DeleteValue(reg.KeyBaseSize, ValueName(count));
  reg.DeleteValue(reg.KeyBaseSize, TextName(count));
  return true;
}
