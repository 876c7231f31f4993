#pragma once
// The options of "slivver split", read with getopt_long.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class SizeWay { kStoredRow, kBytes, kNumber, kSizes, kPreset, kFreeSpace };

struct SplitOptions {
  std::string usageError;  // not empty: the options are bad, and this says why
  bool help = false;
  bool version = false;
  std::string file;  // "-" for standard input
  std::string name;  // empty: FILE's name
  std::string outputDir;
  SizeWay way = SizeWay::kStoredRow;
  int64_t bytes = 0;
  int64_t number = 0;
  std::vector<int64_t> sizes;
  std::string preset;
  std::optional<unsigned char> cutAfter;
  std::optional<std::string> ending;
  std::optional<bool> checksums;
  std::string script;
  int32_t pauseMode = 2;
  int32_t recovery = 0;  // recovery files that rebuild up to this many pieces
  bool remove = false;
  bool force = false;
  bool quiet = false;
  bool progress = false;
};

// argv[0] is "split". Usage errors come back in usageError, in the current language.
SplitOptions ReadSplitOptions(int argc, char** argv);

// --cut-after: one character, an escape (\n, \t, \r, \0, \\), or a value: 0x0A, or decimal
// digits (two or more). Nothing when it is none of those or above 255.
std::optional<unsigned char> ParseCutByte(const std::string& text);
// --pause: always 0, removable 1, never 2.
std::optional<int32_t> ParsePauseMode(const std::string& text);

// What every subcommand reads the same way. Returns the usage error's text, or empty.
std::string OptionError(int result, int optopt, const char* argument);

// The values getopt_long gives --help and --version in every subcommand.
inline constexpr int kHelpOption = 400;
inline constexpr int kVersionOption = 401;
// An option that ends the run of join or verify: --help (the text helpText), --version, or a
// bad one (getopt_long's result c). Prints what it calls for and returns the exit code.
int EndOfOptions(int c, int helpText, const char* command, char** argv);
