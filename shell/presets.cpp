/*
 * Finds piece sizes by name and formats both preset tables for listing.
 */
#include "shell/presets.h"

#include <algorithm>
#include <cctype>

#include "common/numbers.h"
#include "texts/help.h"

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string Row(int64_t bytes, const std::string& name) {
  std::string number = NumberText(bytes);
  // Right-aligned in 15 columns, so the names line up.
  if (number.size() < 15) number.insert(0, 15 - number.size(), ' ');
  return "  " + number + "  " + name + "\n";
}

}  // namespace

std::optional<int64_t> FindPreset(const std::string& name,
                                  const std::vector<StoredBaseSize>& stored) {
  // Stored captions are lowered on both sides before comparing. Built-in names are compared with
  // the lowered name as they stand, so "FAT32" finds fat32.
  const std::string wanted = Lower(name);
  // Stored rows are searched first, so a stored caption equal to a built-in name takes its place.
  for (const StoredBaseSize& row : stored) {
    if (Lower(row.description) == wanted) return row.bytes;
  }
  for (const BuiltInPreset& preset : kBuiltInPresets) {
    if (wanted == preset.name) return preset.bytes;
  }
  return std::nullopt;
}

std::string PresetListText(const std::vector<StoredBaseSize>& stored) {
  std::string text = Text(kTextShellBuiltInPresets) + ":\n";
  for (const BuiltInPreset& preset : kBuiltInPresets) text += Row(preset.bytes, preset.name);
  text += "\n" + RemoveAmpersand(Text(kTextListOfBaseSizes)) + ":\n";
  for (const StoredBaseSize& row : stored) text += Row(row.bytes, row.description);
  return text;
}
