/*
 * Parses checksum lists of three shapes into a CheckListReading: a key=value CRC file describing
 * one file, SFV lines of a name followed by eight hex digits, and coreutils-style digest lines in
 * SHA-256 or MD5. Each parser takes one line at a time from a line source and returns false at its
 * first fault, which stops the source. Parser::Add gathers the files, applies the name filter and
 * rejects a name listed twice with different digests. ReadCheckListFile feeds lines from disk and
 * replaces the reading with a file error when reading reports anything but kRead.
 */
#include "integrity/check_list.h"

#include <optional>

#include "common/numbers.h"
#include "integrity/checksum_line.h"
#include "integrity/text_file.h"

namespace {

constexpr std::string_view kBlanks = " \t";

// Strips spaces and tabs at both ends, so " a b\t" gives "a b"; an all-blank text gives an empty
// view.
std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

// Only ASCII letters are lowered; all other bytes are kept as they are.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

CheckListReading Fault(CheckListReading reading, CheckListError error, int64_t line = 0) {
  reading.error = error;
  reading.line = line;
  return reading;
}

// A name as listed, without a leading "./" (what "sha256sum ./x" writes); nothing when that
// leaves no name.
std::optional<std::string> ListedName(std::string_view name) {
  // Only one leading "./" is removed, so "././x" keeps "./x".
  if (name.substr(0, 2) == "./") name.remove_prefix(2);
  if (name.empty()) return std::nullopt;
  return std::string(name);
}

// What the parsers share: the reading, the filter, and adding a file to the list.
class Parser {
 public:
  Parser(DigestKind kind, const ListedNameFilter* filter) : filter_(filter) {
    reading_.list.kind = kind;
  }

 protected:
  bool Failed(CheckListError error, int64_t line = 0) {
    reading_ = Fault(std::move(reading_), error, line);
    return false;
  }
  // A file and its digest into the list; false, with the reading at fault, when the name was
  // listed before with another digest.
  bool Add(std::string name, const std::string& digest, int64_t size, int64_t number) {
    // The name is counted before the filter, so a list naming only filtered-out files is not empty
    // to Finished.
    ++reading_.list.named;
    if (filter_ != nullptr && filter_->keep && !filter_->keep(name)) {
      // Only the first filtered-out name that belongs to the series is kept as otherPiece.
      if (reading_.list.otherPiece.empty() && filter_->ofSeries && filter_->ofSeries(name)) {
        reading_.list.otherPiece = std::move(name);
      }
      return true;
    }
    const auto [at, added] =
        reading_.list.files.emplace(std::move(name), CheckListEntry{digest, size});
    // A repeat with the same digest is accepted and keeps the first entry's size.
    if (added || at->second.digest == digest) return true;
    return Failed(CheckListError::kConflict, number);
  }
  // A list of per-file lines that lists no file is empty.
  CheckListReading Finished() {
    if (reading_.error == CheckListError::kNone && reading_.list.named == 0) {
      return Fault(std::move(reading_), CheckListError::kEmpty);
    }
    return std::move(reading_);
  }

  CheckListReading reading_;

 private:
  const ListedNameFilter* filter_;
};

class CrcParser : public Parser {
 public:
  explicit CrcParser(const ListedNameFilter* filter) : Parser(DigestKind::kCrc32, filter) {}

  bool Take(std::string_view line, int64_t number) {
    line = Trimmed(line);
    // Blank lines and [section] headers carry nothing to check.
    if (line.empty() || (line.front() == '[' && line.back() == ']')) return true;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return Failed(CheckListError::kLine, number);
    // Keys are matched without case and with the blanks around them removed, so " CRC32 = ..."
    // counts.
    const std::string key = Lower(Trimmed(line.substr(0, equals)));
    const std::string_view value = Trimmed(line.substr(equals + 1));
    bool good = true;
    if (key == "filename") {
      const auto listed = ListedName(value);
      // A key given twice makes the line faulty, as does a name left empty by ListedName.
      good = !name_ && listed.has_value();
      if (good) name_ = listed;
    } else if (key == "size") {
      const auto bytes = ReadDigits(value);
      good = !size_ && bytes.has_value();
      if (good) size_ = bytes;
    } else if (key == "crc32") {
      // Written with 8 digits; fewer are read as the same number.
      const auto hex =
          value.size() <= 8 && !value.empty()
              ? ParseHexDigits(std::string(8 - value.size(), '0') + std::string(value), 8)
              : std::nullopt;
      // "1a2b" is read as "00001a2b". More than 8 digits, or none, give no value, so the line
      // fails.
      good = !crc_ && hex.has_value();
      if (good) crc_ = hex;
    }
    // Keys of no concern to the check (a date, a comment) are passed over.
    return good || Failed(CheckListError::kLine, number);
  }

  CheckListReading Finish() {
    if (reading_.error != CheckListError::kNone) return std::move(reading_);
    // A file with no keys at all is an empty list. A name without a CRC, or a CRC without a name,
    // is missing a key, while the size may be left out and is then -1.
    if (!name_ && !crc_ && !size_) return Fault(std::move(reading_), CheckListError::kEmpty);
    if (!name_ || !crc_) return Fault(std::move(reading_), CheckListError::kMissingKey);
    // Line number 0 is used here, and a single entry can not conflict.
    Add(*name_, *crc_, size_.value_or(-1), 0);
    return std::move(reading_);
  }

