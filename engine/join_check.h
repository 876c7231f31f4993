#pragma once
// What a join checks against its series' checksum list (Slivver's manifest, or the checksum
// file another tool left beside its pieces): the hashes of the bytes as they pass, and what
// was found wrong.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "integrity/background_hasher.h"
#include "integrity/check_list.h"
#include "integrity/digest.h"
#include "integrity/manifest.h"

enum class CheckKind { kNone, kWrongContent, kWrongSize, kMissing, kManifestUnusable };

struct CheckFinding {
  CheckKind kind = CheckKind::kNone;
  std::string path;  // the piece, the restored file or the manifest
};

// The line that names the finding in the outcome message, in the current language; empty
// when nothing was found.
std::string FindingText(const CheckFinding& finding);

// Where a list that can not be used is, for the outcome: its path, with ":line" for a faulty
// line (0: none), and the reason on a line of its own when it is too large or claims more
// pieces than a series has.
std::string UnusableListText(const std::string& path, int64_t line, bool tooLarge,
                             bool tooManyPieces = false);

struct ListedFile {
  std::string digest;  // lower-case hex
  int64_t size = -1;   // -1 when the list gives none
};

// A checksum list by piece number.
struct JoinList {
  DigestKind kind = DigestKind::kSha256;
  std::map<int64_t, ListedFile> pieces;  // the pieces it lists, perhaps not all
  std::optional<ListedFile> whole;       // the whole file, when it lists it
  // Slivver's manifest lists every piece of its series: a file beyond its count is none.
  bool countsSeries = false;
  // A path in the series' form that the list names beyond the pieces it is read for: a piece
  // that is not there.
  std::string otherPiece;
  // The highest piece number listed, 0 when none.
  int64_t Count() const { return pieces.empty() ? 0 : pieces.rbegin()->first; }
};

// The same for Slivver's manifest.
std::string UnusableManifestText(const std::string& path, const ManifestReading& reading);

JoinList JoinListOf(const Manifest& manifest);
// Another tool's list: pieceNames[j - 1] is piece j's bare name, wholeNames the names the
// whole file may be listed under. Files of other names are no concern of the join.
JoinList JoinListOf(const CheckList& list, const std::vector<std::string>& pieceNames,
                    const std::vector<std::string>& wholeNames);

// Hashes each piece and all pieces together as their bytes pass through the buffer, each on
// a worker thread of its own while the slice is written; in the caller's thread when no
// thread can start.
class StreamHashes {
 public:
  // Drops everything hashed so far and hashes with this kind from now on.
  void Start(DigestKind kind = DigestKind::kSha256);
  // The bytes stay untouched until Wait returns.
  void Submit(const unsigned char* data, size_t size);
  void Wait();
  // Empty when libcrypto failed: no hash, rather than a wrong one.
  std::string FinishPiece();
  std::string FinishWhole();

 private:
  std::unique_ptr<BackgroundHasher> piece_;
  std::unique_ptr<BackgroundHasher> whole_;
  Digest pieceHere_;
  Digest wholeHere_;
  bool threads_ = false;
};
