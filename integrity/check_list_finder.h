#pragma once
// Which checksum file of another tool applies to a series: one named after the target
// ("movie.avi.crc", ".sfv", ".sha256", ".md5", in that order) beside the pieces, else a
// SHA256SUMS or MD5SUMS there that names a piece or the target.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "integrity/check_list.h"

struct CheckListPlace {
  std::string path;
  CheckListFormat format = CheckListFormat::kSha256;
  // A list of the folder's files (SHA256SUMS, MD5SUMS): it applies only when it names a piece
  // or the target, and lines of no known form in it are passed over.
  bool folderWide = false;
};

// The places to look, best first: for each of the target's names the four named after it,
// then SHA256SUMS and MD5SUMS. A name that is one of the pieces' is never taken for a list.
std::vector<CheckListPlace> CheckListPlaces(const std::string& folder,
                                            const std::vector<std::string>& targetNames,
                                            const std::vector<std::string>& pieceNames);

// Whether a list names any of these files.
bool NamesAnyOf(const CheckList& list, const std::vector<std::string>& names);

struct FoundCheckList {
  CheckListPlace place;
  CheckListReading reading;
};

// The first place that holds a file (and, when folder-wide, one that names a piece or the
// target, or a name ofSeries takes), read, holding only the pieces' and the target's names;
// nothing when none applies. A list that cannot be read, a link to nowhere or a folder's list
// included, is found all the same, with its error.
std::optional<FoundCheckList> FindCheckList(
    const std::string& folder, const std::vector<std::string>& targetNames,
    const std::vector<std::string>& pieceNames,
    const std::function<bool(const std::string&)>& ofSeries = {});
