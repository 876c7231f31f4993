#include "batch/self_unit_writer.h"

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

}  // namespace

SelfUnitResult WriteSelfUnitFile(const std::string& path, const SelfUnitRequest& request) {
  const SelfUnitText text = BuildSelfUnitText(request, FileNamePart(path));
  if (text.refusedName) return {SelfUnitOutcome::kNameRefused, *text.refusedName};
  if (IsFileOfTheSeries(path, request)) return {SelfUnitOutcome::kCannotCreate, {}};

  platform::File file = platform::File::CreateReplacing(path);
  if (!file.IsOpen()) return {SelfUnitOutcome::kCannotCreate, {}};
  // A failed write shows in the size check below, which is the one test of the file.
  file.Write(text.bytes.data(), static_cast<int64_t>(text.bytes.size()));
  file.Close();

  if (platform::FileSize(path) != text.countedBytes) return {SelfUnitOutcome::kSizeMismatch, {}};
  return {SelfUnitOutcome::kCreated, {}};
}
