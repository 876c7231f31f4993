/*
 * Finds the PAR2 set in the pieces' folder that describes a series, assesses which pieces it finds
 * bad, and rebuilds them. FindRecoverySet picks the set or records why none fits, and
 * AssessFoundSet must follow it to fill bad, moreNeeded and readiness. RepairSeries and
 * RebuildAside both go through RebuildChecked, which rebuilds only the wanted pieces and drops the
 * whole rebuild if any rebuilt piece disagrees with the checksum list. RepairSeries hands the
 * rebuilt files to PlaceRebuiltFiles, while RebuildAside leaves them in a work folder and maps
 * piece numbers to them. StandInFiles deletes such files when it is discarded or given new ones.
 */
#include "engine/recovery_repair.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/convert.h"
#include "engine/transfer_window.h"
#include "engine/verify_outcome.h"
#include "integrity/digest.h"
#include "naming/naming.h"
#include "platform/files.h"
#include "recovery/par2_reader.h"
#include "texts/help.h"

namespace {

// Only '/' counts as a separator. A bare name lies in ".", and "/a" gives "/" rather than an empty
// folder.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The set that describes piece 1, else any piece, by its bare name.
const Par2Set* SetOfPieces(const Par2Scan& scan, const std::vector<std::string>& names) {
  // Names are tried in order across all sets, so a complete set naming piece 1 wins over one that
  // names only later pieces.
  for (const std::string& name : names) {
    for (const Par2Set& set : scan.sets) {
      if (set.Complete() && set.FileNamed(name) != nullptr) return &set;
    }
  }
  return nullptr;
}

}  // namespace

SetRefusal RefusalOf(const Par2Scan& scan, const std::vector<std::string>& names, bool anyFiles) {
  // A folder with no recovery files at all gets its own refusal before the scan is looked at.
  if (!anyFiles) return SetRefusal::kNoFiles;
  // A set that names a piece but lacks packets, or packets lost to damage, may be the one.
  bool whole = scan.damaged == 0 && scan.unreadable.empty() && !scan.sets.empty();
  for (const Par2Set& set : scan.sets) {
    const bool namesPiece = std::any_of(names.begin(), names.end(), [&](const std::string& name) {
      return set.FileNamed(name) != nullptr;
    });
    // A complete set that names a piece is usable, so nothing is refused.
    if (namesPiece && set.Complete()) return SetRefusal::kNone;
    if (namesPiece || !set.Complete()) whole = false;
  }
  return whole ? SetRefusal::kNamesNone : SetRefusal::kIncomplete;
}

SeriesRecovery FindRecoverySet(const std::vector<std::string>& piecePaths) {
  SeriesRecovery found;
  if (piecePaths.empty()) return found;
  found.folder = FolderOf(piecePaths.front());
  std::vector<std::string> names;
  names.reserve(piecePaths.size());
  for (const std::string& path : piecePaths) names.push_back(FileNamePart(path));
  // Only the folder of the first piece is searched.
  const std::vector<std::string> files = Par2FilesIn(found.folder);
  const Par2Scan scan = ScanPar2Files(files);
  const Par2Set* set = SetOfPieces(scan, names);
  if (set == nullptr) {
    found.refusal = RefusalOf(scan, names, !files.empty());
    return found;
  }
  found.hasSet = true;
  found.refusal = SetRefusal::kNone;
  // The set is copied because the scan it points into ends with this function.
  found.set = *set;
  return found;
}

void AssessFoundSet(SeriesRecovery& found, const std::vector<std::string>& piecePaths,
                    const RecoveryProgress& progress) {
  // Reset first so that a repeated assessment, or a found without a set, keeps no stale results.
  found.bad.clear();
  found.moreNeeded = 0;
  found.readiness = {};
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
    // A bad file of the set that matches no piece's bare name is skipped, since only pieces are
    // counted.
    for (size_t i = 0; i < piecePaths.size(); ++i) {
      if (FileNamePart(piecePaths[i]) == file.name) {
        found.bad.push_back(static_cast<int64_t>(i) + 1);
      }
    }
  }
  // The set lists its files by File ID; the pieces go by number.
  std::sort(found.bad.begin(), found.bad.end());
  found.moreNeeded = found.assessment.MoreNeeded();
  if (found.moreNeeded == 0 && !found.assessment.AllGood()) {
    // Enough slices by their count may still leave a matrix that does not solve, or a file
    // that no longer opens: only a rebuild that would succeed is promised.
    found.readiness = CheckRebuild(found.set, found.folder, found.assessment);
    // A trial that falls short replaces moreNeeded with its own count, so a count of 0 can become
    // nonzero.
    if (found.readiness.error == RebuildError::kNotEnough) found.moreNeeded = found.readiness.more;
  }
}

SeriesRecovery AssessRecovery(const std::vector<std::string>& piecePaths,
                              const RecoveryProgress& progress) {
  SeriesRecovery found = FindRecoverySet(piecePaths);
  AssessFoundSet(found, piecePaths, progress);
  return found;
}

