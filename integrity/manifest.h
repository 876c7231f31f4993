#pragma once
// The checksum manifest written beside a series' pieces (its name: naming/manifest_name.h).
// UTF-8 text with LF line ends, comments first, then GNU's checksum list, so that
// "sha256sum -c" run in the pieces' folder checks every piece:
//
//   # <sha256 of the big file>  <big file's bare name>  <big file's size>
//   # piece 1 <size>
//   # piece 2 <size>
//   <sha256 of piece 1>  <piece 1's bare name>
//   <sha256 of piece 2>  <piece 2's bare name>
//
// A name with '\', LF or CR takes GNU's backslash form (integrity/checksum_line.h); in the
// first line the '\' then stands right after "# ".
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

struct ManifestPiece {
  int64_t size = 0;
  std::string sha256;  // 64 lower-case hex digits
  std::string name;    // bare file name
};

struct Manifest {
  std::string sha256;       // of the whole big file
  std::string bigFileName;  // bare
  int64_t bigFileBytes = 0;
  std::map<int64_t, ManifestPiece> pieces;  // by piece number, 1 to the piece count
  int64_t PieceCount() const { return static_cast<int64_t>(pieces.size()); }
};

// The manifest's text. The pieces are listed in the order of their numbers.
std::string ManifestText(const Manifest& manifest);

enum class ManifestError {
  kNone,
  kEmpty,           // nothing but blank lines
  kWholeFileLine,   // the first line is not "# <sha256>  <name>  <size>"
  kPieceLine,       // a "# piece" line is not "# piece <n> <size>"
  kChecksumLine,    // a line is not "<sha256>  <name>" in GNU's form
  kUnexpectedLine,  // any other line, or a comment after the checksum lines
  kPieceName,       // a checksum line names no piece of the series (or of another series)
  kDuplicatePiece,  // a piece number given twice
  kPiecesDiffer,    // the numbers of the comments and of the checksum lines are not both 1..N
  kSizesDiffer,     // the pieces' sizes do not add up to the big file's
  kUnreadable,      // the file could not be opened or read, or is not a plain file
  kTooLarge,        // the file is larger than kLargestChecksumList
  kTooManyPieces,   // more pieces than a split makes (kMaxPieces): its line is given
};

struct ManifestReading {
  ManifestError error = ManifestError::kNone;
  int64_t line = 0;   // 1-based line of a line's fault; 0 for the others
  Manifest manifest;  // complete only when error is kNone
};

// Reads a manifest back. The pieces' numbers come from their names (stem + ending + n, one
// stem for all), so the ending must be the one the series was written with; a manifest of
// one piece may name any file, since a lone piece is renamed to the base path. Blank lines,
// CR LF line ends and upper-case digests are accepted, as sha256sum accepts them.
ManifestReading ParseManifest(std::string_view text, std::string_view ending);

// Writes the text to a temporary file beside path and renames it over path. The file and its
// folder are flushed to the medium when flush is set or when a list is replaced, whose old
// text must not give way to an unwritten one after a crash; a new list is left to the system
// like the pieces it describes. What path leads to is refused, untouched, when it is the big
// file itself (same device and inode) or not a plain file. Returns 0, or the system's error
// number (EEXIST when it is the big file, EINVAL when it is not a plain file); on failure the
// list that was under path stays.
int WriteManifestFile(const std::string& path, std::string_view text,
                      const std::string& bigFilePath, bool flush = true);

// ParseManifest on a file's lines, read in slices.
ManifestReading ReadManifestFile(const std::string& path, std::string_view ending);
