/*
 * Reads the split subcommand's command line into a SplitOptions with getopt_long, and holds the
 * value parsers it uses. Each option's value is checked as it is read; the first bad value or
 * unknown option ends the reading with usageError filled, and help or version end it at once.
 * After the options it checks that at most one way of sizing was chosen and that one or two
 * operands follow. EndOfOptions and OptionError serve callers that react to a getopt_long result
 * themselves.
 */
#include "shell/split_options.h"

#include <getopt.h>

#include <array>

#include "common/numbers.h"
#include "planning/command_line.h"
#include "shell/gnu_size.h"
#include "shell/shell_output.h"
#include "shell/shell_series.h"
#include "texts/filled_text.h"
#include "texts/help.h"

namespace {

// Values from 256 up lie beyond any character a short option returns, so long-only options never
// clash with one.
enum LongOnly {
  kFreeSpace = 256,
  kCutAfter,
  kDelete,
  kChecksums,
  kNoChecksums,
  kScript,
  kEnding,
  kPause,
  kProgress,
};

// The final entry of nulls and zero ends the table for getopt_long.
const std::array<option, 20> kOptions{{
    {"bytes", required_argument, nullptr, 'b'},
    {"number", required_argument, nullptr, 'n'},
    {"sizes", required_argument, nullptr, 's'},
    {"preset", required_argument, nullptr, 'p'},
    {"output-dir", required_argument, nullptr, 'o'},
    {"recovery", required_argument, nullptr, 'r'},
    {"force", no_argument, nullptr, 'f'},
    {"quiet", no_argument, nullptr, 'q'},
    {"free-space", no_argument, nullptr, kFreeSpace},
    {"cut-after", required_argument, nullptr, kCutAfter},
    {"delete", no_argument, nullptr, kDelete},
    {"checksums", no_argument, nullptr, kChecksums},
    {"no-checksums", no_argument, nullptr, kNoChecksums},
    {"script", required_argument, nullptr, kScript},
    {"ending", required_argument, nullptr, kEnding},
    {"pause", required_argument, nullptr, kPause},
    {"progress", no_argument, nullptr, kProgress},
    {"help", no_argument, nullptr, kHelpOption},
    {"version", no_argument, nullptr, kVersionOption},
    {nullptr, 0, nullptr, 0},
}};

std::string BadValue(const std::string& option, const std::string& value) {
  return FilledText(kTextShellBadValue, option, value);
}

// A list of sizes "S1,S2,...": every one a size as -b takes it.
std::optional<std::vector<int64_t>> ParseSizeList(const std::string& text) {
  std::vector<int64_t> sizes;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    // On the last item comma is npos, and the huge count makes substr take the rest; "1M,2M" gives
    // two sizes, and any bad item rejects the whole list.
    const std::optional<int64_t> size = ParseGnuSize(text.substr(start, comma - start));
    if (!size) return std::nullopt;
    sizes.push_back(*size);
    if (comma == std::string::npos) return sizes;
    start = comma + 1;
  }
}

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

std::optional<unsigned char> ParseCutByte(const std::string& text) {
  // A single character is the byte itself, so "5" is the digit character, not the value 5; a
  // number needs two or more characters, such as "10" or "0x0A".
  if (text.size() == 1) return static_cast<unsigned char>(text[0]);
  if (text.size() == 2 && text[0] == '\\') {
    switch (text[1]) {
      case 'n':
        return '\n';
      case 't':
        return '\t';
      case 'r':
        return '\r';
      case '0':
        return '\0';
      case '\\':
        return '\\';
      default:
        return std::nullopt;
    }
  }
  int base = 10;
  size_t start = 0;
  // "0x" alone is too short for hex and falls through as decimal, where the 'x' is rejected.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    start = 2;
  }
  // At most three digits are allowed, so "0x1FF" passes here and is refused by the range check,
  // while "1000" is refused here.
  if (text.empty() || text.size() - start > 3) return std::nullopt;
  int value = 0;
  for (size_t i = start; i < text.size(); ++i) {
    const char c = text[i];
    if (base == 10 ? !(c >= '0' && c <= '9') : !IsHex(c)) return std::nullopt;
    // OR-ing with 0x20 lowers an ASCII letter, so 'A' and 'a' both give 10.
    const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
    value = value * base + digit;
  }
  if (value > 255) return std::nullopt;
  return static_cast<unsigned char>(value);
}

// The numbers match SplitOptions::pauseMode: 0 always asks, 1 asks only on removable media, 2
// never asks.
std::optional<int32_t> ParsePauseMode(const std::string& text) {
  if (text == "always") return 0;
  if (text == "removable") return 1;
  if (text == "never") return 2;
  return std::nullopt;
}

