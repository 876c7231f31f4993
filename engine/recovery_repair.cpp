#include "engine/recovery_repair.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/convert.h"
#include "engine/transfer_window.h"
#include "integrity/digest.h"
#include "naming/naming.h"
#include "platform/files.h"
#include "recovery/par2_reader.h"

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The set that describes piece 1, else any piece, by its bare name.
const Par2Set* SetOfPieces(const Par2Scan& scan, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    for (const Par2Set& set : scan.sets) {
      if (set.Complete() && set.FileNamed(name) != nullptr) return &set;
    }
  }
  return nullptr;
}

}  // namespace

SeriesRecovery FindRecoverySet(const std::vector<std::string>& piecePaths) {
  SeriesRecovery found;
  if (piecePaths.empty()) return found;
  found.folder = FolderOf(piecePaths.front());
  std::vector<std::string> names;
  names.reserve(piecePaths.size());
  for (const std::string& path : piecePaths) names.push_back(FileNamePart(path));
  const Par2Scan scan = ScanPar2Files(Par2FilesIn(found.folder));
  const Par2Set* set = SetOfPieces(scan, names);
  if (set == nullptr) return found;
  found.hasSet = true;
  found.set = *set;
  return found;
}

void AssessFoundSet(SeriesRecovery& found, const std::vector<std::string>& piecePaths,
                    const RecoveryProgress& progress) {
  found.bad.clear();
  found.moreNeeded = 0;
  found.stopped = false;
  if (!found.hasSet) return;
  found.assessment = AssessSet(found.set, found.folder, progress);
  if (found.assessment.stopped) {
    // Half a reading judges nothing.
    found.stopped = true;
    return;
  }
  for (const AssessedFile& file : found.assessment.files) {
    if (file.state == FileState::kGood) continue;
    for (size_t i = 0; i < piecePaths.size(); ++i) {
      if (FileNamePart(piecePaths[i]) == file.name) {
        found.bad.push_back(static_cast<int64_t>(i) + 1);
      }
    }
  }
  // The set lists its files by File ID; the pieces go by number.
  std::sort(found.bad.begin(), found.bad.end());
  found.moreNeeded = found.assessment.MoreNeeded();
}

SeriesRecovery AssessRecovery(const std::vector<std::string>& piecePaths,
                              const RecoveryProgress& progress) {
  SeriesRecovery found = FindRecoverySet(piecePaths);
  AssessFoundSet(found, piecePaths, progress);
  return found;
}

namespace {

// What a rebuild into workFolder leaves: checked files, or the reason there are none (in
// result, with nothing left behind).
std::optional<RebuildResult> RebuildChecked(const SeriesRecovery& found,
                                            const std::vector<std::string>& piecePaths,
                                            const JoinList& list, const std::string& workFolder,
                                            const RecoveryProgress& progress,
                                            RepairResult& result) {
  if (!found.hasSet) return std::nullopt;
  if (found.bad.empty()) {
    result.outcome = RepairOutcome::kNothingBad;
    return std::nullopt;
  }
  if (found.moreNeeded > 0) {
    result.outcome = RepairOutcome::kNotEnough;
    result.moreNeeded = found.moreNeeded;
    return std::nullopt;
  }
  RebuildResult rebuild =
      RebuildFiles(found.set, found.folder, found.assessment, workFolder, progress);
  if (rebuild.error != RebuildError::kNone) {
    result.outcome = rebuild.error == RebuildError::kNotEnough ? RepairOutcome::kNotEnough
                                                               : RepairOutcome::kFailed;
    result.moreNeeded = rebuild.more;
    result.stopped = rebuild.error == RebuildError::kStopped;
    if (rebuild.systemError != 0) result.detail = std::strerror(rebuild.systemError);
    return std::nullopt;
  }
  // The set goes by File ID; the pieces, and what is said of them, by number.
  const auto numberOf = [&](const RebuiltFile& file) {
    return std::find(piecePaths.begin(), piecePaths.end(), file.path) - piecePaths.begin();
  };
  std::sort(rebuild.files.begin(), rebuild.files.end(),
            [&](const RebuiltFile& a, const RebuiltFile& b) { return numberOf(a) < numberOf(b); });
  // The checksum list has the last word: a rebuilt piece it does not confirm is not used.
  for (const RebuiltFile& file : rebuild.files) {
    for (size_t i = 0; i < piecePaths.size(); ++i) {
      if (piecePaths[i] != file.path) continue;
      const auto listed = list.pieces.find(static_cast<int64_t>(i) + 1);
      if (listed == list.pieces.end()) continue;
      if (DigestOfFile(file.temporary, list.kind) != listed->second.digest) {
        DiscardRebuiltFiles(rebuild.files);
        result.outcome = RepairOutcome::kFailed;
        result.detail = file.path;
        return std::nullopt;
      }
    }
  }
  return rebuild;
}

}  // namespace

RepairResult RepairSeries(const SeriesRecovery& found, const std::vector<std::string>& piecePaths,
                          const JoinList& list, const RecoveryProgress& progress) {
  RepairResult result;
  const std::optional<RebuildResult> rebuild =
      RebuildChecked(found, piecePaths, list, found.folder, progress, result);
  if (!rebuild) return result;
  const int error = PlaceRebuiltFiles(rebuild->files);
  if (error != 0) {
    DiscardRebuiltFiles(rebuild->files);
    result.outcome = RepairOutcome::kFailed;
    result.detail = std::strerror(error);
    return result;
  }
  result.outcome = RepairOutcome::kRebuilt;
  for (const RebuiltFile& file : rebuild->files) result.rebuilt.push_back(file.path);
  return result;
}

RepairResult RebuildAside(const SeriesRecovery& found, const std::vector<std::string>& piecePaths,
                          const JoinList& list, const std::string& workFolder,
                          const RecoveryProgress& progress) {
  RepairResult result;
  const std::optional<RebuildResult> rebuild =
      RebuildChecked(found, piecePaths, list, workFolder, progress, result);
  if (!rebuild) return result;
  result.outcome = RepairOutcome::kRebuilt;
  for (const RebuiltFile& file : rebuild->files) {
    result.rebuilt.push_back(file.path);
    for (size_t i = 0; i < piecePaths.size(); ++i) {
      if (piecePaths[i] == file.path) {
        result.standIns[static_cast<int64_t>(i) + 1] = file.temporary;
      }
    }
  }
  return result;
}

void StandInFiles::Take(const std::map<int64_t, std::string>& files) {
  Discard();
  files_ = files;
}

void StandInFiles::Discard() {
  for (const auto& [number, path] : files_) platform::DeleteFile(path);
  files_.clear();
}

bool AllPiecesPresent(const std::vector<std::string>& piecePaths) {
  return std::all_of(piecePaths.begin(), piecePaths.end(),
                     [](const std::string& path) { return platform::StampOf(path).has_value(); });
}

RecoveryProgress ProgressInWindow(TransferWindow& window) {
  constexpr int kSteps = 100;
  window.SetProgressRange(0, kSteps);
  window.SetProgress(0);
  return [&window](int64_t done, int64_t total) {
    window.SetProgress(total > 0 ? static_cast<int>(std::min(done, total) * kSteps / total) : 0);
    window.PumpMessages();
    return !StopRequested;
  };
}
