#pragma once
// Piece sizes by name: a row of the stored base size table by its caption, or a built-in name
// for today's fixed limits.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shell/shell_settings.h"

struct BuiltInPreset {
  const char* name;
  int64_t bytes;
};

inline constexpr std::array<BuiltInPreset, 6> kBuiltInPresets{{
    {"fat32", (int64_t{4} << 30) - 1},  // FAT holds no file of 4 GiB
    {"github", int64_t{100} << 20},
    {"dvd", 4700000000},
    {"dvd-dl", 8500000000},
    {"bd", 25000000000},
    {"bd-dl", 50000000000},
}};

// The stored row whose caption matches (letters in any case) comes first, then the built-in
// name; nothing when neither does.
std::optional<int64_t> FindPreset(const std::string& name,
                                  const std::vector<StoredBaseSize>& stored);

// Both tables for --preset=list: the built-in names, then the stored rows, one a line with the
// bytes first.
std::string PresetListText(const std::vector<StoredBaseSize>& stored);
