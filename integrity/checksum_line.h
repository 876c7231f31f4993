#pragma once
// One line of GNU coreutils' checksum list, as "sha256sum -c" reads it: the digest, two
// blanks, the file name. A name holding '\', LF or CR is written in GNU's backslash form: the
// line starts with '\' and the name has "\\", "\n" and "\r" for them (coreutils 9.1 reads all
// three).
#include <optional>
#include <string>
#include <string_view>

// True when the name needs the backslash form.
bool NeedsChecksumEscape(std::string_view name);
// The name with '\' doubled and LF, CR written as "\n", "\r".
std::string EscapeChecksumName(std::string_view name);
// The escaped form read back; nothing when a '\' is followed by anything else.
std::optional<std::string> UnescapeChecksumName(std::string_view escaped);

// The line for a digest (64 lower-case hex digits) and a name, without its line end.
std::string ChecksumLine(std::string_view sha256, std::string_view name);

struct ChecksumEntry {
  std::string sha256;  // lower-case (the digest, of whatever kind was asked for)
  std::string name;    // unescaped
};
// Reads one line (without its line end). The digest may be in either case; a '*' in place of
// the second blank (GNU's binary mark) is accepted as sha256sum accepts it. Nothing when the
// line is not of this form or the name is empty.
// The digest has hexDigits digits: 64 for sha256sum, 32 for md5sum.
std::optional<ChecksumEntry> ParseChecksumLine(std::string_view line, size_t hexDigits = 64);

// Lower-cased 64 hex digits; nothing when text is anything else.
std::optional<std::string> ParseSha256Hex(std::string_view text);
// Lower-cased hex digits, exactly count of them; nothing when text is anything else.
std::optional<std::string> ParseHexDigits(std::string_view text, size_t count);
