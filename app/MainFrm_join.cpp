// The join command: restores every selected series into the big files' folder.
#include <QLabel>
#include <QListWidget>
#include <QToolButton>

#include "app/MainFrm.h"
#include "common/globals.h"
#include "engine/convert.h"
#include "naming/naming.h"
#include "naming/other_series.h"
#include "platform/files.h"
#include "texts/help.h"

void TMain::DoJoinClick() {
  if (SelectedFiles.empty()) return;
  SavedCursor = BeginBusy(Text(kTextRestoring));
  const bool listEnabled = SmallerSizesLB->isEnabled();
  SmallerSizesLB->setEnabled(true);
  bool failed = false;

  for (size_t i = 0; i < SelectedFiles.size(); ++i) {
    convert_.CurrentPiecePath = SelectedFiles[i];
    const SeriesForm form = SelectedForm(i);
    const std::string base = BaseOfFirstPiece(form, convert_.CurrentPiecePath, AddedFileType);
    convert_.PieceBasePath = base;
    const bool noForm = ReportNoSeriesForm(convert_.CurrentPiecePath, form);
    if (noForm || Convert::FileSize(convert_.CurrentPiecePath) == -1) {
      if (!noForm) ReportMissingFile(convert_.CurrentPiecePath);
      RunResult = 1;
      SmallerSizesLB->setEnabled(listEnabled);
      return;
    }
    // The first series goes where the user placed it; the others take their pieces' name.
    if (i > 0) convert_.BigFilePath = TargetOfBase(form, base);
    JoinPath = platform::WorkingDirectory();
    // The number of pieces given when the first series was chosen serves every series.
    if (!ListSeries(base, form, false)) {
      RunResult = 1;
      SmallerSizesLB->setEnabled(listEnabled);
      return;
    }

    ShowPieceCount();
    BigFileName->setText(QString::fromUtf8(convert_.BigFilePath));
    ShowBigFileSize(static_cast<int>(SizeUnit));

    SavedCursor = BeginBusy(Text(kTextRestoring));
    StopBtn->setEnabled(true);
    LockForTransfer();
    const int32_t result = convert_.Join({.ramPercent = MaxRamPercent,
                                          .filePercent = MaxFilePercent,
                                          .ending = AddedFileType,
                                          .pauseMode = PauseMode,
                                          .removeSmall = RemoveSmallFiles,
                                          .range = Range,
                                          .form = form});
    UnlockAfterTransfer();
    StopBtn->setEnabled(false);
    // A press that came after the transfer's last look at it must not stop the next series.
    StopRequested = false;
    SmallerSizesLB->setEnabled(listEnabled);

    ReportOutcome(result, convert_.JoinVerified ? kTextRestoredVerified : kTextFilesRestored,
                  kTextCouldNotReadPiece);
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
