/*
 * Writes and reads the manifest kept beside a series' pieces. ManifestText renders a Manifest.
 * ManifestParser takes lines one at a time in a fixed order (the whole-file line, the piece lines,
 * then the checksum lines), records the first fault and stops there. In Finish it matches checksum
 * lines to piece sizes by the numbers in their names and checks the total. ParseManifest feeds the
 * parser from memory and ReadManifestFile from a file. WriteManifestFile replaces a list by
 * writing a temporary file and renaming it over the list.
 */
#include "integrity/manifest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <optional>
#include <vector>

#include "common/numbers.h"
#include "common/series_limit.h"
#include "integrity/checksum_line.h"
#include "integrity/text_file.h"
#include "naming/naming.h"

namespace {

constexpr std::string_view kPiecePrefix = "# piece ";

// Decimal digits without a leading zero (other than "0" itself) that fit a signed 64-bit
// number.
std::optional<int64_t> ParseCount(std::string_view text) {
  // "0" passes but "07" does not, so each count has a single spelling.
  if (text.size() > 1 && text.front() == '0') return std::nullopt;
  return ReadDigits(text);
}

// A bare name holds no slash and no NUL, so it names an entry of the pieces' folder itself.
bool IsBareName(std::string_view name) {
  return !name.empty() && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

std::string EscapedIfNeeded(std::string_view name) {
  return NeedsChecksumEscape(name) ? EscapeChecksumName(name) : std::string(name);
}

// "# <sha256>  <name>  <size>", with GNU's '\' mark right after "# ".
bool ParseWholeFileLine(std::string_view line, Manifest& manifest) {
  if (line.substr(0, 2) != "# ") return false;
  line.remove_prefix(2);
  const bool escaped = !line.empty() && line.front() == '\\';
  if (escaped) line.remove_prefix(1);
  // The digest and its two blanks take 66 characters; anything shorter cannot hold them.
  if (line.size() < 66) return false;
  const auto hex = ParseSha256Hex(line.substr(0, 64));
  if (!hex || line.substr(64, 2) != "  ") return false;
  const std::string_view rest = line.substr(66);
  // The size has no blanks, so the last double blank ends the name, whatever the name holds.
  const size_t split = rest.rfind("  ");
  if (split == std::string_view::npos) return false;
  const auto size = ParseCount(rest.substr(split + 2));
  const std::string_view rawName = rest.substr(0, split);
  const auto name = escaped ? UnescapeChecksumName(rawName) : std::optional<std::string>(rawName);
  // The bare-name rule applies to the unescaped name, so an escaped slash cannot slip through.
  if (!size || !name || !IsBareName(*name)) return false;
  manifest.sha256 = *hex;
  manifest.bigFileName = *name;
  manifest.bigFileBytes = *size;
  return true;
}

// "# piece <n> <size>" with n from 1.
bool ParsePieceLine(std::string_view line, int64_t& number, int64_t& size) {
  // The caller has already matched the prefix. For example, "# piece 3 100" gives number 3 and
  // size 100.
  line.remove_prefix(kPiecePrefix.size());
  const size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return false;
  const auto n = ParseCount(line.substr(0, blank));
  const auto bytes = ParseCount(line.substr(blank + 1));
  if (!n || *n < 1 || !bytes) return false;
  number = *n;
  size = *bytes;
  return true;
}

// The piece number of a name stem + ending + n; 0 when the name is not of that form.
int64_t PieceNumberOfName(const std::string& name, std::string_view ending, std::string& stem) {
  stem = SeriesBase(name, ending);
  if (stem.empty()) return 0;
  // The number is the text after stem and ending. A tail of "0" or "01" gives 0, as does a name
  // without the form, where stem is empty.
  const auto n = ParseCount(std::string_view(name).substr(stem.size() + ending.size()));
  return n && *n >= 1 ? *n : 0;
}

struct ChecksumAt {
  ChecksumEntry entry;
  int64_t line = 0;
};

// The reading it returns carries an empty manifest.
ManifestReading Fault(ManifestError error, int64_t line = 0) {
  ManifestReading reading;
  reading.error = error;
  reading.line = line;
  return reading;
}

}  // namespace

// The whole-file line comes first, then all piece lines, then all checksum lines. This is the
// order Take demands, so the pieces are walked twice.
std::string ManifestText(const Manifest& manifest) {
  std::string text = "# ";
  if (NeedsChecksumEscape(manifest.bigFileName)) text += '\\';
  text += manifest.sha256 + "  " + EscapedIfNeeded(manifest.bigFileName) + "  " +
          std::to_string(manifest.bigFileBytes) + "\n";
  for (const auto& [number, piece] : manifest.pieces) {
    text += std::string(kPiecePrefix) + std::to_string(number) + " " + std::to_string(piece.size) +
            "\n";
  }
  for (const auto& [number, piece] : manifest.pieces) {
    text += ChecksumLine(piece.sha256, piece.name) + "\n";
  }
  return text;
}

namespace {

// Reads a manifest line by line, so a file is never held whole.
class ManifestParser {
 public:
  explicit ManifestParser(std::string_view ending) : ending_(ending) {}

