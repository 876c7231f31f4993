/*
 * Gives each window test a fresh start: SetUp resets the program's globals and the cursor, Start
 * builds a TMain over the fixture's convert, reg, help and dialogs, and TearDown destroys it. The
 * remaining helpers read and write the settings through the same reg, or read the window's piece
 * list.
 */
#include "app/main_window_fixture.h"

#include <filesystem>
#include <fstream>

#include "app/screen_cursor.h"
#include "common/globals.h"
#include "planning/base_sizes.h"

void MainWindowTest::SetUp() {
  TempDirTest::SetUp();
  // These globals outlive a single test, so each test starts in English, with no run result and no
  // stop pending.
  CurrentLanguage = 0;
  RunResult = 0;
  StopRequested = false;
  SetScreenCursor(Qt::ArrowCursor);
}

void MainWindowTest::TearDown() {
  // The window goes first, while the folder and the settings it was built over still exist.
  window_.reset();
  SetScreenCursor(Qt::ArrowCursor);
  TempDirTest::TearDown();
}

TMain& MainWindowTest::Start() {
  // The old window is destroyed before the new one is built, so two windows never exist at the
  // same time.
  window_.reset();
  window_ = std::make_unique<TMain>(convert, reg, help, dialogs, dialogs);
  return *window_;
}

int32_t MainWindowTest::StoredInt(const std::string& subkey, const std::string& name,
                                  int32_t fallback) {
  int32_t value = 0;
  // The fallback is what comes back when the value is not stored.
  reg.ReadIntValue(subkey, name, value, fallback);
  return value;
}

std::string MainWindowTest::StoredText(const std::string& subkey, const std::string& name,
                                       const std::string& fallback) {
  std::string value;
  reg.ReadTextValue(subkey, name, value, fallback);
  return value;
}

bool MainWindowTest::SettingsFileExists() const {
  return std::filesystem::exists(SettingsPath());
}

void MainWindowTest::WriteSettingsFile(const std::string& text) const {
  std::ofstream(SettingsPath(), std::ios::binary | std::ios::trunc) << text;
}

std::vector<int64_t> MainWindowTest::PieceLines() {
  std::vector<int64_t> lines;
  for (int i = 0; i < W().SmallerSizesLB->count(); ++i) {
    // A line that is not a number reads as 0.
    lines.push_back(W().SmallerSizesLB->item(i)->text().toLongLong());
  }
  return lines;
}

void MainWindowTest::StoreBaseSize(int64_t bytes) {
  // Loading writes the built-in table when there is none yet.
  const BaseSizeTable table = LoadBaseSizes(reg);
  // The value is written into the selected row of the table, for example "BaseSizeValue_2" when
  // row 2 is selected.
  reg.WriteTextValue(reg.KeyBaseSize, "BaseSizeValue_" + std::to_string(table.BaseSizeIndex),
                     std::to_string(bytes));
}

void MainWindowTest::StoreSplitPath(const std::string& folder) {
  reg.WriteTextValue(reg.KeyPath, "SplitPath", folder);
}

void MainWindowTest::StoreJoinPath(const std::string& folder) {
  reg.WriteTextValue(reg.KeyPath, "JoinPath", folder);
}
