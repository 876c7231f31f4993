// The split command, the outcome report that split and join share, and the Stop button.
#include <QAction>
#include <QKeyEvent>
#include <QListWidget>
#include <QToolButton>

#include "app/MainFrm.h"
#include "app/status_panels.h"
#include "common/globals.h"
#include "engine/convert.h"
#include "engine/outcome.h"
#include "naming/naming.h"
#include "planning/output_names.h"
#include "planning/series_discovery.h"
#include "platform/media.h"
#include "texts/filled_text.h"
#include "texts/help.h"

void TMain::ReportOutcome(int32_t code, int successText, int pieceText) {
  const Convert::TakenIn& taken = convert_.PiecesTakenIn;
  const OutcomeReport report = DescribeOutcome(
      code, successText, pieceText, FindingText(convert_.LastCheckFinding()),
      TakenInText(taken.stillThere, taken.inFile, taken.count, convert_.RestoreKept));
  // Which file and the system's reason, where a person looks next: the box's details and the
  // message panel's tooltip.
  const std::string detail = report.showBox ? convert_.LastFailureDetail() : std::string();
  if (report.showBox) {
    prompts_.DetailedMessageBox(report.text, report.caption, Buttons::Ok, report.icon, detail);
  }
  EndBusy(report.status, SavedCursor);
  StatusBar->SetPanelDetail(1, QString::fromUtf8(detail));
  ShowPieceCount();
}

void TMain::RefuseSameOutput(const std::string& source, const std::string& earlier) {
  prompts_.MessageBox(FilledText(kTextSameOutputName, source, earlier),
                      Text(kTextAbnormalTermination), Buttons::Ok, Icon::Stop);
  EndBusy(Text(kTextAbnormalTermination), SavedCursor);
  RunResult = 1;
}

void TMain::StopBtnClick() {
  StopRequested = true;
  if (!Transferring()) return;
  // The transfer asks at the end of its slice; the click is seen to be taken at once.
  stopping_ = true;
  StatusBar->SetPanelText(1, QString::fromUtf8(Text(kTextStopping)));
  StatusBar->repaint();
}