namespace {

// What a rebuild into workFolder leaves: checked files, or the reason there are none (in
// result, with nothing left behind). pieces: the numbers to rebuild, all found bad when empty.
std::optional<RebuildResult> RebuildChecked(const SeriesRecovery& found,
                                            const std::vector<std::string>& piecePaths,
                                            const JoinList& list, const std::string& workFolder,
                                            const RecoveryProgress& progress,
                                            const std::vector<int64_t>& pieces,
                                            RepairResult& result) {
  if (!found.hasSet) {
    // No set names a piece, the first one either.
    result.detail = found.refusal == SetRefusal::kNamesNone && !piecePaths.empty()
                        ? piecePaths.front() + ": " + Text(kTextNotDescribedBySet)
                        : SetRefusalText(found.refusal, found.folder);
    return std::nullopt;
  }
  if (found.bad.empty()) {
    result.outcome = RepairOutcome::kNothingBad;
    return std::nullopt;
  }
  if (found.moreNeeded > 0) {
    result.outcome = RepairOutcome::kNotEnough;
    result.moreNeeded = found.moreNeeded;
    result.detail = MoreRecoveryFilesText(found.moreNeeded);
    return std::nullopt;
  }
  // Only pieces are written: a file of the set beside them is no concern of the series.
  const std::vector<int64_t>& wanted = pieces.empty() ? found.bad : pieces;
  // The assessment is copied so that marking files to write leaves found unchanged.
  SetAssessment assessment = found.assessment;
  for (AssessedFile& file : assessment.files) {
    file.write = std::any_of(wanted.begin(), wanted.end(), [&](int64_t n) {
      // Numbers outside 1 to the piece count are ignored. A set file is written only when its name
      // matches a wanted piece's bare name.
      return n >= 1 && n <= static_cast<int64_t>(piecePaths.size()) &&
             FileNamePart(piecePaths[static_cast<size_t>(n) - 1]) == file.name;
    });
  }
  RebuildResult rebuild = RebuildFiles(found.set, found.folder, assessment, workFolder, progress);
  if (rebuild.error != RebuildError::kNone) {
    result.outcome = rebuild.error == RebuildError::kNotEnough ? RepairOutcome::kNotEnough
                                                               : RepairOutcome::kFailed;
    result.moreNeeded = rebuild.more;
    result.stopped = rebuild.error == RebuildError::kStopped;
    result.detail = RebuildFailureText(rebuild, found.folder);
    return std::nullopt;
  }
  // The set goes by File ID; the pieces, and what is said of them, by number.
  const auto numberOf = [&](const RebuiltFile& file) {
    // A path that is not among the pieces gives the piece count, which sorts it last.
    return std::find(piecePaths.begin(), piecePaths.end(), file.path) - piecePaths.begin();
  };
  std::sort(rebuild.files.begin(), rebuild.files.end(),
            [&](const RebuiltFile& a, const RebuiltFile& b) { return numberOf(a) < numberOf(b); });
  // The checksum list has the last word: a rebuilt piece it does not confirm is not used.
  for (const RebuiltFile& file : rebuild.files) {
    for (size_t i = 0; i < piecePaths.size(); ++i) {
      if (piecePaths[i] != file.path) continue;
      // A piece the list does not name is kept without a check.
      const auto listed = list.pieces.find(static_cast<int64_t>(i) + 1);
      if (listed == list.pieces.end()) continue;
      // The digest is taken in the list's own kind. One mismatch discards every rebuilt file, so
      // no partial rebuild is kept.
      if (DigestOfFile(file.temporary, list.kind) != listed->second.digest) {
        DiscardRebuiltFiles(rebuild.files);
        result.outcome = RepairOutcome::kFailed;
        result.detail = file.path + ": " + Text(kTextNotDescribedBySet);
        return std::nullopt;
      }
    }
  }
  return rebuild;
}

}  // namespace

RepairResult RepairSeries(const SeriesRecovery& found, const std::vector<std::string>& piecePaths,
                          const JoinList& list, const RecoveryProgress& progress,
                          const std::vector<int64_t>& pieces) {
  RepairResult result;
  const std::optional<RebuildResult> rebuild =
      RebuildChecked(found, piecePaths, list, found.folder, progress, pieces, result);
  if (!rebuild) return result;
  // If placing fails, all rebuilt files are discarded and the system's message for the error
  // becomes the detail.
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
                          const RecoveryProgress& progress, const std::vector<int64_t>& pieces) {
  RepairResult result;
  const std::optional<RebuildResult> rebuild =
      RebuildChecked(found, piecePaths, list, workFolder, progress, pieces, result);
  if (!rebuild) return result;
  result.outcome = RepairOutcome::kRebuilt;
  for (const RebuiltFile& file : rebuild->files) {
    result.rebuilt.push_back(file.path);
    for (size_t i = 0; i < piecePaths.size(); ++i) {
      if (piecePaths[i] == file.path) {
        // Keyed by piece number; the temporary files stay in the work folder for the caller.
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
  // A piece counts as present when its stamp can be read.
  return std::all_of(piecePaths.begin(), piecePaths.end(),
                     [](const std::string& path) { return platform::StampOf(path).has_value(); });
}

RecoveryProgress ProgressInWindow(TransferWindow& window) {
  constexpr int kSteps = 100;
  window.SetProgressRange(0, kSteps);
  window.SetProgress(0);
  return [&window](int64_t done, int64_t total) {
    // Progress is scaled to 0 to 100, with done capped at total; for example, 30 of 120 shows 25,
    // and a total of 0 shows 0. The callback returns false once a stop is requested, and it holds
    // the window by reference, so the window must outlive it.
    window.SetProgress(total > 0 ? static_cast<int>(std::min(done, total) * kSteps / total) : 0);
    window.PumpMessages();
    return !StopRequested;
  };
}
