// slivver verify: checks series against their checksum lists without restoring them.
#include <getopt.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "common/numbers.h"
#include "engine/convert.h"
#include "engine/rebuild_verdict.h"
#include "engine/recovery_repair.h"
#include "engine/verify_outcome.h"
#include "engine/verify_series.h"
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

// Command name handed to EndOfOptions and UsageError, so their messages name this subcommand.
const char* const kCommand = "verify";

// Long-only options start at 256 so that their codes can never equal a one-byte short option
// character returned by getopt_long; kProgress follows as 257.
enum LongOnly { kEnding = 256, kProgress };

// getopt_long finds the end of the table by its final null entry, which is why the array holds six
// entries for five options.
const std::array<option, 6> kOptions{{
    {"quiet", no_argument, nullptr, 'q'},
    {"ending", required_argument, nullptr, kEnding},
    {"progress", no_argument, nullptr, kProgress},
    {"help", no_argument, nullptr, kHelpOption},
    {"version", no_argument, nullptr, kVersionOption},
    {nullptr, 0, nullptr, 0},
}};

// What the check reads of each piece: the listed size, else the size on disk.
std::vector<int64_t> SizesToRead(const SeriesToVerify& series) {
  // One size per piece, in piece order; the sum and the list are both handed to the progress
  // window.
  std::vector<int64_t> sizes;
  // Pieces are numbered from 1 in the list but indexed from 0 in series.pieces, so piece n is
  // series.pieces[n - 1].
  for (size_t n = 1; n <= series.pieces.size(); ++n) {
    // The listed size counts only when the list has an entry for the piece and that size is not
    // negative. Otherwise the size on disk is used, and a negative FileSize result counts as 0.
    // For example, with a list entry of 1000 bytes and 900 bytes on disk, 1000 is used.
    const auto listed = series.list.pieces.find(static_cast<int64_t>(n));
    sizes.push_back(listed != series.list.pieces.end() && listed->second.size >= 0
                        ? listed->second.size
                        : std::max<int64_t>(Convert::FileSize(series.pieces[n - 1]), 0));
  }
  return sizes;
}

}  // namespace

// Returns kExitDone when no piece has a finding, kExitFailed for an unusable list or any finding,
// and InterruptExitCode() when stopped. summary only decides whether the all-intact line is
// printed.
int CheckNamedSeries(const NamedSeries& named, const std::string& ending, ProgressDisplay& progress,
                     bool summary) {
  const std::string names = SeriesNamesPattern(named.form, named.base, ending);
  const SeriesToVerify series = SeriesToVerifyOf(named.form, named.base, ending);
  if (!series.unusable.empty()) {
    // Without a usable list nothing says what the pieces should be: no check is a pass.
    PrintFileError(names, Text(kTextNoUsableManifest) + series.unusable);
    return kExitFailed;
  }
  // The window wraps the shared progress display for this one series; the run must be started and
  // given the piece sizes before VerifySeries reports into it.
  TerminalWindow window(progress);
  const auto count = static_cast<int64_t>(series.pieces.size());
  const std::vector<int64_t> sizes = SizesToRead(series);
  // The total is the sum of the sizes. For example, sizes {1000, 1000, 500} start a run of 2500
  // bytes over 3 pieces.
  window.StartRun(std::accumulate(sizes.begin(), sizes.end(), int64_t{0}), count);
  window.KnowPieceSizes(sizes);
  const SeriesCheck check =
      VerifySeries(series.pieces, series.list, TargetOfBase(named.form, named.base), window);
  // The progress line is cleared before anything is printed, so that messages do not land on top
  // of it.
  progress.Clear();
  // Both the check's own stop flag and the signal are tested, since an interrupt can arrive after
  // VerifySeries has returned.
  if (check.stopped || InterruptSignal() != 0) {
    PrintError(Text(kTextNotFinished));
    return InterruptExitCode();
  }
  // Recovery files beside the pieces may rebuild what is wrong: each line says so.
  RebuildVerdict verdict;
  // Recovery files are assessed only when some piece has a finding; a series that is intact never
  // reads them.
  if (!check.findings.empty()) {
    const SeriesRecovery recovery = AssessRecovery(series.pieces, ProgressInWindow(window));
    progress.Clear();
    // The same interrupt test as after the check, because the assessment is a second long pass
    // with its own stop flag.
    if (recovery.stopped || InterruptSignal() != 0) {
      PrintError(Text(kTextNotFinished));
      return InterruptExitCode();
    }
    verdict = JudgeRebuild(check.findings, recovery, series.pieces, series.list);
  }
  // Every finding is printed with the same verdict, so each line can say whether recovery rebuilds
  // that piece.
  for (const PieceFinding& finding : check.findings) PrintError(FindingLine(finding, verdict));
  if (verdict.moreNeeded > 0) PrintError(MoreRecoveryFilesText(verdict.moreNeeded));
  if (!verdict.reason.empty()) PrintError(verdict.reason);
  // Success is reported with fputs straight to stderr, and only when summary is set.
  if (check.findings.empty()) {
    if (summary) {
      const std::string line =
          names + ": " + FilledText(kTextAllPiecesIntact, std::to_string(count)) + "\n";
      std::fputs(line.c_str(), stderr);
    }
    return kExitDone;
  }
  PrintError(names + ": " + Text(kTextPiecesDoNotMatch));
  return kExitFailed;
}

// Parses the options, then checks each operand as a piece of a series, all sharing one progress
// display.
int RunVerify(int argc, char** argv) {
  // Setting optind to 0 makes GNU getopt start over from scratch, so a second call in the same
  // process parses its own argv from the beginning.
  optind = 0;
  // opterr = 0 silences getopt's own messages. The leading ':' in ":q" makes a missing argument
  // return ':', which, like '?', reaches the default case.
  opterr = 0;
  bool quiet = false;
  bool progressAsked = false;
  std::string ending;
  bool endingGiven = false;
  int c = 0;
  while ((c = getopt_long(argc, argv, ":q", kOptions.data(), nullptr)) != -1) {
    switch (c) {
      case 'q':
        quiet = true;
        break;
      case kEnding:
        ending = optarg;
        endingGiven = true;
        break;
      case kProgress:
        progressAsked = true;
        break;
      default:
        return EndOfOptions(c, kTextShellVerifyHelp, kCommand, argv);
    }
  }
  // At least one operand is required after the options.
  if (optind >= argc) return UsageError(kCommand, Text(kTextShellMissingOperand));
  // The stored ending applies only when --ending was absent; an --ending given with an empty value
  // still counts as given.
  if (!endingGiven) ending = ReadShellSettings().ending;

  ProgressDisplay progress(ProgressWanted(quiet, progressAsked));
  int code = kExitDone;
  for (int i = optind; i < argc; ++i) {
    const std::optional<NamedSeries> series = SeriesOfNamedPiece(argv[i], ending);
    // An operand that names no series counts as a failure, and the loop goes on with the next one.
    const int result = series ? CheckNamedSeries(*series, ending, progress, true) : kExitFailed;
    // Any code other than done or failed comes from an interrupt, so the remaining operands are
    // skipped at once.
    if (result != kExitDone && result != kExitFailed) return result;  // interrupted
    // One failed series makes the overall result failed, but every other operand is still checked.
    if (result != kExitDone) code = kExitFailed;
  }
  return code;
}
