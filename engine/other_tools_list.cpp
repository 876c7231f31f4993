#include "engine/other_tools_list.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "common/numbers.h"
#include "integrity/check_list_finder.h"
#include "naming/naming.h"
#include "naming/other_series.h"
#include "platform/listing.h"

OtherToolsList FindOtherToolsList(const SeriesForm& form, const std::string& pieceBasePath,
                                  const std::string& placedTarget, int64_t piecesOnDisk) {
  // The names of the pieces on disk, and of as many after them as a list could name.
  std::vector<std::string> pieceNames;
  const int64_t room = std::max<int64_t>(piecesOnDisk, 0) + 4096;
  for (int64_t j = 1; j <= room; ++j) {
    const std::string path = PieceNameIn(form, pieceBasePath, "", j);
    if (path.empty()) break;
    pieceNames.push_back(FileNamePart(path));
  }
  std::vector<std::string> wholeNames{FileNamePart(TargetOfBase(form, pieceBasePath))};
  const std::string placed = FileNamePart(placedTarget);
  if (!placed.empty() && placed != wholeNames.front()) wholeNames.push_back(placed);

  OtherToolsList result;
  const std::string baseName = FileNamePart(pieceBasePath);
  std::optional<FoundCheckList> found =
      FindCheckList(platform::FolderOf(pieceBasePath), wholeNames, pieceNames,
                    [&](const std::string& name) { return IsNameOfForm(form, baseName, name); });
  if (!found) return result;
  const CheckListReading& reading = found->reading;
  const std::string& path = found->place.path;
  if (reading.error != CheckListError::kNone) {
    result.unusable =
        UnusableListText(path, reading.line, reading.error == CheckListError::kTooLarge);
    return result;
  }
  JoinList list = JoinListOf(reading.list, pieceNames, wholeNames);
  // A piece named beyond those the series can be checked by is one that is not there.
  if (!reading.list.otherPiece.empty()) {
    list.otherPiece = JoinFolderAndName(platform::FolderOf(pieceBasePath), reading.list.otherPiece);
  }
  // Named after the file but about other files: it protects nothing of this series.
  if (list.pieces.empty() && !list.whole && list.otherPiece.empty()) {
    result.unusable = path;
    return result;
  }
  result.list = std::move(list);
  return result;
}

std::string OtherToolsListNames(const SeriesForm& form, const std::string& pieceBasePath) {
  return TargetOfBase(form, pieceBasePath) + ".{crc,sfv,sha256,md5}";
}
