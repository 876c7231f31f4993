// The join command: restores every selected series into the big files' folder.
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <filesystem>

#include "app/MainFrm.h"
#include "common/globals.h"
#include "common/numbers.h"
#include "engine/convert.h"
#include "engine/join_rebuild.h"
#include "engine/medium.h"
#include "engine/other_tools_list.h"
#include "engine/recovery_repair.h"
#include "naming/manifest_name.h"
#include "naming/naming.h"
#include "naming/other_series.h"
#include "planning/output_names.h"
#include "planning/series_discovery.h"
#include "platform/files.h"
#include "texts/filled_text.h"
#include "texts/help.h"

namespace {

// A checksum list beside the series gives the series' count itself, and the join names the
// first missing piece against it. A list name taken in any form counts: the join refuses a
// list it cannot read.
bool SeriesHasList(const SeriesForm& form, const std::string& base, const std::string& ending,
                   const std::string& target, int32_t piecesOnDisk) {
  if (form.kind != SeriesKind::kSlivver) {
    const OtherToolsList found = FindOtherToolsList(form, base, target, piecesOnDisk);
    return found.list.has_value() || !found.unusable.empty();
  }
  std::error_code error;
  return std::filesystem::exists(
      std::filesystem::symlink_status(ManifestPath(base, ending), error));
}

}  // namespace

bool TMain::RestoreUpToGap(const std::string& base, const SeriesForm& form, bool& upToGap) {
  upToGap = false;
  // One medium at a time, the user gave the count: nothing on disk tells of a gap.
  if (PausesBeforePieces(PauseMode, PiecesOnRemovable)) return true;
  const int64_t missing = int64_t{convert_.PieceCount} + 1;
  const int64_t next = PieceOnDiskAbove(form, base, AddedFileType, missing);
  if (next == 0) return true;  // the series simply ends
  if (SeriesHasList(form, base, AddedFileType, convert_.BigFilePath, convert_.PieceCount)) {
    return true;
  }
  const std::string text =
      FilledText(kTextGapInSeries, PieceNameIn(form, base, AddedFileType, missing),
                 PieceNameIn(form, base, AddedFileType, next)) +
      "\n" + Text(kTextRestoreBeforeGap);
  // A run nobody watches is answered No: it restores nothing rather than a shortened file.
  upToGap = true;
  return prompts_.MessageBox(text, Text(kTextSlivver), Buttons::YesNo, Icon::Question) ==
         Answer::Yes;
}

