#include "engine/recovery_repair.h"

#include <algorithm>
#include <cstring>

#include "integrity/digest.h"
#include "naming/naming.h"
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

SeriesRecovery AssessRecovery(const std::vector<std::string>& piecePaths) {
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
  found.assessment = AssessSet(found.set, found.folder);
  for (const AssessedFile& file : found.assessment.files) {
    if (file.state == FileState::kGood) continue;
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i] == file.name) found.bad.push_back(static_cast<int64_t>(i) + 1);
    }
  }
  // The set lists its files by File ID; the pieces go by number.
  std::sort(found.bad.begin(), found.bad.end());
  found.moreNeeded = found.assessment.MoreNeeded();
  return found;
}

RepairResult RepairSeries(const SeriesRecovery& found, const std::vector<std::string>& piecePaths,
                          const JoinList& list) {
  RepairResult result;
  if (!found.hasSet) return result;
  if (found.bad.empty()) {
    result.outcome = RepairOutcome::kNothingBad;
    return result;
  }
  if (found.moreNeeded > 0) {
    result.outcome = RepairOutcome::kNotEnough;
    result.moreNeeded = found.moreNeeded;
    return result;
  }
  const RebuildResult rebuild =
      RebuildFiles(found.set, found.folder, found.assessment, found.folder);
  if (rebuild.error != RebuildError::kNone) {
    result.outcome = rebuild.error == RebuildError::kNotEnough ? RepairOutcome::kNotEnough
                                                               : RepairOutcome::kFailed;
    result.moreNeeded = rebuild.more;
    if (rebuild.systemError != 0) result.detail = std::strerror(rebuild.systemError);
    return result;
  }
  // The checksum list has the last word: a rebuilt piece it does not confirm is not placed.
  for (const RebuiltFile& file : rebuild.files) {
    for (size_t i = 0; i < piecePaths.size(); ++i) {
      if (piecePaths[i] != file.path) continue;
      const auto listed = list.pieces.find(static_cast<int64_t>(i) + 1);
      if (listed == list.pieces.end()) continue;
      if (DigestOfFile(file.temporary, list.kind) != listed->second.digest) {
        DiscardRebuiltFiles(rebuild.files);
        result.outcome = RepairOutcome::kFailed;
        result.detail = file.path;
        return result;
      }
    }
  }
  const int error = PlaceRebuiltFiles(rebuild.files);
  if (error != 0) {
    DiscardRebuiltFiles(rebuild.files);
    result.outcome = RepairOutcome::kFailed;
    result.detail = std::strerror(error);
    return result;
  }
  result.outcome = RepairOutcome::kRebuilt;
  for (const RebuiltFile& file : rebuild.files) result.rebuilt.push_back(file.path);
  return result;
}
