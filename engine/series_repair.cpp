#include "engine/series_repair.h"

#include <algorithm>
#include <cstring>

#include "engine/verify_outcome.h"
#include "recovery/rebuild.h"

namespace {

// Whether the list confirms each of these pieces on its own.
bool ListChecksEach(const JoinList& list, const std::vector<int64_t>& pieces) {
  return std::all_of(pieces.begin(), pieces.end(), [&](int64_t n) {
    const auto listed = list.pieces.find(n);
    return listed != list.pieces.end() && !listed->second.digest.empty();
  });
}

}  // namespace

SeriesRepair RepairAsVerified(const SeriesToVerify& series, const std::string& wholePath,
                              TransferWindow& window) {
  SeriesRepair run;
  run.check = VerifySeries(series.pieces, series.list, wholePath, window);
  run.stopped = run.check.stopped;
  if (run.stopped || run.check.findings.empty()) return run;

  run.recovery = FindRecoverySet(series.pieces);
  if (run.recovery.hasSet) {
    AssessFoundSet(run.recovery, series.pieces, ProgressInWindow(window));
    run.stopped = run.recovery.stopped;
    if (run.stopped) return run;
  }
  run.verdict = JudgeRebuild(run.check.findings, run.recovery, series.pieces, series.list);
  // Verify is silent when no set is there at all; a repair says where it looked.
  if (!run.recovery.hasSet && run.recovery.refusal == SetRefusal::kNoFiles) {
    run.verdict.reason = SetRefusalText(SetRefusal::kNoFiles, run.recovery.folder);
  }
  if (!run.verdict.MendsAll(run.check.findings)) return run;

  // Rebuilt beside the pieces under temporary names, each checked against the list where it
  // lists the piece; nothing is in place yet.
  run.tried = true;
  StandInFiles rebuilt;
  RepairResult aside = RebuildAside(run.recovery, series.pieces, series.list, run.recovery.folder,
                                    ProgressInWindow(window), run.verdict.pieces);
  rebuilt.Take(aside.standIns);
  if (aside.outcome != RepairOutcome::kRebuilt) {
    run.stopped = aside.stopped;
    run.repair = std::move(aside);
    return run;
  }
  if (!ListChecksEach(series.list, run.verdict.pieces)) {
    // The whole file's sum is the only word the list has on them.
    std::vector<std::string> standIn = series.pieces;
    for (const auto& [n, path] : rebuilt.Files()) standIn[static_cast<size_t>(n) - 1] = path;
    const SeriesCheck again = VerifySeries(standIn, series.list, wholePath, window);
    if (again.stopped || !again.findings.empty()) {
      run.stopped = again.stopped;
      run.repair.outcome = RepairOutcome::kFailed;
      run.repair.stopped = again.stopped;
      if (!again.stopped) {
        const PieceFinding& wrong = again.findings.front();
        run.repair.detail = FindingText({wrong.kind, wrong.path});
      }
      return run;
    }
  }
  std::vector<RebuiltFile> files;
  for (const auto& [n, path] : rebuilt.Files()) {
    files.push_back({series.pieces[static_cast<size_t>(n) - 1], path});
  }
  const int error = PlaceRebuiltFiles(files);
  if (error != 0) {
    run.repair.outcome = RepairOutcome::kFailed;
    run.repair.detail = std::strerror(error);
    return run;
  }
  // In place: nothing is left to discard.
  rebuilt.Take({});
  run.repair.outcome = RepairOutcome::kRebuilt;
  run.repair.rebuilt = aside.rebuilt;
  return run;
}
