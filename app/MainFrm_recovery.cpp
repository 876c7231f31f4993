// Recovery files: the option's dialog, the rebuild of damaged pieces before a join, and the
// repair command that rebuilds them without joining.
#include <QProgressBar>
#include <QToolButton>

#include "app/MainFrm.h"
#include "app/dialog_runner.h"
#include "app/status_panels.h"
#include "common/globals.h"
#include "dialogs/Recovery.h"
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

std::string FolderPart(const std::string& path) {
  const std::string folder = platform::FolderOf(path);
  return folder.empty() ? "." : folder;
}

// Too few recovery files, or what failed.
std::string WhyNotRebuilt(const RepairResult& repair) {
  return repair.outcome == RepairOutcome::kNotEnough ? MoreRecoveryFilesText(repair.moreNeeded)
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

bool TMain::RebuildBeforeJoin(const SeriesForm& form, const std::string& base,
                              const std::string& target, StandInFiles& standIns, bool& mayConsume) {
  mayConsume = true;
  // The checksum list says which pieces there are and confirms each rebuilt one.
  const SeriesToVerify series = SeriesToVerifyOf(form, base, AddedFileType);
  if (!series.unusable.empty()) return true;
  SeriesRecovery found = FindRecoverySet(series.pieces);
  if (!found.hasSet) return true;
  // A restore that consumed pieces holds them in its file, where the set cannot read them.
  if (const auto restore = InterruptedRestoreOf(base, form);
      restore && restore->journal.consuming) {
    return true;
  }
  // Pieces on other media cannot be told from lost ones: the join reads them as it pauses.
  if (PausesBeforePieces(PauseMode, PiecesOnRemovable) && !AllPiecesPresent(series.pieces)) {
    SetStatus(1, Text(kTextRepairNeedsOneFolder));
    return true;
  }
  BeginStoppableWork();
  AssessFoundSet(found, series.pieces, ProgressInWindow(*this));
  EndStoppableWork();
  if (found.stopped) return false;
  if (found.bad.empty()) return true;
  mayConsume = false;
  if (found.moreNeeded > 0) {
    // The join goes on and reports the pieces that do not match.
    SetStatus(1, MoreRecoveryFilesText(found.moreNeeded));
    return true;
  }
  // Nothing changes until a rebuilt piece checks out, so a run nobody watches says yes.
  if (!RebuildUnasked && prompts_.MessageBox(Text(kTextRebuildQuestion), Text(kTextRecoveryFiles),
                                             Buttons::YesNo, Icon::Question) != Answer::Yes) {
    return true;
  }
  // A disc cannot take the rebuilt pieces: they go beside the target, and the join reads
  // them there.
  const bool inPlace = platform::CanWriteIn(found.folder);
  BeginStoppableWork();
  const RepairResult repair =
      inPlace ? RepairSeries(found, series.pieces, series.list, ProgressInWindow(*this))
              : RebuildAside(found, series.pieces, series.list, FolderPart(target),
                             ProgressInWindow(*this));
  EndStoppableWork();
  if (repair.outcome == RepairOutcome::kRebuilt) {
    standIns.Take(repair.standIns);
    mayConsume = true;
    SetStatus(1, Text(kTextRebuilt) + NamesOf(repair.rebuilt));
    return true;
  }
  if (repair.stopped) return false;
  const std::string why = WhyNotRebuilt(repair);
  prompts_.MessageBox(Text(kTextNotRebuilt) + why, Text(kTextAbnormalTermination), Buttons::Ok,
                      Icon::Stop);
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
