#pragma once
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

// A fresh temporary folder per test, removed afterwards, with the settings file pointed into
// it (SLIVVER_SETTINGS) so no test touches the user's own settings.
class TempDirTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Full path of a name inside the folder.
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  const std::string& Dir() const { return dir_; }
  const std::string& SettingsPath() const { return settings_; }

  // Writes bytes; returns the path.
  std::string WriteFile(const std::string& name, const std::string& bytes) const;
  // Writes size pseudo-random bytes (seeded, so reruns see the same data); returns the path.
  std::string WriteRandomFile(const std::string& name, int64_t size, uint32_t seed = 1) const;

 private:
  std::string dir_;
  std::string settings_;
  std::string oldWorkingDir_;
};

// Helpers for tests that need files without a fixture.
std::string ReadWholeFile(const std::string& path);
bool FilesEqual(const std::string& a, const std::string& b);  // via cmp
// Runs a shell command, returns its exit status.
int RunShell(const std::string& command);
