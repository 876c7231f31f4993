/*
 * Works out which checksum list of another tool belongs to a series, and reads it. CheckListPlaces
 * builds the candidate paths, best first. FindCheckList walks them, reads each that exists through
 * ReadCheckListFile, and returns the first that applies. The reading uses a filter that holds only
 * the pieces' and the target's names, and NamesAnyOf decides whether a folder-wide list concerns
 * the series at all. The filter's keep lambda captures a local set by reference, so the filter is
 * good only inside FindCheckList.
 */
#include "integrity/check_list_finder.h"

#include <algorithm>
#include <unordered_set>

#include "integrity/text_file.h"

namespace {

// Joins without doubling a slash: "dir/" and "a" give "dir/a", as do "dir" and "a". An empty
// folder leaves the bare name, which the system takes relative to the working directory.
std::string InFolder(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

std::vector<CheckListPlace> CheckListPlaces(const std::string& folder,
                                            const std::vector<std::string>& targetNames,
                                            const std::vector<std::string>& pieceNames) {
  struct Named {
    const char* name;
    CheckListFormat format;
  };
  static constexpr Named kAfterTarget[] = {{".crc", CheckListFormat::kCrc},
                                           {".sfv", CheckListFormat::kSfv},
                                           {".sha256", CheckListFormat::kSha256},
                                           {".md5", CheckListFormat::kMd5}};
  static constexpr Named kOfFolder[] = {{"SHA256SUMS", CheckListFormat::kSha256},
                                        {"MD5SUMS", CheckListFormat::kMd5}};
  const auto isPiece = [&](const std::string& name) {
    return std::find(pieceNames.begin(), pieceNames.end(), name) != pieceNames.end();
  };
  std::vector<CheckListPlace> places;
  std::vector<std::string> seen;
  // A name that is one of the pieces' is never queued, so a piece really called "x.sfv" is not
  // read as a list. A name already queued is dropped, so two target names that give the same
  // candidate make one place.
  const auto add = [&](const std::string& name, CheckListFormat format, bool folderWide) {
    if (isPiece(name) || std::find(seen.begin(), seen.end(), name) != seen.end()) return;
    seen.push_back(name);
    places.push_back({InFolder(folder, name), format, folderWide});
  };
  for (const std::string& target : targetNames) {
    // An empty target would yield the bare names ".crc", ".sfv" and so on, which are not named
    // after anything.
    if (target.empty()) continue;
    for (const Named& after : kAfterTarget) add(target + after.name, after.format, false);
  }
  // Folder lists come after every target's own four. For example, the target "a.avi" gives
  // a.avi.crc, a.avi.sfv, a.avi.sha256, a.avi.md5, SHA256SUMS, MD5SUMS.
  for (const Named& list : kOfFolder) add(list.name, list.format, true);
  return places;
}

bool NamesAnyOf(const CheckList& list, const std::vector<std::string>& names) {
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& name) { return list.files.count(name) > 0; });
}

std::optional<FoundCheckList> FindCheckList(
    const std::string& folder, const std::vector<std::string>& targetNames,
    const std::vector<std::string>& pieceNames,
    const std::function<bool(const std::string&)>& ofSeries) {
  // Pieces and targets share one set, so keep costs one lookup per listed name.
  std::unordered_set<std::string> wanted(pieceNames.begin(), pieceNames.end());
  wanted.insert(targetNames.begin(), targetNames.end());
  ListedNameFilter filter;
  filter.keep = [&](const std::string& name) { return wanted.count(name) > 0; };
  filter.ofSeries = ofSeries;
  for (const CheckListPlace& place : CheckListPlaces(folder, targetNames, pieceNames)) {
    // A link that leads nowhere is a list that cannot be read, not a list that is not there.
    if (!NameTaken(place.path)) continue;
    // folderWide is passed as skipMalformed, so only folder lists pass over lines of unknown form.
    CheckListReading reading =
        ReadCheckListFile(place.path, place.format, place.folderWide, &filter);
    const bool unreadable =
        reading.error == CheckListError::kUnreadable || reading.error == CheckListError::kTooLarge;
    // A folder's list that cannot be read may well be the series' own: it is not passed over.
    if (place.folderWide && !unreadable && !NamesAnyOf(reading.list, pieceNames) &&
        !NamesAnyOf(reading.list, targetNames) && reading.list.otherPiece.empty()) {
      continue;
    }
    // A list named after the target is returned as soon as it exists, whatever its reading's
    // error.
    return FoundCheckList{place, std::move(reading)};
  }
  return std::nullopt;
}