 private:
  std::optional<std::string> name_;
  std::optional<std::string> crc_;
  std::optional<int64_t> size_;
};

class SfvParser : public Parser {
 public:
  explicit SfvParser(const ListedNameFilter* filter) : Parser(DigestKind::kCrc32, filter) {}

  bool Take(std::string_view line, int64_t number) {
    // A semicolon starts a comment only in the first column.
    if (Trimmed(line).empty() || line.front() == ';') return true;
    line = line.substr(0, line.find_last_not_of(kBlanks) + 1);
    // The digest is the last blank-separated word, so names may contain blanks; the blanks before
    // the digest are trimmed off the name.
    const size_t blank = line.find_last_of(kBlanks);
    const auto hex =
        blank == std::string_view::npos ? std::nullopt : ParseHexDigits(line.substr(blank + 1), 8);
    const std::string_view name = blank == std::string_view::npos
                                      ? std::string_view()
                                      : line.substr(0, line.find_last_not_of(kBlanks, blank) + 1);
    // A line with only the digest, or with only blanks before it, has no name and fails.
    const auto listed = Trimmed(name).empty() ? std::nullopt : ListedName(name);
    if (!hex || !listed) return Failed(CheckListError::kLine, number);
    return Add(*listed, *hex, -1, number);
  }

  CheckListReading Finish() { return Finished(); }
};

class CoreutilsParser : public Parser {
 public:
  CoreutilsParser(DigestKind kind, bool skipMalformed, const ListedNameFilter* filter)
      : Parser(kind, filter), skipMalformed_(skipMalformed) {}

  bool Take(std::string_view line, int64_t number) {
    if (Trimmed(line).empty() || line.front() == '#') return true;
    // The expected digest length follows the list's kind.
    const auto entry = ParseChecksumLine(line, HexDigitsOf(reading_.list.kind));
    const auto listed = entry ? ListedName(entry->name) : std::nullopt;
    // With skipMalformed, an unparsable line is passed over and parsing goes on; otherwise the
    // line stops the list.
    if (!listed) return skipMalformed_ || Failed(CheckListError::kLine, number);
    return Add(*listed, entry->sha256, -1, number);
  }

  CheckListReading Finish() { return Finished(); }

 private:
  bool skipMalformed_;
};

template <typename Lines>
CheckListReading ParseLines(const Lines& lines, CheckListFormat format, bool skipMalformed,
                            const ListedNameFilter* filter) {
  // kSha256, kMd5 and any other value fall through to the coreutils parser below.
  switch (format) {
    case CheckListFormat::kCrc: {
      CrcParser parser(filter);
      lines([&](std::string_view line, int64_t number) { return parser.Take(line, number); });
      return parser.Finish();
    }
    case CheckListFormat::kSfv: {
      SfvParser parser(filter);
      lines([&](std::string_view line, int64_t number) { return parser.Take(line, number); });
      return parser.Finish();
    }
    case CheckListFormat::kSha256:
    case CheckListFormat::kMd5:
      break;
  }
  CoreutilsParser parser(DigestKindOf(format), skipMalformed, filter);
  lines([&](std::string_view line, int64_t number) { return parser.Take(line, number); });
  return parser.Finish();
}

// Hands the lines of a text to take until it returns false.
auto LinesOf(std::string_view text) {
  // The returned callable stops at the first line whose take returns false.
  return [text](const auto& take) {
    TextLines lines(text);
    std::string_view line;
    while (lines.Next(line)) {
      if (!take(line, lines.Number())) return;
    }
  };
}

}  // namespace

DigestKind DigestKindOf(CheckListFormat format) {
  switch (format) {
    case CheckListFormat::kCrc:
    case CheckListFormat::kSfv:
      return DigestKind::kCrc32;
    case CheckListFormat::kMd5:
      return DigestKind::kMd5;
    case CheckListFormat::kSha256:
      break;
  }
  return DigestKind::kSha256;
}

// CRC and SFV texts are parsed strictly and with no filter.
CheckListReading ParseCrcFile(std::string_view text) {
  return ParseLines(LinesOf(text), CheckListFormat::kCrc, false, nullptr);
}

CheckListReading ParseSfv(std::string_view text) {
  return ParseLines(LinesOf(text), CheckListFormat::kSfv, false, nullptr);
}

// Uses the given kind directly instead of deriving it from a format.
CheckListReading ParseCoreutilsList(std::string_view text, DigestKind kind, bool skipMalformed) {
  CoreutilsParser parser(kind, skipMalformed, nullptr);
  LinesOf(text)([&](std::string_view line, int64_t number) { return parser.Take(line, number); });
  return parser.Finish();
}

CheckListReading ReadCheckListFile(const std::string& path, CheckListFormat format,
                                   bool skipMalformed, const ListedNameFilter* filter) {
  TextFileResult result = TextFileResult::kRead;
  CheckListReading reading = ParseLines(
      [&](const auto& take) { result = ReadTextLines(path, kLargestChecksumList, take); }, format,
      skipMalformed, filter);
  // Any read result other than kRead discards what was parsed, returning only the format's kind
  // and the file error.
  if (result == TextFileResult::kRead) return reading;
  CheckListReading failed;
  failed.list.kind = DigestKindOf(format);
  return Fault(std::move(failed), result == TextFileResult::kTooLarge
                                      ? CheckListError::kTooLarge
                                      : CheckListError::kUnreadable);
}