void TMain::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && Transferring()) {
    StopBtnClick();
    event->accept();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

bool TMain::ReportStalePiece() {
  // Right after the last new piece, a join without a checksum list would take it in; further
  // up, it would be met as a gap. Either way the user should know of it.
  const int64_t stale =
      PieceOnDiskAbove(SeriesForm{}, convert_.PieceBasePath, AddedFileType, convert_.PieceCount);
  if (stale == 0) return false;
  prompts_.MessageBox(
      FilledText(kTextStalePieceKept, PieceName(convert_.PieceBasePath, AddedFileType, stale)),
      Text(kTextSlivver), Buttons::Ok, Icon::Exclamation);
  return true;
}

void TMain::DoSplitClick() {
  SplitBases.clear();
  SplitCounts.clear();
  SplitPieceSizes.clear();
  SplitRecoveryIndexes.clear();
  SplitLeftNoSeries.clear();
  if (SelectedFiles.empty()) return;
  bool failed = false;
  // A big file kept because it changed during its split, or a piece of an earlier split left
  // beside the new ones: the pieces are sound, but a calling program must not take the run
  // for a complete one.
  bool bigFileKept = false;
  bool recoveryMissing = false;
  bool stalePieceLeft = false;
  int32_t result = kDone;
  // Two big files of one name would otherwise write the same pieces, the second over the
  // first's, and both could then be deleted.
  OutputNames outputs;

  for (size_t i = 0; i < SelectedFiles.size(); ++i) {
    convert_.BigFilePath = SelectedFiles[i];
    // An active extraction applies to the first file only; the others are split whole.
    if (!(Range.ExtractOn && i == 0)) {
      convert_.BigFileBytes = SelectedFileSizes[i];
      Range.SplitOffset = 0;
    }
    if (convert_.BigFileBytes == -1) {
      ReportMissingFile(convert_.BigFilePath);
      // A calling program must not take the unfinished command for a success.
      RunResult = 1;
      return;
    }
    Range.SplitLength = convert_.BigFileBytes;
    SplitLimit = convert_.BigFileBytes;

    // The first file was planned when it was chosen (or since); each later one is planned
    // now.
    if (i > 0) PrepareBigFile();
    if (planRefused_) {
      // The plan has told why; a refused plan would only make thousands of empty pieces and
      // empty an existing piece on the way.
      failed = true;
      result = kDone;
      RunResult = 1;
      EnableGroups(kSplitAndPieceEditGroups, false);
      SplitBases.push_back(convert_.PieceBasePath);
      SplitCounts.push_back(0);
      SplitPieceSizes.emplace_back();
      SplitRecoveryIndexes.emplace_back();
      SplitLeftNoSeries.push_back(false);
      continue;
    }
    if (const auto earlier =
            ClaimOutputPath(outputs, convert_.PieceBasePath, convert_.BigFilePath)) {
      RefuseSameOutput(convert_.BigFilePath, *earlier);
      failed = true;
      result = kDone;
      EnableGroups(kSplitAndPieceEditGroups, false);
      SplitBases.push_back(convert_.PieceBasePath);
      SplitCounts.push_back(0);
      SplitPieceSizes.emplace_back();
      SplitRecoveryIndexes.emplace_back();
      SplitLeftNoSeries.push_back(true);
      continue;
    }

    SavedCursor = BeginBusy(Text(kTextSplitting));
    const bool listEnabled = SmallerSizesLB->isEnabled();
    SmallerSizesLB->setEnabled(true);
    StopBtn->setEnabled(true);
    LockForTransfer();

    result = convert_.Split({.ramPercent = MaxRamPercent,
                             .filePercent = MaxFilePercent,
                             .ending = AddedFileType,
                             .pauseMode = PauseMode,
                             .freeSpace = UseFreeSpace,
                             .removeSmall = RemoveSmallFiles,
                             .removeBig = RemoveBigFile,
                             .erase = EraseFloppyDisks,
                             .cutOn = CutEnabled,
                             .cutCode = CutAscii,
                             .writeChecksums = WriteChecksumFiles,
                             .recoveryPieces = RecoveryPieces,
                             .range = Range});

    if (result == kSinglePiece) {
      ReportOutcome(kDone, kTextFilesSplit, kTextCouldNotCreatePiece);
      SetStatus(1, Text(kTextNoNeedToSplit));
    } else {
      ReportOutcome(result, kTextFilesSplit, kTextCouldNotCreatePiece);
      if (result != kDone) failed = true;
      // Recovery files asked for and not written: less than was asked is no success.
      if (result == kDone && (!convert_.RecoveryNote.empty() || convert_.RecoveryNotWritten)) {
        recoveryMissing = true;
      }
      const std::string shared = SharingNote(convert_.Sharing, true);
      if (result == kDone && (!shared.empty() || !convert_.RecoveryNote.empty() ||
                              !convert_.ManifestCopyKept.empty())) {
        std::string status = Text(kTextFilesSplit);
        if (!shared.empty()) status += " " + shared;
        if (!convert_.RecoveryNote.empty()) status += " " + convert_.RecoveryNote;
        if (!convert_.ManifestCopyKept.empty()) {
          status += " " + Text(kTextChecksumCopyKept) + convert_.ManifestCopyKept;
        }
        SetStatus(1, status);
      }
    }

    UnlockAfterTransfer();
    StopBtn->setEnabled(false);
    // A press that came after the transfer's last look at it must not stop the next file.
    StopRequested = false;
    SmallerSizesLB->setEnabled(listEnabled);
    if (convert_.BigFileKept) bigFileKept = true;
    if (result == kDone && ReportStalePiece()) stalePieceLeft = true;
    RunResult = failed || bigFileKept || stalePieceLeft || recoveryMissing ? 1 : 0;
    EnableGroups(kSplitAndPieceEditGroups, false);
    SplitBases.push_back(convert_.PieceBasePath);
    SplitCounts.push_back(convert_.PieceCount);
    SplitPieceSizes.push_back(PieceSizesOfSplit());
    SplitRecoveryIndexes.push_back(result == kDone ? convert_.WrittenRecoveryIndex(AddedFileType)
                                                   : "");
    SplitLeftNoSeries.push_back(result == kSinglePiece);
  }

  if (failed || result == kSinglePiece) return;
  EnableSelfUnitCommands(true);
  // Pieces on a removable medium usually travel: the batch file should go with them.
  if (platform::IsRemovable(SplitBases.back())) {
    const Answer answer =
        prompts_.MessageBox(Text(kTextCreateSelfUnitingFile) + "?", Text(kTextForLaterUse),
                            Buttons::YesNo, Icon::Question);
    if (answer == Answer::Yes) CreateUnslivverFileClick();
  }
}
