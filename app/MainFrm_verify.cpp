// The verify command: checks every selected series against the checksum list beside its
// pieces, reading them but writing nothing.
#include <QAction>
#include <QToolButton>

#include "app/MainFrm.h"
#include "app/status_panels.h"
#include "common/globals.h"
#include "common/numbers.h"
#include "engine/verify_outcome.h"
#include "engine/verify_series.h"
#include "integrity/manifest.h"
#include "naming/manifest_name.h"
#include "naming/naming.h"
#include "texts/help.h"

void TMain::VerifySmallFilesClick() {
  if (SelectedFiles.empty()) return;
  bool failed = false;

  for (const std::string& firstPiece : SelectedFiles) {
    const std::string base = SeriesBase(firstPiece, AddedFileType);
    SmallFileNames->setText(QString::fromUtf8(base + AddedFileType + "*"));
    SavedCursor = BeginBusy(Text(kTextVerifying));

    const std::string listPath = ManifestPath(base, AddedFileType);
    const ManifestReading reading = ReadManifestFile(listPath, AddedFileType);
    if (reading.error != ManifestError::kNone) {
      // Without a usable list nothing says what the pieces should be: no check is a pass.
      ShowVerification(DescribeUnusableManifest(
          reading.line > 0 ? listPath + ":" + NumberText(reading.line) : listPath));
      failed = true;
      continue;
    }

    // The list, not the files on disk, says how many pieces there are: a gap is a finding.
    const int64_t count = reading.manifest.PieceCount();
    std::vector<std::string> pieces;
    for (int64_t n = 1; n <= count; ++n) pieces.push_back(PieceName(base, AddedFileType, n));

    StopBtn->setEnabled(true);
    LockForTransfer();
    const SeriesCheck check = VerifySeries(pieces, reading.manifest, *this);
    UnlockAfterTransfer();
    StopBtn->setEnabled(false);
    // A press that came after the check's last look at it must not stop the next command.
    StopRequested = false;

    ShowVerification(DescribeVerification(check, count));
    if (check.stopped || !check.findings.empty()) failed = true;
    // Stop means the whole command, not only the series being read.
    if (check.stopped) break;
  }
  RunResult = failed ? 1 : 0;
}

void TMain::ShowVerification(const OutcomeReport& report) {
  if (report.showBox) prompts_.MessageBox(report.text, report.caption, Buttons::Ok, report.icon);
  EndBusy(report.status, SavedCursor);
}
