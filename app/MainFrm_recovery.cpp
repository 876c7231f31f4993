// Recovery files: the option's dialog, the rebuild of damaged pieces before a join, and the
// repair command that rebuilds them without joining.
#include <QProgressBar>
#include <QToolButton>

#include "app/MainFrm.h"
#include "app/dialog_runner.h"
#include "common/globals.h"
#include "common/numbers.h"
#include "dialogs/Recovery.h"
#include "engine/join_rebuild.h"
#include "engine/medium.h"
#include "engine/recovery_repair.h"
#include "engine/verify_outcome.h"
#include "engine/verify_series.h"
#include "naming/naming.h"
#include "naming/other_series.h"
#include "platform/files.h"
#include "platform/listing.h"
#include "texts/filled_text.h"
#include "texts/help.h"

namespace {

std::string NamesOf(const std::vector<std::string>& paths) {
  std::string names;
  for (const std::string& path : paths) names += (names.empty() ? "" : ", ") + FileNamePart(path);
  return names;
}

// Too few recovery files, or what failed.
std::string WhyNotRebuilt(const RepairResult& repair) {
  return repair.outcome == RepairOutcome::kNotEnough
             ? FilledText(kTextMoreRecoveryFilesNeeded, NumberText(repair.moreNeeded))
             : repair.detail;
}

}  // namespace

void TMain::RecoveryFilesClick() {
  Recovery->SetPlan(convert_.PieceCount > 0 ? convert_.PieceSizes : std::vector<int64_t>());
  dialogRunner_.Exec(*Recovery);
  // Cancel too: the dialog holds what it read from the store, which counts from now on.
  RecoveryPieces = Recovery->DialogPieces;
}

void TMain::BeginStoppableWork() {
  StopBtn->setEnabled(true);
  LockForTransfer();
}

void TMain::EndStoppableWork() {
  UnlockAfterTransfer();
  StopBtn->setEnabled(false);
  PBar->setValue(0);
  // A press that came after the work's last look at it must not stop the next command.
  StopRequested = false;
}

bool TMain::RebuildPiecesFirst(const SeriesForm& form, const std::string& base,
                               const std::string& target, StandInFiles& standIns,
                               JoinRebuildResult& rebuild) {
  BeginStoppableWork();
  rebuild = RebuildBeforeJoin({.form = form,
                               .base = base,
                               .ending = AddedFileType,
                               .target = target,
                               .pausesForMedia = PausesBeforePieces(PauseMode, PiecesOnRemovable),
                               .agree =
                                   [this] {
                                     // Nothing changes until a rebuilt piece checks out, so a
                                     // run nobody watches says yes.
                                     if (RebuildUnasked) return true;
                                     EndStoppableWork();
                                     const bool yes =
                                         prompts_.MessageBox(
                                             Text(kTextRebuildQuestion), Text(kTextRecoveryFiles),
                                             Buttons::YesNo, Icon::Question) == Answer::Yes;
                                     BeginStoppableWork();
                                     return yes;
                                   },
                               .progress = ProgressInWindow(*this)});
  EndStoppableWork();
  switch (rebuild.outcome) {
    case JoinRebuild::kNothingToDo:
    case JoinRebuild::kDeclined:
      return true;
    case JoinRebuild::kNeedsOneFolder:
      SetStatus(1, Text(kTextRepairNeedsOneFolder));
      return true;
    case JoinRebuild::kTooFew:
      // The join goes on and reports the pieces that do not match.
      SetStatus(1, FilledText(kTextMoreRecoveryFilesNeeded, NumberText(rebuild.moreNeeded)));
      return true;
    case JoinRebuild::kRebuilt:
      standIns.Take(rebuild.standIns);
      SetStatus(1, Text(kTextRebuilt) + NamesOf(rebuild.rebuilt));
      return true;
    case JoinRebuild::kFailed:
      prompts_.MessageBox(Text(kTextNotRebuilt) + rebuild.why, Text(kTextAbnormalTermination),
                          Buttons::Ok, Icon::Stop);
      return false;
    case JoinRebuild::kStopped:
      return false;
  }
  return false;
}

void TMain::RepairSmallFilesClick() {
  if (SelectedFiles.empty()) return;
  bool failed = false;

  for (size_t i = 0; i < SelectedFiles.size(); ++i) {
    SeriesForm form;
    std::string base;
    SeriesToVerify series;
    // The list tells which pieces the series has and confirms what is rebuilt.
    if (!OpenSelectedSeries(i, form, base, series)) {
      failed = true;
      continue;
    }
    const auto count = static_cast<int64_t>(series.pieces.size());
    SeriesRecovery found = FindRecoverySet(series.pieces);
    const bool hasSet = found.hasSet;
    if (hasSet && PausesBeforePieces(PauseMode, PiecesOnRemovable) &&
        !AllPiecesPresent(series.pieces)) {
      EndBusy(Text(kTextRepairNeedsOneFolder), SavedCursor);
      failed = true;
      continue;
    }

    BeginStoppableWork();
    SeriesCheck check;
    if (hasSet) {
      AssessFoundSet(found, series.pieces, ProgressInWindow(*this));
    } else {
      // Without recovery files the list alone says what is wrong, and what it would take.
      check = VerifySeries(series.pieces, series.list, TargetOfBase(form, base), *this);
    }
    EndStoppableWork();
    if (found.stopped || check.stopped) {
      ShowVerification(DescribeVerification({{}, true}, count, {}, 0));
      failed = true;
      break;
    }
    if (!hasSet) {
      const auto bad = static_cast<int64_t>(check.findings.size());
      ShowVerification(DescribeVerification(check, count, {}, bad));
      failed = failed || bad > 0;
      continue;
    }
    if (found.bad.empty()) {
      ShowVerification(DescribeVerification({}, count, {}, 0));
      continue;
    }
    if (found.moreNeeded > 0) {
      EndBusy(FilledText(kTextMoreRecoveryFilesNeeded, NumberText(found.moreNeeded)), SavedCursor);
      failed = true;
      continue;
    }
    // The user asked for the rebuild: nothing more to ask.
    BeginStoppableWork();
    const RepairResult repair =
        RepairSeries(found, series.pieces, series.list, ProgressInWindow(*this));
    EndStoppableWork();
    if (repair.outcome == RepairOutcome::kRebuilt) {
      EndBusy(Text(kTextRebuilt) + NamesOf(repair.rebuilt), SavedCursor);
      continue;
    }
    failed = true;
    if (repair.stopped) {
      ShowVerification(DescribeVerification({{}, true}, count, {}, 0));
      break;
    }
    const std::string why = WhyNotRebuilt(repair);
    prompts_.MessageBox(Text(kTextNotRebuilt) + why, Text(kTextAbnormalTermination), Buttons::Ok,
                        Icon::Stop);
    EndBusy(Text(kTextNotRebuilt) + why, SavedCursor);
  }
  RunResult = failed ? 1 : 0;
}
