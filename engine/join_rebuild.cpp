#include "engine/join_rebuild.h"

#include "common/numbers.h"
#include "engine/join_journal.h"
#include "engine/recovery_repair.h"
#include "engine/verify_series.h"
#include "platform/files.h"
#include "platform/listing.h"
#include "texts/filled_text.h"
#include "texts/help.h"

namespace {

std::string FolderPart(const std::string& path) {
  const std::string folder = platform::FolderOf(path);
  return folder.empty() ? "." : folder;
}

JoinRebuildResult Ended(JoinRebuild outcome) {
  JoinRebuildResult result;
  result.outcome = outcome;
  return result;
}

// The pieces a consuming restore of this series took in are in its file, not on disk.
bool PiecesInRestoreFile(const JoinRebuildRequest& request) {
  if (request.target.empty()) return false;
  const auto restore = FindInterruptedJoin(request.target);
  return restore && restore->journal.consuming &&
         JournalOfSeries(restore->journal, request.base, request.ending, request.form);
}

}  // namespace

bool JoinRebuildResult::JoinGoesOn() const {
  return outcome != JoinRebuild::kFailed && outcome != JoinRebuild::kStopped;
}

bool JoinRebuildResult::MayConsume() const {
  return outcome != JoinRebuild::kTooFew && outcome != JoinRebuild::kDeclined;
}

JoinRebuildResult RebuildBeforeJoin(const JoinRebuildRequest& request) {
  // The checksum list says which pieces there are and confirms each rebuilt one.
  const SeriesToVerify series = SeriesToVerifyOf(request.form, request.base, request.ending);
  if (!series.unusable.empty()) return Ended(JoinRebuild::kNothingToDo);
  SeriesRecovery found = FindRecoverySet(series.pieces);
  if (!found.hasSet || PiecesInRestoreFile(request)) return Ended(JoinRebuild::kNothingToDo);
  // Pieces on other media cannot be told from lost ones.
  if (request.pausesForMedia && !AllPiecesPresent(series.pieces)) {
    return Ended(JoinRebuild::kNeedsOneFolder);
  }
  AssessFoundSet(found, series.pieces, request.progress);
  if (found.stopped) return Ended(JoinRebuild::kStopped);
  if (found.bad.empty()) return Ended(JoinRebuild::kNothingToDo);
  if (found.moreNeeded > 0) {
    JoinRebuildResult result = Ended(JoinRebuild::kTooFew);
    result.moreNeeded = found.moreNeeded;
    return result;
  }
  if (request.agree && !request.agree()) return Ended(JoinRebuild::kDeclined);
  // A disc cannot take the rebuilt pieces: they go beside the target, read there in their
  // pieces' stead.
  const RepairResult repair =
      platform::CanWriteIn(found.folder)
          ? RepairSeries(found, series.pieces, series.list, request.progress)
          : RebuildAside(found, series.pieces, series.list, FolderPart(request.target),
                         request.progress);
  if (repair.outcome == RepairOutcome::kRebuilt) {
    JoinRebuildResult result = Ended(JoinRebuild::kRebuilt);
    result.rebuilt = repair.rebuilt;
    result.standIns = repair.standIns;
    return result;
  }
  if (repair.stopped) return Ended(JoinRebuild::kStopped);
  JoinRebuildResult result = Ended(JoinRebuild::kFailed);
  result.moreNeeded = repair.moreNeeded;
  result.why = repair.outcome == RepairOutcome::kNotEnough
                   ? FilledText(kTextMoreRecoveryFilesNeeded, NumberText(repair.moreNeeded))
                   : repair.detail;
  return result;
}
