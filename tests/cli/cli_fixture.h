#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_dir.h"

struct ProgramRun {
  int exitCode = -1;  // -1 when the program did not end by itself
  std::string out;
  std::string err;
};

// Runs the built program as a separate process in a folder of the test's own, with the
// test's settings file and without a display: DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM
// are removed from its environment, so the program has to find out by itself.
class CliTest : public TempDirTest {
 protected:
  // launcher, when given, runs the program (for example prlimit with its options). A program
  // still running after timeoutSeconds is killed, and its run ends with exit code -1, so a
  // program that hangs fails its test instead of holding up the suite.
  ProgramRun Run(const std::vector<std::string>& parameters,
                 const std::vector<std::string>& launcher = {}, int timeoutSeconds = 300) const;

  // Writes the settings file: a base size table of the given rows (bytes) with row `index`
  // chosen, followed by any further REGEDIT4 sections.
  void WriteSettings(const std::vector<int64_t>& rows, int index,
                     const std::string& moreSections = {}) const;
  std::string Settings() const;

  // The pieces base + ending + 1, 2, ... are byte for byte the files GNU split -b makes of
  // big, in order, and no further piece exists.
  void ExpectPiecesLikeGnuSplit(const std::string& big, const std::string& base, int64_t size,
                                const std::string& ending = ".Slivved_") const;
  // The names in the test's folder that contain the text.
  std::vector<std::string> NamesContaining(const std::string& text) const;
};

// The REGEDIT4 section header of a settings subkey.
std::string Section(const std::string& subkey);
// A REGEDIT4 line of a value: a string, or a dword.
std::string TextValue(const std::string& name, const std::string& value);
std::string DwordValue(const std::string& name, uint32_t value);
