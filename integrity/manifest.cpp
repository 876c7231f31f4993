#include "integrity/manifest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <optional>
#include <vector>

#include "common/numbers.h"
#include "integrity/checksum_line.h"
#include "integrity/text_file.h"
#include "naming/naming.h"

namespace {

constexpr std::string_view kPiecePrefix = "# piece ";
// Far above the manifest of any real series (about 150 bytes per piece).
constexpr int64_t kLargestManifest = int64_t{1} << 30;

// Decimal digits without a leading zero (other than "0" itself) that fit a signed 64-bit
// number.
std::optional<int64_t> ParseCount(std::string_view text) {
  if (text.size() > 1 && text.front() == '0') return std::nullopt;
  return ReadDigits(text);
}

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
  if (!size || !name || !IsBareName(*name)) return false;
  manifest.sha256 = *hex;
  manifest.bigFileName = *name;
  manifest.bigFileBytes = *size;
  return true;
}

// "# piece <n> <size>" with n from 1.
bool ParsePieceLine(std::string_view line, int64_t& number, int64_t& size) {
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
  const auto n = ParseCount(std::string_view(name).substr(stem.size() + ending.size()));
  return n && *n >= 1 ? *n : 0;
}

struct ChecksumAt {
  ChecksumEntry entry;
  int64_t line = 0;
};

ManifestReading Fault(ManifestError error, int64_t line = 0) {
  ManifestReading reading;
  reading.error = error;
  reading.line = line;
  return reading;
}

}  // namespace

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

ManifestReading ParseManifest(std::string_view text, std::string_view ending) {
  enum class Expect { kWholeFile, kPieces, kChecksums } expect = Expect::kWholeFile;
  Manifest manifest;
  std::map<int64_t, int64_t> sizes;  // from the "# piece" lines
  std::vector<ChecksumAt> checksums;
  TextLines lines(text);
  std::string_view line;
  while (lines.Next(line)) {
    const int64_t lineNumber = lines.Number();
    if (IsBlank(line)) continue;

    if (expect == Expect::kWholeFile) {
      if (!ParseWholeFileLine(line, manifest))
        return Fault(ManifestError::kWholeFileLine, lineNumber);
      expect = Expect::kPieces;
    } else if (line.substr(0, kPiecePrefix.size()) == kPiecePrefix) {
      if (expect != Expect::kPieces) return Fault(ManifestError::kUnexpectedLine, lineNumber);
      int64_t number = 0;
      int64_t size = 0;
      if (!ParsePieceLine(line, number, size)) return Fault(ManifestError::kPieceLine, lineNumber);
      if (!sizes.emplace(number, size).second) {
        return Fault(ManifestError::kDuplicatePiece, lineNumber);
      }
    } else if (line.front() == '#') {
      return Fault(ManifestError::kUnexpectedLine, lineNumber);
    } else {
      auto entry = ParseChecksumLine(line);
      if (!entry || !IsBareName(entry->name))
        return Fault(ManifestError::kChecksumLine, lineNumber);
      checksums.push_back({std::move(*entry), lineNumber});
      expect = Expect::kChecksums;
    }
  }
  if (expect == Expect::kWholeFile) return Fault(ManifestError::kEmpty);

  std::string seriesStem;
  for (auto& [entry, line] : checksums) {
    std::string stem;
    int64_t number = PieceNumberOfName(entry.name, ending, stem);
    if (number == 0 && checksums.size() == 1) number = 1;  // a lone piece, renamed
    if (number == 0 || (!seriesStem.empty() && stem != seriesStem)) {
      return Fault(ManifestError::kPieceName, line);
    }
    seriesStem = stem;
    const auto found = sizes.find(number);
    if (found == sizes.end()) return Fault(ManifestError::kPiecesDiffer, line);
    ManifestPiece piece{found->second, std::move(entry.sha256), std::move(entry.name)};
    if (!manifest.pieces.emplace(number, std::move(piece)).second) {
      return Fault(ManifestError::kDuplicatePiece, line);
    }
  }
  // Both sets equal and numbered 1..N without a gap.
  if (manifest.pieces.empty() || manifest.pieces.size() != sizes.size() ||
      manifest.pieces.rbegin()->first != manifest.PieceCount()) {
    return Fault(ManifestError::kPiecesDiffer);
  }
  int64_t total = 0;
  for (const auto& [number, piece] : manifest.pieces) {
    if (piece.size > std::numeric_limits<int64_t>::max() - total) {
      return Fault(ManifestError::kSizesDiffer);
    }
    total += piece.size;
  }
  if (total != manifest.bigFileBytes) return Fault(ManifestError::kSizesDiffer);

  ManifestReading reading;
  reading.manifest = std::move(manifest);
  return reading;
}

namespace {

// Writes the whole text to a new file and flushes it to the medium; 0 or the error number.
int WriteNewFile(const std::string& path, std::string_view text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  int error = 0;
  size_t done = 0;
  while (error == 0 && done < text.size()) {
    const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) error = wrote < 0 ? errno : ENOSPC;
    if (wrote > 0) done += static_cast<size_t>(wrote);
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

int WriteManifestFile(const std::string& path, std::string_view text,
                      const std::string& bigFilePath) {
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0) {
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
  int error = WriteNewFile(temporary, text);
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return error;
  }
  // The rename should outlive a crash too.
  const int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return 0;
}

ManifestReading ReadManifestFile(const std::string& path, std::string_view ending) {
  std::string text;
  switch (ReadTextFile(path, kLargestManifest, text)) {
    case TextFileResult::kUnreadable:
      return Fault(ManifestError::kUnreadable);
    case TextFileResult::kTooLarge:
      return Fault(ManifestError::kTooLarge);
    case TextFileResult::kRead:
      break;
  }
  return ParseManifest(text, ending);
}
