#pragma once
// What the subcommands take from the settings file, which they only ever read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct StoredBaseSize {
  std::string description;
  int64_t bytes = 0;
};

struct ShellSettings {
  std::string ending;
  bool writeChecksums = true;
  int32_t ramPercent = 10;
  int32_t filePercent = 100;
  // The stored table, or the default rows when it holds none (nothing is written then).
  std::vector<StoredBaseSize> baseSizes;
  size_t selectedRow = 1;  // the row a split without a size option takes
};

// A setting that cannot be read is reported on standard error once and its default used.
ShellSettings ReadShellSettings();
