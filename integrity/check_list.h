#pragma once
// The checksum files other tools leave beside a series they split, read into one list:
//  - a two-pane file manager's ".crc" file: "filename=", "size=" and "crc32=" lines, in any
//    order, perhaps under a "[...]" section line, for the whole file;
//  - ".sfv": "<name> <8 hex digits>" per line, ";" starting a comment; the name may hold
//    blanks, the digest is the last field;
//  - coreutils' lists (".sha256", ".md5", SHA256SUMS, MD5SUMS) as sha256sum and md5sum write
//    them, '*' binary mark and GNU's backslash form included, '#' starting a comment.
// CR LF line ends are accepted throughout; digests may be in either case.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "integrity/digest.h"

enum class CheckListFormat { kCrc, kSfv, kSha256, kMd5 };

// The digest kind a format carries.
DigestKind DigestKindOf(CheckListFormat format);

struct CheckListEntry {
  std::string digest;  // lower-case hex
  int64_t size = -1;   // -1 when the list gives none
};

struct CheckList {
  DigestKind kind = DigestKind::kSha256;
  std::map<std::string, CheckListEntry> files;  // by the name as listed
  int64_t named = 0;                            // the file lines read, kept or not
  std::string otherPiece;  // the first name the filter's ofSeries took and keep did not
};

// Which listed names a reading keeps. A folder's list may name many files, and a list may
// claim any number of pieces: only the series' own are held, so the memory stays that of the
// series, whatever the list says.
struct ListedNameFilter {
  std::function<bool(const std::string&)> keep;      // held in the list
  std::function<bool(const std::string&)> ofSeries;  // not held; the first is noted
};

enum class CheckListError {
  kNone,
  kEmpty,       // no file listed
  kLine,        // a line of no known form, or naming nothing but "./" (its number is given)
  kConflict,    // one name listed twice with different digests (its second line is given)
  kMissingKey,  // a ".crc" file without its "filename=" or "crc32=" line
  kUnreadable,  // the file could not be opened or read, or is not a plain file
  kTooLarge,    // larger than kLargestChecksumList
};

struct CheckListReading {
  CheckListError error = CheckListError::kNone;
  int64_t line = 0;  // 1-based, for a line's fault; 0 for the others
  CheckList list;    // the files read so far; complete only when error is kNone
};

CheckListReading ParseCrcFile(std::string_view text);
CheckListReading ParseSfv(std::string_view text);
// skipMalformed: lines of no known form are passed over, as "sha256sum -c" passes over them
// (for a folder's list of many files, of which the series is only a part).
CheckListReading ParseCoreutilsList(std::string_view text, DigestKind kind,
                                    bool skipMalformed = false);
// The parser of the format on a file's lines, read in slices. With a filter, only the names
// it keeps are held.
CheckListReading ReadCheckListFile(const std::string& path, CheckListFormat format,
                                   bool skipMalformed = false,
                                   const ListedNameFilter* filter = nullptr);