  // Returns false at the first fault after storing it in fault_. ParseManifest's loop stops there,
  // and Finish reports that fault.
  bool Take(std::string_view line, int64_t lineNumber) {
    // Lines of only blanks and tabs are skipped anywhere, though their numbers still count for
    // faults.
    if (IsBlank(line)) return true;
    // The first line that is not blank must be the whole-file line.
    if (expect_ == Expect::kWholeFile) {
      if (!ParseWholeFileLine(line, manifest_))
        return Failed(ManifestError::kWholeFileLine, lineNumber);
      expect_ = Expect::kPieces;
    } else if (line.substr(0, kPiecePrefix.size()) == kPiecePrefix) {
      // Piece lines may follow only the whole-file line or one another; after a checksum line,
      // expect_ is kChecksums.
      if (expect_ != Expect::kPieces) return Failed(ManifestError::kUnexpectedLine, lineNumber);
      int64_t number = 0;
      int64_t size = 0;
      if (!ParsePieceLine(line, number, size)) return Failed(ManifestError::kPieceLine, lineNumber);
      // Refused at once, before a line more is read or held.
      if (number > kMaxPieces) return Failed(ManifestError::kTooManyPieces, lineNumber);
      // A number given twice is refused here, before Finish.
      if (!sizes_.emplace(number, size).second) {
        return Failed(ManifestError::kDuplicatePiece, lineNumber);
      }
    } else if (line.front() == '#') {
      return Failed(ManifestError::kUnexpectedLine, lineNumber);
    } else {
      auto entry = ParseChecksumLine(line);
      if (!entry || !IsBareName(entry->name))
        return Failed(ManifestError::kChecksumLine, lineNumber);
      // Caps the checksum lines held, as the piece-number check caps the size lines.
      if (checksums_.size() >= static_cast<size_t>(kMaxPieces)) {
        return Failed(ManifestError::kTooManyPieces, lineNumber);
      }
      checksums_.push_back({std::move(*entry), lineNumber});
      expect_ = Expect::kChecksums;
    }
    return true;
  }

  ManifestReading Finish() {
    if (fault_.error != ManifestError::kNone) return fault_;
    if (expect_ == Expect::kWholeFile) return Fault(ManifestError::kEmpty);

    std::string seriesStem;
    for (auto& [entry, line] : checksums_) {
      std::string stem;
      int64_t number = PieceNumberOfName(entry.name, ending_, stem);
      // One checksum line whose name has no number still counts as piece 1.
      if (number == 0 && checksums_.size() == 1) number = 1;  // a lone piece, renamed
      // The first named piece sets the stem, and every later one must share it.
      if (number == 0 || (!seriesStem.empty() && stem != seriesStem)) {
        return Fault(ManifestError::kPieceName, line);
      }
      seriesStem = stem;
      const auto found = sizes_.find(number);
      // Each checksum line needs a piece line of the same number for its size.
      if (found == sizes_.end()) return Fault(ManifestError::kPiecesDiffer, line);
      ManifestPiece piece{found->second, std::move(entry.sha256), std::move(entry.name)};
      if (!manifest_.pieces.emplace(number, std::move(piece)).second) {
        return Fault(ManifestError::kDuplicatePiece, line);
      }
    }
    // Both sets equal and numbered 1..N without a gap.
    if (manifest_.pieces.empty() || manifest_.pieces.size() != sizes_.size() ||
        manifest_.pieces.rbegin()->first != manifest_.PieceCount()) {
      return Fault(ManifestError::kPiecesDiffer);
    }
    int64_t total = 0;
    for (const auto& [number, piece] : manifest_.pieces) {
      // Checked before adding, so the sum cannot overflow.
      if (piece.size > std::numeric_limits<int64_t>::max() - total) {
        return Fault(ManifestError::kSizesDiffer);
      }
      total += piece.size;
    }
    if (total != manifest_.bigFileBytes) return Fault(ManifestError::kSizesDiffer);

    ManifestReading reading;
    reading.manifest = std::move(manifest_);
    return reading;
  }

