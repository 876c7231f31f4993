/*
 * Reads the split subcommand's settings from the settings store, which it never writes. Each value
 * is read in its own Try, so one unreadable value leaves the others read and keeps its own field
 * at the value set beforehand. Reader remembers the messages it has printed, so a file that fails
 * the same way on every read is reported once. An empty stored base-size table falls back to the
 * built-in rows.
 */
#include "shell/shell_settings.h"

#include <set>

#include "naming/naming.h"
#include "planning/base_sizes.h"
#include "settings/updreg.h"
#include "shell/shell_output.h"

namespace {

// A faulty file fails every read with the same message; it is told once.
class Reader {
 public:
  template <typename Read>
  void Try(Read read) {
    try {
      read();
    } catch (const SettingsError& error) {
      // insert reports false for a message seen before, so each distinct text is printed only the
      // first time.
      if (told_.insert(error.what()).second) PrintError(error.what());
    }
  }

 private:
  std::set<std::string> told_;
};

}  // namespace

ShellSettings ReadShellSettings() {
  UpdReg reg;
  Reader reader;
  ShellSettings settings;
  settings.ending = kDefaultEnding;
  reader.Try([&] {
    reg.ReadTextValue(reg.KeyAddedFileType, "AddedFileType", settings.ending, kDefaultEnding);
  });
  reader.Try([&] {
    int32_t checksums = 1;
    reg.ReadIntValue(reg.KeyChecksums, "WriteChecksums", checksums, 1);
    settings.writeChecksums = checksums != 0;
  });
  reader.Try([&] { reg.ReadIntValue(reg.KeyMemory, "MaxFromFile", settings.filePercent, 100); });
  reader.Try([&] { reg.ReadIntValue(reg.KeyMemory, "MaxFromRAM", settings.ramPercent, 10); });
  reader.Try([&] {
    const int32_t count = ReadBaseSizeCount(reg);
    for (int32_t row = 0; row < count; ++row) {
      const BaseSizeEntry entry = ReadBaseSizeRow(reg, row);
      settings.baseSizes.push_back({entry.description, entry.bytes});
    }
  });
  reader.Try([&] {
    int32_t row = kDefaultBaseSizeIndex;
    reg.ReadIntValue(reg.KeyBaseSize, "BaseSizeIndex", row, kDefaultBaseSizeIndex);
    // A negative stored row becomes row 0; a row past the end of the table is kept here and
    // clamped by RuleOf.
    settings.selectedRow = row >= 0 ? static_cast<size_t>(row) : 0;
  });
  if (settings.baseSizes.empty()) {
    // The stored row index referred to the empty table, so the default index goes with the default
    // rows.
    settings.selectedRow = kDefaultBaseSizeIndex;
    for (const BaseSizeRow& row : kDefaultBaseSizes) {
      settings.baseSizes.push_back({row.description, row.bytes});
    }
  }
  return settings;
}
