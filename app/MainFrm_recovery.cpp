// Recovery files: the option's dialog, the rebuild of damaged pieces before a join, and the
// repair command that rebuilds them without joining.
#include <QProgressBar>
#include <QToolButton>

#include "app/MainFrm.h"
#include "app/dialog_runner.h"
#include "app/status_panels.h"
#include "common/globals.h"
#include "dialogs/Recovery.h"
#include "engine/join_rebuild.h"
#include "engine/medium.h"
#include "engine/recovery_repair.h"
#include "engine/series_repair.h"
#include "engine/verify_outcome.h"
#include "engine/verify_series.h"
#include "naming/naming.h"
#include "naming/other_series.h"
#include "platform/files.h"
#include "platform/listing.h"
#include "texts/help.h"

namespace {

std::string NamesOf(const std::vector<std::string>& paths) {
  std::string names;
  for (const std::string& path : paths) names += (names.empty() ? "" : ", ") + FileNamePart(path);
  return names;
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
      SetStatus(1, MoreRecoveryFilesText(rebuild.moreNeeded));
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
  bool rebuilt = false;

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
    // Pieces on other media cannot be told from lost ones.
    if (PausesBeforePieces(PauseMode, PiecesOnRemovable) && !AllPiecesPresent(series.pieces)) {
      EndBusy(Text(kTextRepairNeedsOneFolder), SavedCursor);
      failed = true;
      continue;
    }

    // The user asked for the rebuild: nothing more to ask.
    BeginStoppableWork();
    const SeriesRepair run = RepairAsVerified(series, TargetOfBase(form, base), *this);
    EndStoppableWork();
    if (run.stopped) {
      ShowVerification(DescribeRepairStopped());
      failed = true;
      break;
    }
    if (run.repair.outcome == RepairOutcome::kRebuilt) {
      rebuilt = true;
      EndBusy(Text(kTextRebuilt) + NamesOf(run.repair.rebuilt), SavedCursor);
      continue;
    }
    if (run.Sound()) {
      ShowVerification(DescribeVerification({}, count));
      continue;
    }
    failed = true;
    if (!run.tried && run.verdict.undescribed.empty() && run.verdict.reason.empty() &&
        run.verdict.moreNeeded > 0) {
      // The set describes every bad piece: only more of its files are wanted.
      EndBusy(MoreRecoveryFilesText(run.verdict.moreNeeded), SavedCursor);
      continue;
    }
    if (!run.tried) {
      // As Verify says it, with what the recovery files can do for each piece.
      ShowVerification(DescribeVerification(run.check, count, run.verdict));
      continue;
    }
    const std::string why = run.repair.detail;
    prompts_.MessageBox(Text(kTextNotRebuilt) + why, Text(kTextAbnormalTermination), Buttons::Ok,
                        Icon::Stop);
    EndBusy(Text(kTextNotRebuilt) + why, SavedCursor);
  }
  // The pieces on disk are not those listed before: the window shows them as they are now.
  if (rebuilt) ListSelectedSeriesAgain();
  RunResult = failed ? 1 : 0;
}

void TMain::ListSelectedSeriesAgain() {
  // What the command said stays in the message panel.
  const std::string said = StatusBar->PanelText(1).toStdString();
  const SeriesForm form = SelectedForm(0);
  const std::string base = BaseOfFirstPiece(form, SelectedFiles.front(), AddedFileType);
  convert_.PieceBasePath = base;
  convert_.BigFilePath = TargetOfBase(form, base);
  if (ListSeries(base, form, false, true)) {
    ShowPieceCount();
    BigFileName->setText(QString::fromUtf8(convert_.BigFilePath));
    ShowBigFileSize(static_cast<int>(SizeUnit));
  }
  EndBusy(said, SavedCursor);
}