void TMain::DoJoinClick() {
  if (SelectedFiles.empty()) return;
  SavedCursor = BeginBusy(Text(kTextRestoring));
  const bool listEnabled = SmallerSizesLB->isEnabled();
  SmallerSizesLB->setEnabled(true);
  bool failed = false;
  // Two series of one name would otherwise be restored into one file, the second over the
  // first, and the pieces of both could then be deleted.
  OutputNames outputs;
  // The bad pieces a join stops at are those the recovery files could not rebuild: the message
  // that ends it says so too.
  const auto sayTooFew = [this](const JoinRebuildResult& rebuild) {
    if (rebuild.outcome != JoinRebuild::kTooFew) return;
    SetStatus(1, StatusText(1).toStdString() + " " +
                     FilledText(kTextMoreRecoveryFilesNeeded, NumberText(rebuild.moreNeeded)));
  };

  for (size_t i = 0; i < SelectedFiles.size(); ++i) {
    convert_.CurrentPiecePath = SelectedFiles[i];
    const SeriesForm form = SelectedForm(i);
    const std::string base = BaseOfFirstPiece(form, convert_.CurrentPiecePath, AddedFileType);
    convert_.PieceBasePath = base;
    if (ReportNoSeriesForm(convert_.CurrentPiecePath, form)) {
      RunResult = 1;
      SmallerSizesLB->setEnabled(listEnabled);
      return;
    }
    // Where ListSeries puts the restored file: pieces rebuilt off a disc go beside it.
    const std::string target = JoinFolderAndName(
        SplitPath, FileNamePart(i > 0 ? TargetOfBase(form, base) : convert_.BigFilePath));
    // Gone, with whatever the join left of them, at the end of this series. A lost first
    // piece is rebuilt too; ListSeries says when it stays missing.
    StandInFiles standIns;
    JoinRebuildResult rebuild;
    if (!RebuildPiecesFirst(form, base, target, standIns, rebuild)) {
      EndBusy(Text(kTextAbnormalTermination), SavedCursor);
      failed = true;
      RunResult = 1;
      continue;
    }
    // The first series goes where the user placed it; the others take their pieces' name.
    if (i > 0) convert_.BigFilePath = TargetOfBase(form, base);
    JoinPath = platform::WorkingDirectory();
    // The number of pieces given when the first series was chosen serves every series.
    if (!ListSeries(base, form, false, false, standIns.Files())) {
      sayTooFew(rebuild);
      RunResult = 1;
      SmallerSizesLB->setEnabled(listEnabled);
      return;
    }

    ShowPieceCount();
    BigFileName->setText(QString::fromUtf8(convert_.BigFilePath));
    ShowBigFileSize(static_cast<int>(SizeUnit));

    // A file restored up to a gap is not the big file: the pieces stay for another try.
    bool upToGap = false;
    if (!RestoreUpToGap(base, form, upToGap)) {
      EndBusy(Text(kTextAbnormalTermination), SavedCursor);
      failed = true;
      RunResult = 1;
      continue;
    }
    // Appending adds every series to one file on purpose.
    if (!Range.AppendOn) {
      if (const auto earlier = ClaimOutputPath(outputs, convert_.BigFilePath, SelectedFiles[i])) {
        RefuseSameOutput(SelectedFiles[i], *earlier);
        failed = true;
        continue;
      }
    }

    bool resume = false;
    bool unproven = false;
    if (!ContinueRestore(base, form, resume, unproven)) {
      EndBusy(Text(kTextAbnormalTermination), SavedCursor);
      failed = true;
      RunResult = 1;
      continue;
    }

    SavedCursor = BeginBusy(Text(kTextRestoring));
    StopBtn->setEnabled(true);
    LockForTransfer();
    const int32_t result = convert_.Join({.ramPercent = MaxRamPercent,
                                          .filePercent = MaxFilePercent,
                                          .ending = AddedFileType,
                                          .pauseMode = PauseMode,
                                          .removeSmall = RemoveSmallFiles && !upToGap,
                                          .range = Range,
                                          .form = form,
                                          .resume = resume,
                                          .resumeUnproven = unproven,
                                          .standIns = standIns.Files(),
                                          .mayConsume = rebuild.MayConsume()});
    UnlockAfterTransfer();
    StopBtn->setEnabled(false);
    // A press that came after the transfer's last look at it must not stop the next series.
    StopRequested = false;
    SmallerSizesLB->setEnabled(listEnabled);

    const int restored = convert_.JoinVerified ? kTextRestoredVerified : kTextFilesRestored;
    ReportOutcome(result, restored, kTextCouldNotReadPiece);
    const std::string shared = SharingNote(convert_.Sharing, false);
    if (result == kDone && !shared.empty()) SetStatus(1, Text(restored) + " " + shared);
    // Where the restore so far waits, to be continued.
    if (result != kDone && !convert_.RestoreKept.empty()) {
      SetStatus(1, Text(kTextAbnormalTermination) + " " +
                       FilledText(kTextRestoreKept, convert_.RestoreKept));
    }
    if (result != kDone) sayTooFew(rebuild);
    // A calling program must learn of any failed series, not only of the last one.
    if (result != kDone) failed = true;
    RunResult = failed ? 1 : 0;

    // The restored file is now the big file on display, and what an extraction works on.
    convert_.BigFileBytes = Convert::FileSize(convert_.BigFilePath);
    Range.SplitOffset = 0;
    Range.SplitLength = convert_.BigFileBytes;
    SplitLimit = convert_.BigFileBytes;
    ShowBigFileSize(static_cast<int>(SizeUnit));
  }

  EnableGroups(kJoinGroups, false);
}
