// The verify command: checks every selected series against the checksum list beside its
// pieces, reading them but writing nothing.
#include <QAction>
#include <QToolButton>

#include "app/MainFrm.h"
#include "app/status_panels.h"
#include "common/globals.h"
#include "engine/rebuild_verdict.h"
#include "engine/recovery_repair.h"
#include "engine/verify_outcome.h"
#include "engine/verify_series.h"
#include "naming/naming.h"
#include "naming/other_series.h"
#include "texts/help.h"

void TMain::VerifySmallFilesClick() {
  if (SelectedFiles.empty()) return;
  bool failed = false;

  for (size_t i = 0; i < SelectedFiles.size(); ++i) {
    SeriesForm form;
    std::string base;
    SeriesToVerify series;
    // Without a usable list nothing says what the pieces should be: no check is a pass.
    if (!OpenSelectedSeries(i, form, base, series)) {
      failed = true;
      continue;
    }
    const int64_t count = static_cast<int64_t>(series.pieces.size());

    // Pieces an interrupted restore consumed are in its file, not missing.
    PiecesInFile consumed;
    if (const auto restore = InterruptedRestoreOf(base, form);
        restore && restore->journal.consuming) {
      consumed.file = restore->joinFile;
      for (const JournalPiece& piece : restore->journal.done)
        consumed.ends.push_back(piece.fileSize);
    }

    StopBtn->setEnabled(true);
    LockForTransfer();
    const SeriesCheck check = VerifySeries(series.pieces, series.list, TargetOfBase(form, base),
                                           *this, int64_t{1} << 20, consumed);
    UnlockAfterTransfer();
    StopBtn->setEnabled(false);
    // A press that came after the check's last look at it must not stop the next command.
    StopRequested = false;

    // Recovery files beside the pieces may rebuild what is wrong: Verify says so.
    SeriesRecovery recovery;
    if (!check.stopped && !check.findings.empty()) {
      BeginStoppableWork();
      recovery = AssessRecovery(series.pieces, ProgressInWindow(*this));
      EndStoppableWork();
    }
    const bool stopped = check.stopped || recovery.stopped;
    ShowVerification(
        DescribeVerification({check.findings, stopped}, count,
                             JudgeRebuild(check.findings, recovery, series.pieces, series.list)));
    if (stopped || !check.findings.empty()) failed = true;
    // Stop means the whole command, not only the series being read.
    if (stopped) break;
  }
  RunResult = failed ? 1 : 0;
}

bool TMain::OpenSelectedSeries(size_t i, SeriesForm& form, std::string& base,
                               SeriesToVerify& series) {
  form = SelectedForm(i);
  base = BaseOfFirstPiece(form, SelectedFiles[i], AddedFileType);
  SmallFileNames->setText(QString::fromUtf8(SeriesNamesPattern(form, base, AddedFileType)));
  SavedCursor = BeginBusy(Text(kTextVerifying));
  series = SeriesToVerifyOf(form, base, AddedFileType);
  if (series.unusable.empty()) return true;
  ShowVerification(DescribeUnusableManifest(series.unusable));
  return false;
}

void TMain::ShowVerification(const OutcomeReport& report) {
  if (report.showBox) prompts_.MessageBox(report.text, report.caption, Buttons::Ok, report.icon);
  EndBusy(report.status, SavedCursor);
}