// With the leading ':' in the option string, getopt_long returns ':' for a missing argument and
// '?' for an unknown option; any other result is not an error.
std::string OptionError(int result, int optopt, const char* argument) {
  if (result == '?' || result == ':') {
    std::string shown = argument != nullptr ? argument : "";
    // A short option inside a group ("-xq") names only itself.
    if (optopt != 0 && (shown.size() < 2 || shown[1] != '-'))
      shown = std::string("-") += static_cast<char>(optopt);
    return FilledText(kTextShellBadOption, shown);
  }
  return {};
}

// Reads the globals optopt and optind, so it must be called straight after the getopt_long call
// that returned c.
int EndOfOptions(int c, int helpText, const char* command, char** argv) {
  if (c == kHelpOption) return PrintOut(Text(helpText));
  if (c == kVersionOption) return PrintOut(ShellVersionText());
  return UsageError(command, OptionError(c, optopt, argv[optind - 1]));
}

SplitOptions ReadSplitOptions(int argc, char** argv) {
  SplitOptions options;
  // Starting afresh: a process may read several command lines (the tests do).
  optind = 0;
  // getopt's own messages are turned off; errors are worded through OptionError instead.
  opterr = 0;
  int found = 0;  // how many ways of sizing were given
  // Repeating one way ("-b 1M -b 2M") counts once and the last value wins; mixing ways ("-b 1M -n
  // 3") counts two and is refused below.
  const auto way = [&](SizeWay chosen) {
    if (options.way != chosen) ++found;
    options.way = chosen;
  };
  int c = 0;
  while ((c = getopt_long(argc, argv, ":b:n:s:p:o:r:fq", kOptions.data(), nullptr)) != -1) {
    const std::string value = optarg != nullptr ? optarg : "";
    switch (c) {
      case 'b':
        way(SizeWay::kBytes);
        if (auto size = ParseGnuSize(value)) {
          options.bytes = *size;
        } else {
          options.usageError = BadValue("--bytes", value);
        }
        break;
      case 'n':
        way(SizeWay::kNumber);
        if (auto count = ParseCount(value)) {
          options.number = *count;
        } else {
          options.usageError = BadValue("--number", value);
        }
        break;
      case 's':
        way(SizeWay::kSizes);
        if (auto sizes = ParseSizeList(value)) {
          options.sizes = *sizes;
        } else {
          options.usageError = BadValue("--sizes", value);
        }
        break;
      case 'p':
        way(SizeWay::kPreset);
        options.preset = value;
        break;
      case kFreeSpace:
        way(SizeWay::kFreeSpace);
        break;
      case 'o':
        options.outputDir = value;
        break;
      case 'r':
        // As the window's /recovery= takes it: a whole number from 0 to 100.
        if (IsWholeNumber(value) && ReadNumber(value) >= 0 &&
            ReadNumber(value) <= kMostRecoveryPieces) {
          options.recovery = static_cast<int32_t>(ReadNumber(value));
        } else {
          options.usageError = BadValue("--recovery", value);
        }
        break;
      case 'f':
        options.force = true;
        break;
      case 'q':
        options.quiet = true;
        break;
      case kCutAfter:
        options.cutAfter = ParseCutByte(value);
        if (!options.cutAfter) options.usageError = BadValue("--cut-after", value);
        break;
      case kDelete:
        options.remove = true;
        break;
      case kChecksums:
      case kNoChecksums:
        // Both options set one field, so the later of --checksums and --no-checksums wins.
        options.checksums = c == kChecksums;
        break;
      case kScript:
        options.script = value;
        break;
      case kEnding:
        options.ending = value;
        break;
      case kPause:
        if (auto mode = ParsePauseMode(value)) {
          options.pauseMode = *mode;
        } else {
          options.usageError = BadValue("--pause", value);
        }
        break;
      case kProgress:
        options.progress = true;
        break;
      case kHelpOption:
        options.help = true;
        return options;
      case kVersionOption:
        options.version = true;
        return options;
      default:
        options.usageError = OptionError(c, optopt, argv[optind - 1]);
        return options;
    }
    // The first bad value stops the reading, so later options are not checked.
    if (!options.usageError.empty()) return options;
  }
  // Checked after the loop, so a bad value in one option is reported before a conflict between
  // ways.
  if (found > 1) {
    options.usageError = Text(kTextShellOneWay);
    return options;
  }
  const int operands = argc - optind;
  // "--preset list" needs no file, so operands are neither required nor checked.
  if (options.way == SizeWay::kPreset && options.preset == "list") return options;
  if (operands < 1) {
    options.usageError = Text(kTextShellMissingOperand);
  } else if (operands > 2) {
    // argv[optind + 2] is the first operand beyond FILE and NAME.
    options.usageError = FilledText(kTextShellExtraOperand, argv[optind + 2]);
  } else {
    options.file = argv[optind];
    if (operands == 2) options.name = argv[optind + 1];
  }
  return options;
}
