/*
 * Rebuilds the missing or damaged pieces of a named series from the recovery files beside it, for
 * the repair subcommand and for the check a join makes first. RebuildNamedSeries reads the
 * checksum list, asks AssessRecovery which pieces are bad and how many more recovery files would
 * be needed, and only then calls RepairSeries. Each early stop prints its reason. The purpose
 * decides whether an unusable list, a missing recovery set or too few recovery files is a failure
 * (repair) or lets the join go on.
 */
#include "shell/shell_recovery.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "common/numbers.h"
#include "engine/recovery_repair.h"
#include "engine/verify_outcome.h"
#include "engine/verify_series.h"
#include "naming/naming.h"
#include "naming/other_series.h"
#include "shell/interrupt.h"
#include "shell/shell_output.h"
#include "shell/shell_series.h"
#include "texts/filled_text.h"
#include "texts/help.h"

int RebuildNamedSeries(const NamedSeries& named, const std::string& ending, RebuildFor purpose) {
  const bool repair = purpose == RebuildFor::kRepair;
  const std::string names = SeriesNamesPattern(named.form, named.base, ending);
  // The checksum list says which pieces there are and confirms each rebuilt one.
  const SeriesToVerify series = SeriesToVerifyOf(named.form, named.base, ending);
  // A list that exists but cannot be used leaves no way to tell which pieces are bad, so nothing
  // is assessed.
  if (!series.unusable.empty()) {
    // A join says the same once it reads the series.
    if (!repair) return kExitDone;
    PrintFileError(names, Text(kTextNoUsableManifest) + series.unusable);
    return kExitFailed;
  }
  const SeriesRecovery found = AssessRecovery(series.pieces);
  // Assessing reads the pieces, so an interrupt during it is checked before anything is reported
  // or written.
  if (InterruptSignal() != 0) {
    PrintError(Text(kTextNotFinished));
    return InterruptExitCode();
  }
  if (!found.hasSet) {
    if (!repair) return kExitDone;
    // No recovery set was found; the error names the recovery-file pattern in the series' folder
    // with the text for a missing file.
    PrintFileError(JoinFolderAndName(FolderOfPath(named.base), "*.par2"), std::strerror(ENOENT));
    return kExitFailed;
  }
  if (found.bad.empty()) {
    if (repair) {
      PrintError(
          names + ": " +
          FilledText(kTextAllPiecesIntact, NumberText(static_cast<int64_t>(series.pieces.size()))));
    }
    return kExitDone;
  }
  if (found.moreNeeded > 0) {
    // Nothing is changed; a join goes on and names the pieces that do not match.
    PrintError(names + ": " + MoreRecoveryFilesText(found.moreNeeded));
    return repair ? kExitFailed : kExitDone;
  }
  // Reached only when the bad pieces are few enough for the recovery files found.
  const RepairResult result = RepairSeries(found, series.pieces, series.list);
  if (result.outcome == RepairOutcome::kRebuilt) {
    for (const std::string& path : result.rebuilt) PrintError(Text(kTextRebuilt) + path);
    return kExitDone;
  }
  // A completed rebuild returns above even if a signal came late; only a failed one is reported as
  // interrupted.
  if (InterruptSignal() != 0) {
    PrintError(Text(kTextNotFinished));
    return InterruptExitCode();
  }
  PrintError(Text(kTextNotRebuilt) + (result.outcome == RepairOutcome::kNotEnough
                                          ? MoreRecoveryFilesText(result.moreNeeded)
                                          : result.detail));
  return kExitFailed;
}
