/*
 * Runs the rebuild that comes before a terminal join and turns each of its outcomes into lines on
 * standard error and an exit code. The rebuild's progress callback returns false once
 * InterruptSignal is set, so Ctrl+C stops it. A stopped rebuild leaves the switch and ends with
 * the not-finished message and the interrupt exit code.
 */
#include "shell/join_rebuild_first.h"

#include "common/numbers.h"
#include "engine/join_rebuild.h"
#include "engine/recovery_repair.h"
#include "naming/other_series.h"
#include "shell/interrupt.h"
#include "shell/shell_output.h"
#include "shell/shell_series.h"
#include "texts/filled_text.h"
#include "texts/help.h"

int RebuildBeforeShellJoin(const NamedSeries& series, const std::string& ending,
                           const std::string& target, bool pausesForMedia, StandInFiles& standIns,
                           JoinRebuildResult& rebuild) {
  // The result goes into the caller's rebuild, so the caller can read the outcome whatever exit
  // code comes back.
  rebuild =
      RebuildBeforeJoin({.form = series.form,
                         .base = series.base,
                         .ending = ending,
                         .target = target,
                         .pausesForMedia = pausesForMedia,
                         .agree = {},
                         .progress = [](int64_t, int64_t) { return InterruptSignal() == 0; }});
  const std::string names = SeriesNamesPattern(series.form, series.base, ending);
  switch (rebuild.outcome) {
    case JoinRebuild::kNothingToDo:
    case JoinRebuild::kDeclined:
      return kExitDone;
    case JoinRebuild::kNeedsOneFolder:
      // The join goes on, reading medium by medium.
      PrintError(names + ": " + Text(kTextRepairNeedsOneFolder));
      return kExitDone;
    case JoinRebuild::kTooFew:
      // Nothing is changed; the join goes on, consumes nothing, and names the pieces that do
      // not match.
      PrintError(names + ": " +
                 FilledText(kTextMoreRecoveryFilesNeeded, NumberText(rebuild.moreNeeded)));
      return kExitDone;
    case JoinRebuild::kRebuilt:
      // Rebuilt files are handed to standIns before the rebuilt paths are printed.
      standIns.Take(rebuild.standIns);
      for (const std::string& path : rebuild.rebuilt) PrintError(Text(kTextRebuilt) + path);
      return kExitDone;
    // Within the switch, only kFailed returns kExitFailed. Every other listed outcome returns
    // kExitDone, except kStopped.
    case JoinRebuild::kFailed:
      PrintError(Text(kTextNotRebuilt) + rebuild.why);
      return kExitFailed;
    case JoinRebuild::kStopped:
      break;
  }
  // Reached from kStopped, or from an outcome value that the switch does not list.
  PrintError(Text(kTextNotFinished));
  return InterruptExitCode();
}
