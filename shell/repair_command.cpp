// slivver repair: rebuilds a series' missing or damaged pieces from the recovery files beside
// them, without restoring the big file.
#include <getopt.h>

#include <array>
#include <optional>
#include <string>

#include "shell/commands.h"
#include "shell/shell_output.h"
#include "shell/shell_recovery.h"
#include "shell/shell_series.h"
#include "shell/shell_settings.h"
#include "shell/split_options.h"
#include "texts/filled_text.h"
#include "texts/help.h"

namespace {

const char* const kCommand = "repair";

enum LongOnly { kEnding = 256 };

const std::array<option, 4> kOptions{{
    {"ending", required_argument, nullptr, kEnding},
    {"help", no_argument, nullptr, kHelpOption},
    {"version", no_argument, nullptr, kVersionOption},
    {nullptr, 0, nullptr, 0},
}};

}  // namespace

int RunRepair(int argc, char** argv) {
  optind = 0;
  opterr = 0;
  std::optional<std::string> ending;
  int c = 0;
  while ((c = getopt_long(argc, argv, ":", kOptions.data(), nullptr)) != -1) {
    if (c != kEnding) return EndOfOptions(c, kTextShellRepairHelp, kCommand, argv);
    ending = optarg;
  }
  const int operands = argc - optind;
  if (operands < 1) return UsageError(kCommand, Text(kTextShellMissingOperand));
  if (operands > 1) {
    return UsageError(kCommand, FilledText(kTextShellExtraOperand, argv[optind + 1]));
  }
  const std::string used = ending.value_or(ReadShellSettings().ending);
  const std::optional<NamedSeries> series = SeriesOfNamedPiece(argv[optind], used);
  if (!series) return kExitFailed;
  return RebuildNamedSeries(*series, used, RebuildFor::kRepair);
}