 private:
  bool Failed(ManifestError error, int64_t line) {
    fault_ = Fault(error, line);
    return false;
  }

  // expect_ only moves forward.
  enum class Expect { kWholeFile, kPieces, kChecksums } expect_ = Expect::kWholeFile;
  // Both callers pass their own ending parameter, which outlives the parser.
  std::string_view ending_;
  Manifest manifest_;
  std::map<int64_t, int64_t> sizes_;  // from the "# piece" lines
  std::vector<ChecksumAt> checksums_;
  ManifestReading fault_;
};

}  // namespace

ManifestReading ParseManifest(std::string_view text, std::string_view ending) {
  ManifestParser parser(ending);
  TextLines lines(text);
  std::string_view line;
  while (lines.Next(line) && parser.Take(line, lines.Number())) {
  }
  return parser.Finish();
}

namespace {

// Writes the whole text to a new file, flushed to the medium if asked; 0 or the error number.
int WriteNewFile(const std::string& path, std::string_view text, bool flush) {
  // O_EXCL with O_NOFOLLOW fails when anything, a link included, already has the name. The mode is
  // cut by the umask.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  int error = 0;
  size_t done = 0;
  while (error == 0 && done < text.size()) {
    const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as ENOSPC, so the loop cannot spin.
    if (wrote <= 0) error = wrote < 0 ? errno : ENOSPC;
    if (wrote > 0) done += static_cast<size_t>(wrote);
  }
  if (error == 0 && flush && ::fsync(fd) != 0) error = errno;
  // A close error is reported only when nothing failed before it.
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  // "a" gives ".", "/a" gives "/", and "d/a" gives "d".
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

int WriteManifestFile(const std::string& path, std::string_view text,
                      const std::string& bigFilePath, bool flush) {
  struct stat existing {};
  // stat follows links, so a link leading to the big file is caught by its device and inode.
  if (::stat(path.c_str(), &existing) == 0) {
    // An existing list is being replaced, so the flush is forced.
    flush = true;
    struct stat big {};
    if (!S_ISREG(existing.st_mode)) return EINVAL;
    if (::stat(bigFilePath.c_str(), &big) == 0 && big.st_dev == existing.st_dev &&
        big.st_ino == existing.st_ino) {
      return EEXIST;
    }
  } else if (errno != ENOENT) {
    return errno;
  }
  // Written whole under a name of its own and only then renamed over the list's name, so a
  // run killed half way leaves the list that was there, never a shorter one.
  const std::string temporary = path + ".tmp." + std::to_string(::getpid());
  ::unlink(temporary.c_str());
  int error = WriteNewFile(temporary, text, flush);
  // The rename swaps the whole file in at once, so the old list stays until it succeeds.
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return error;
  }
  // The rename should outlive a crash too.
  if (!flush) return 0;
  // Syncing the folder makes the rename durable. A failure to open or sync the folder is ignored,
  // since the list is already in place.
  const int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return 0;
}

ManifestReading ReadManifestFile(const std::string& path, std::string_view ending) {
  ManifestParser parser(ending);
  // A fault Take meets stays in the parser and is reported by Finish. Open, read and size faults
  // are reported instead of it.
  switch (ReadTextLines(path, kLargestChecksumList, [&](std::string_view line, int64_t number) {
    return parser.Take(line, number);
  })) {
    case TextFileResult::kUnreadable:
      return Fault(ManifestError::kUnreadable);
    case TextFileResult::kTooLarge:
      return Fault(ManifestError::kTooLarge);
    case TextFileResult::kRead:
      break;
  }
  return parser.Finish();
}
