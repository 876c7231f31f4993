// Recovery files: the option's dialog, and the rebuild of damaged pieces before a join.
#include "app/MainFrm.h"
#include "app/dialog_runner.h"
#include "common/numbers.h"
#include "dialogs/Recovery.h"
#include "engine/recovery_repair.h"
#include "engine/verify_series.h"
#include "naming/naming.h"
#include "texts/filled_text.h"
#include "texts/help.h"

void TMain::RecoveryFilesClick() {
  Recovery->SetPlan(convert_.PieceCount > 0 ? convert_.PieceSizes : std::vector<int64_t>());
  dialogRunner_.Exec(*Recovery);
  // Cancel too: the dialog holds what it read from the store, which counts from now on.
  RecoveryPieces = Recovery->DialogPieces;
}

bool TMain::RebuildBeforeJoin(const SeriesForm& form, const std::string& base) {
  // The checksum list says which pieces there are and confirms each rebuilt one.
  const SeriesToVerify series = SeriesToVerifyOf(form, base, AddedFileType);
  if (!series.unusable.empty()) return true;
  const SeriesRecovery found = AssessRecovery(series.pieces);
  if (!found.hasSet || found.bad.empty()) return true;
  if (found.moreNeeded > 0) {
    // The join goes on and reports the pieces that do not match.
    SetStatus(1, FilledText(kTextMoreRecoveryFilesNeeded, NumberText(found.moreNeeded)));
    return true;
  }
  // Nothing changes until a rebuilt piece checks out, so a run nobody watches says yes.
  if (!RebuildUnasked && prompts_.MessageBox(Text(kTextRebuildQuestion), Text(kTextRecoveryFiles),
                                             Buttons::YesNo, Icon::Question) != Answer::Yes) {
    return true;
  }
  const RepairResult repair = RepairSeries(found, series.pieces, series.list);
  if (repair.outcome == RepairOutcome::kRebuilt) {
    std::string names;
    for (const std::string& path : repair.rebuilt) {
      names += (names.empty() ? "" : ", ") + FileNamePart(path);
    }
    SetStatus(1, Text(kTextRebuilt) + names);
    return true;
  }
  const std::string why =
      repair.outcome == RepairOutcome::kNotEnough
          ? FilledText(kTextMoreRecoveryFilesNeeded, NumberText(repair.moreNeeded))
          : repair.detail;
  prompts_.MessageBox(Text(kTextNotRebuilt) + why, Text(kTextAbnormalTermination), Buttons::Ok,
                      Icon::Stop);
  return false;
}
