/*
 * Writes and reads single lines of GNU's checksum list. ChecksumLine uses NeedsChecksumEscape and
 * EscapeChecksumName to put a name in backslash form when needed. ParseChecksumLine undoes it with
 * UnescapeChecksumName and checks the digest with ParseHexDigits, of which ParseSha256Hex is the
 * 64-digit case.
 */
#include "integrity/checksum_line.h"

namespace {
// A SHA-256 digest is 32 bytes, two hex digits each.
constexpr size_t kHexDigits = 64;
}

bool NeedsChecksumEscape(std::string_view name) {
  return name.find_first_of("\\\n\r") != std::string_view::npos;
}

std::string EscapeChecksumName(std::string_view name) {
  std::string escaped;
  escaped.reserve(name.size());
  for (const char c : name) {
    if (c == '\\') {
      escaped += "\\\\";
    } else if (c == '\n') {
      escaped += "\\n";
    } else if (c == '\r') {
      escaped += "\\r";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::optional<std::string> UnescapeChecksumName(std::string_view escaped) {
  std::string name;
  name.reserve(escaped.size());
  for (size_t i = 0; i < escaped.size(); ++i) {
    if (escaped[i] != '\\') {
      name += escaped[i];
      continue;
    }
    // A '\' as the last character, as in "a\", has nothing to pair with and fails.
    if (++i == escaped.size()) return std::nullopt;
    switch (escaped[i]) {
      case '\\':
        name += '\\';
        break;
      case 'n':
        name += '\n';
        break;
      case 'r':
        name += '\r';
        break;
      default:
        return std::nullopt;
    }
  }
  return name;
}

std::string ChecksumLine(std::string_view sha256, std::string_view name) {
  std::string line;
  // The '\' marks the whole line and stands before the digest. A name "a", LF, "b" gives '\', the
  // digest, two blanks, then the four characters a, \, n, b.
  if (NeedsChecksumEscape(name)) line += '\\';
  line += sha256;
  line += "  ";
  line += NeedsChecksumEscape(name) ? EscapeChecksumName(name) : std::string(name);
  return line;
}

std::optional<std::string> ParseSha256Hex(std::string_view text) {
  return ParseHexDigits(text, kHexDigits);
}

std::optional<std::string> ParseHexDigits(std::string_view text, size_t count) {
  // A count of zero is refused, so an empty text never passes as a digest.
  if (text.size() != count || count == 0) return std::nullopt;
  std::string hex(text);
  for (char& c : hex) {
    // Upper case is folded before the check, so "ABCDEF" yields "abcdef", and any other character
    // fails.
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
  }
  return hex;
}

std::optional<ChecksumEntry> ParseChecksumLine(std::string_view line, size_t hexDigits) {
  const bool escaped = !line.empty() && line.front() == '\\';
  if (escaped) line.remove_prefix(1);
  // The least line is the digest, a blank, a blank or '*', and one name character: 67 characters
  // for SHA-256, 35 for MD5.
  if (line.size() < hexDigits + 3) return std::nullopt;
  auto hex = ParseHexDigits(line.substr(0, hexDigits), hexDigits);
  if (!hex || line[hexDigits] != ' ' ||
      (line[hexDigits + 1] != ' ' && line[hexDigits + 1] != '*')) {
    return std::nullopt;
  }
  // The name is everything after the mark, blanks included.
  const std::string_view rawName = line.substr(hexDigits + 2);
  std::optional<std::string> name =
      escaped ? UnescapeChecksumName(rawName) : std::optional<std::string>(rawName);
  if (!name || name->empty()) return std::nullopt;
  return ChecksumEntry{std::move(*hex), std::move(*name)};
}
