#include "batch/self_unit_writer.h"

#include <sys/stat.h>

#include "batch/planned_pieces.h"
#include "batch/rejoin_script_text.h"
#include "naming/naming.h"
#include "platform/files.h"

namespace {

// Replacing the big file or a piece with the batch file would destroy what it is meant to
// restore.
bool IsFileOfTheSeries(const std::string& path, const SelfUnitRequest& request) {
  const std::optional<platform::FileId> target = platform::IdentityOf(path);
  if (!target) return false;
  for (const SelfUnitSeries& series : request.series) {
    if (platform::IdentityOf(series.bigFilePath) == target) return true;
    for (int32_t k = 1; k <= series.pieceCount; ++k) {
      if (platform::IdentityOf(PieceName(series.pieceBasePath, request.ending, k)) == target) {
        return true;
      }
    }
  }
  return false;
}

// A name ending in ".sh" asks for the rejoin script instead of the batch file.
SelfUnitText TextFor(const std::string& path, const SelfUnitRequest& request) {
  if (!IsRejoinScriptName(path)) return BuildSelfUnitText(request, FileNamePart(path));
  std::vector<PlannedSeries> planned;
  planned.reserve(request.series.size());
  for (const SelfUnitSeries& series : request.series) {
    planned.push_back(PlannedPieces(series, request.ending));
  }
  return BuildRejoinScriptText(request, planned, FileNamePart(path));
}

}  // namespace

SelfUnitResult WriteSelfUnitFile(const std::string& path, const SelfUnitRequest& request) {
  const SelfUnitText text = TextFor(path, request);
  if (text.refusedName) return {SelfUnitOutcome::kNameRefused, *text.refusedName};
  if (IsFileOfTheSeries(path, request)) return {SelfUnitOutcome::kCannotCreate, {}};

  platform::File file = platform::File::CreateReplacing(path);
  if (!file.IsOpen()) return {SelfUnitOutcome::kCannotCreate, {}};
  // A failed write shows in the size check below, which is the one test of the file.
  file.Write(text.bytes.data(), static_cast<int64_t>(text.bytes.size()));
  // Executable for everyone, as scripts are; a medium without modes (FAT) refuses, and
  // "sh SelfUnit.sh" runs it all the same.
  if (IsRejoinScriptName(path)) (void)::fchmod(file.Descriptor(), 0755);
  file.Close();

  if (platform::FileSize(path) != text.countedBytes) return {SelfUnitOutcome::kSizeMismatch, {}};
  return {SelfUnitOutcome::kCreated, {}};
}
