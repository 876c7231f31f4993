#include "integrity/check_list.h"

#include <optional>

#include "common/numbers.h"
#include "integrity/checksum_line.h"
#include "integrity/text_file.h"

namespace {

// Far above any real checksum list of a series.
constexpr int64_t kLargestList = int64_t{1} << 30;

constexpr std::string_view kBlanks = " \t";

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// Calls take(line, number) for every line, without its line end; stops at the first false.
template <typename Take>
void ForEachLine(std::string_view text, Take take) {
  TextLines lines(text);
  std::string_view line;
  while (lines.Next(line)) {
    if (!take(line, lines.Number())) return;
  }
}

CheckListReading Fault(CheckListReading reading, CheckListError error, int64_t line = 0) {
  reading.error = error;
  reading.line = line;
  return reading;
}

// A name as listed, without a leading "./" (what "sha256sum ./x" writes).
std::string ListedName(std::string_view name) {
  if (name.substr(0, 2) == "./") name.remove_prefix(2);
  return std::string(name);
}

// A line's file and digest into the list; false, with the reading at fault, when the name was
// listed before with another digest.
bool AddLine(CheckListReading& reading, std::string_view name, const std::string& digest,
             int64_t number) {
  const auto [at, added] = reading.list.files.emplace(ListedName(name), CheckListEntry{digest});
  if (added || at->second.digest == digest) return true;
  reading = Fault(std::move(reading), CheckListError::kConflict, number);
  return false;
}

// A list of per-file lines that lists no file is empty.
CheckListReading Finished(CheckListReading reading) {
  if (reading.error == CheckListError::kNone && reading.list.files.empty()) {
    return Fault(std::move(reading), CheckListError::kEmpty);
  }
  return reading;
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

CheckListReading ParseCrcFile(std::string_view text) {
  CheckListReading reading;
  reading.list.kind = DigestKind::kCrc32;
  std::optional<std::string> name;
  std::optional<std::string> crc;
  std::optional<int64_t> size;
  ForEachLine(text, [&](std::string_view line, int64_t number) {
    line = Trimmed(line);
    if (line.empty() || (line.front() == '[' && line.back() == ']')) return true;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      reading = Fault(std::move(reading), CheckListError::kLine, number);
      return false;
    }
    const std::string key = Lower(Trimmed(line.substr(0, equals)));
    const std::string_view value = Trimmed(line.substr(equals + 1));
    bool good = true;
    if (key == "filename") {
      good = !name && !value.empty();
      if (good) name = ListedName(value);
    } else if (key == "size") {
      const auto bytes = ReadDigits(value);
      good = !size && bytes.has_value();
      if (good) size = bytes;
    } else if (key == "crc32") {
      // Written with 8 digits; fewer are read as the same number.
      const auto hex =
          value.size() <= 8 && !value.empty()
              ? ParseHexDigits(std::string(8 - value.size(), '0') + std::string(value), 8)
              : std::nullopt;
      good = !crc && hex.has_value();
      if (good) crc = hex;
    }
    // Keys of no concern to the check (a date, a comment) are passed over.
    if (!good) reading = Fault(std::move(reading), CheckListError::kLine, number);
    return good;
  });
  if (reading.error != CheckListError::kNone) return reading;
  if (!name && !crc && !size) return Fault(std::move(reading), CheckListError::kEmpty);
  if (!name || !crc) return Fault(std::move(reading), CheckListError::kMissingKey);
  reading.list.files[*name] = {*crc, size.value_or(-1)};
  return reading;
}

CheckListReading ParseSfv(std::string_view text) {
  CheckListReading reading;
  reading.list.kind = DigestKind::kCrc32;
  ForEachLine(text, [&](std::string_view line, int64_t number) {
    if (Trimmed(line).empty() || line.front() == ';') return true;
    line = line.substr(0, line.find_last_not_of(kBlanks) + 1);
    const size_t blank = line.find_last_of(kBlanks);
    const auto hex =
        blank == std::string_view::npos ? std::nullopt : ParseHexDigits(line.substr(blank + 1), 8);
    const std::string_view name = blank == std::string_view::npos
                                      ? std::string_view()
                                      : line.substr(0, line.find_last_not_of(kBlanks, blank) + 1);
    if (!hex || Trimmed(name).empty()) {
      reading = Fault(std::move(reading), CheckListError::kLine, number);
      return false;
    }
    return AddLine(reading, name, *hex, number);
  });
  return Finished(std::move(reading));
}

CheckListReading ParseCoreutilsList(std::string_view text, DigestKind kind, bool skipMalformed) {
  CheckListReading reading;
  reading.list.kind = kind;
  ForEachLine(text, [&](std::string_view line, int64_t number) {
    if (Trimmed(line).empty() || line.front() == '#') return true;
    const auto entry = ParseChecksumLine(line, HexDigitsOf(kind));
    if (!entry) {
      if (skipMalformed) return true;
      reading = Fault(std::move(reading), CheckListError::kLine, number);
      return false;
    }
    return AddLine(reading, entry->name, entry->sha256, number);
  });
  return Finished(std::move(reading));
}

CheckListReading ReadCheckListFile(const std::string& path, CheckListFormat format,
                                   bool skipMalformed) {
  std::string text;
  CheckListReading reading;
  reading.list.kind = DigestKindOf(format);
  switch (ReadTextFile(path, kLargestList, text)) {
    case TextFileResult::kUnreadable:
      return Fault(std::move(reading), CheckListError::kUnreadable);
    case TextFileResult::kTooLarge:
      return Fault(std::move(reading), CheckListError::kTooLarge);
    case TextFileResult::kRead:
      break;
  }
  switch (format) {
    case CheckListFormat::kCrc:
      return ParseCrcFile(text);
    case CheckListFormat::kSfv:
      return ParseSfv(text);
    case CheckListFormat::kSha256:
    case CheckListFormat::kMd5:
      break;
  }
  return ParseCoreutilsList(text, DigestKindOf(format), skipMalformed);
}
