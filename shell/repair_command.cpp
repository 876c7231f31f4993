// slivver repair: rebuilds a series' missing or damaged pieces from the recovery files beside
// them, without restoring the big file.
#include <getopt.h>

#include <array>
#include <optional>
#include <string>

#include "common/numbers.h"
#include "engine/series_repair.h"
#include "engine/verify_outcome.h"
#include "naming/other_series.h"
#include "shell/commands.h"
#include "shell/interrupt.h"
#include "shell/progress_display.h"
#include "shell/shell_output.h"
#include "shell/shell_series.h"
#include "shell/shell_settings.h"
#include "shell/split_options.h"
#include "shell/terminal_window.h"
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

// Says what the repair found and did; gives the exit code.
int ReportRepair(const SeriesRepair& run, const std::string& names, int64_t count) {
  // Pieces put in place stay there, whatever came after.
  if (run.repair.outcome == RepairOutcome::kRebuilt) {
    for (const std::string& path : run.repair.rebuilt) PrintError(Text(kTextRebuilt) + path);
    return kExitDone;
  }
  if (run.stopped || InterruptSignal() != 0) {
    PrintError(Text(kTextRepairStopped));
    return InterruptExitCode();
  }
  if (run.check.findings.empty()) {
    PrintError(names + ": " + FilledText(kTextAllPiecesIntact, NumberText(count)));
    return kExitDone;
  }
  // As verify says it, with what the recovery files can do for each piece.
  for (const PieceFinding& finding : run.check.findings) {
    PrintError(FindingLine(finding, run.verdict));
  }
  if (run.verdict.moreNeeded > 0) PrintError(MoreRecoveryFilesText(run.verdict.moreNeeded));
  if (!run.verdict.reason.empty()) PrintError(run.verdict.reason);
  PrintError(run.tried ? Text(kTextNotRebuilt) + run.repair.detail
                       : names + ": " + Text(kTextPiecesDoNotMatch));
  return kExitFailed;
}

// Checks the series against its list and rebuilds what the recovery files can mend.
int RepairNamedSeries(const NamedSeries& named, const std::string& ending) {
  const std::string names = SeriesNamesPattern(named.form, named.base, ending);
  // The checksum list says which pieces there are and confirms each rebuilt one.
  const SeriesToVerify series = SeriesToVerifyOf(named.form, named.base, ending);
  if (!series.unusable.empty()) {
    PrintFileError(names, Text(kTextNoUsableManifest) + series.unusable);
    return kExitFailed;
  }
  ProgressDisplay progress(ProgressWanted(false, false));
  TerminalWindow window(progress);
  const auto count = static_cast<int64_t>(series.pieces.size());
  window.StartRun(0, count);
  const SeriesRepair run = RepairAsVerified(series, TargetOfBase(named.form, named.base), window);
  progress.Clear();
  return ReportRepair(run, names, count);
}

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
  return RepairNamedSeries(*series, used);
}
