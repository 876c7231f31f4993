/*
 * Reads registry export text into a RegDocument and writes values in regedit's form.
 * ParseRegDocument splits the text into lines, checks the signature, then files each line as a
 * blank or comment, a key header opening a section, or a value whose data ParseData decodes. Every
 * entry keeps its lines as written and FormatRegDocument emits them again, so untouched content
 * comes back unchanged. FormatRegValue builds fresh lines only for values being set, with Escape
 * undoing what ReadQuoted reads.
 */
#include <cctype>
#include <cstdio>

#include "settings/reg_file.h"
#include "settings/utf16.h"

namespace settings {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
// A line of hex bytes is broken before it grows past this, as regedit does.
constexpr size_t kHexLineWidth = 77;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Carriage returns are stripped too, so a CR at a line's end never reaches a comparison.
std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return TrimRight(s);
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(s[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads 1 to maxDigits hex digits making up the whole of s.
std::optional<uint32_t> ParseHexNumber(std::string_view s, size_t maxDigits) {
  // The digit cap keeps the value within 32 bits: at most eight digits for a dword and two for a
  // byte, so 1ff fails as a byte.
  if (s.empty() || s.size() > maxDigits) return std::nullopt;
  uint32_t value = 0;
  for (char c : s) {
    const int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    value = (value << 4) | static_cast<uint32_t>(digit);
  }
  return value;
}

// Reads a quoted string starting at s[pos] == '"'; on success pos is past the closing
// quote. Only \\ and \" are escapes; any other backslash stands for itself.
std::optional<std::string> ReadQuoted(std::string_view s, size_t& pos) {
  std::string out;
  // pos stays unchanged when the quote never closes. Between quotes, a\\b\"c\q reads as a\b"c\q,
  // because \q is no escape.
  for (size_t i = pos + 1; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') {
      pos = i + 1;
      return out;
    }
    if (c == '\\' && i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"')) {
      out += s[++i];
    } else {
      out += c;
    }
  }
  return std::nullopt;
}

// Only backslash and quote get a backslash, which is exactly what ReadQuoted undoes.
std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

// The empty name is the default value and is written @.
std::string QuotedName(const std::string& name) {
  return name.empty() ? "@" : "\"" + Escape(name) + "\"";
}

// Hex data "41,00,42,00" (continuations already joined) into bytes.
std::optional<std::string> ParseHexBytes(std::string_view list) {
  std::string bytes;
  list = Trim(list);
  // An empty list is zero bytes. One trailing comma is dropped, but an empty item anywhere else,
  // as in 41,,42, fails the whole list.
  if (list.empty()) return bytes;
  if (list.back() == ',') list.remove_suffix(1);
  size_t start = 0;
  while (true) {
    const size_t comma = list.find(',', start);
    const std::string_view item = Trim(list.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    // One digit is accepted too, so 4 reads as the byte 04.
    const auto byte = ParseHexNumber(item, 2);
    if (!byte) return std::nullopt;
    bytes += static_cast<char>(*byte);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return bytes;
}

struct DataResult {
  std::optional<RegValue> value;
  std::string reason;
};

DataResult Fail(std::string reason) {
  return {std::nullopt, std::move(reason)};
}

// The part after '=' of a value line (continuations joined).
DataResult ParseData(std::string_view data) {
  RegValue value;
  if (!data.empty() && data.front() == '"') {
    size_t pos = 0;
    auto text = ReadQuoted(data, pos);
    if (!text) return Fail("the text has no closing quote");
    if (!Trim(data.substr(pos)).empty()) return Fail("there is more after the closing quote");
    value.type = RegType::Text;
    value.text = std::move(*text);
    value.typeName = "string";
    return {value, ""};
  }
  if (Trim(data) == "-") {
    value.type = RegType::Deleted;
    value.typeName = "-";
    return {value, ""};
  }
  if (StartsWithNoCase(data, "dword:")) {
    // dword:ff reads as 255; nine digits or none fail.
    const auto number = ParseHexNumber(Trim(data.substr(6)), 8);
    if (!number) return Fail("a dword needs 1 to 8 hexadecimal digits");
    value.type = RegType::Dword;
    value.dword = *number;
    value.typeName = "dword";
    return {value, ""};
  }
  if (StartsWithNoCase(data, "hex")) {
    std::string_view rest = data.substr(3);
    std::optional<uint32_t> kind;
    if (!rest.empty() && rest.front() == '(') {
      const size_t close = rest.find(')');
      if (close == std::string_view::npos) return Fail("hex( has no closing parenthesis");
      // hex() with nothing inside fails here, because an empty number is refused.
      kind = ParseHexNumber(rest.substr(1, close - 1), 8);
      if (!kind) return Fail("the type inside hex( ) is not a hexadecimal number");
      rest = rest.substr(close + 1);
    }
    if (rest.empty() || rest.front() != ':') return Fail("hex data needs a colon");
    auto bytes = ParseHexBytes(rest.substr(1));
    if (!bytes) return Fail("hex data must be bytes of two hexadecimal digits, split by commas");
    value.bytes = std::move(*bytes);
    if (kind) {
      char name[24];
      // The name is rebuilt from the number in lowercase hex without leading zeros: hex(07) and
      // HEX(7) both become hex(7). Plain hex keeps the name hex.
      std::snprintf(name, sizeof name, "hex(%x)", *kind);
      value.typeName = name;
    } else {
      value.typeName = "hex";
    }
    const auto& b = value.bytes;
    // Comparing the optional with 1u is false when no kind was given. A hex(4) whose data is not
    // exactly four bytes stays Binary.
    if (kind == 1u) {
      value.type = RegType::Text;
      value.text = Utf16LeToUtf8(b);
    } else if (kind == 2u) {
      value.type = RegType::ExpandText;
      value.text = Utf16LeToUtf8(b);
    } else if (kind == 4u && b.size() == 4) {
      value.type = RegType::Dword;
      // Little-endian order: the bytes 78,56,34,12 give 0x12345678.
      value.dword = static_cast<uint32_t>(static_cast<uint8_t>(b[0])) |
                    static_cast<uint32_t>(static_cast<uint8_t>(b[1])) << 8 |
                    static_cast<uint32_t>(static_cast<uint8_t>(b[2])) << 16 |
                    static_cast<uint32_t>(static_cast<uint8_t>(b[3])) << 24;
    } else {
      value.type = RegType::Binary;
    }
    return {value, ""};
  }
  return Fail("the data is not a quoted text, dword:, hex: or -");
}

// A final line end adds no empty line, but a, LF, LF, b gives three lines. Only a CR just before
// the LF or at the very end is removed; other trailing blanks stay.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

// A new line starts only when the next piece would push the current line past 77 characters and
// that line already holds a byte, so a long prefix still gets its first byte. The backslash is
// added after that check, so a full line can reach 78. Continuation lines start with two spaces,
// and no bytes leaves just the prefix.
std::vector<std::string> FormatHex(const std::string& prefix, std::string_view bytes) {
  std::vector<std::string> lines;
  std::string line = prefix;
  bool lineHasBytes = false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    char token[4];
    std::snprintf(token, sizeof token, "%02x", static_cast<uint8_t>(bytes[i]));
    std::string piece = token;
    if (i + 1 < bytes.size()) piece += ',';
    if (lineHasBytes && line.size() + piece.size() > kHexLineWidth) {
      lines.push_back(line + "\\");
      line = "  ";
    }
    line += piece;
    lineHasBytes = true;
  }
  lines.push_back(line);
  return lines;
}

}  // namespace

ParseResult ParseRegDocument(std::string_view text) {
  ParseResult result;
  RegDocument& document = result.document;
  if (text.starts_with(kUtf8Mark)) {
    document.byteOrderMark = kUtf8Mark;
    text.remove_prefix(kUtf8Mark.size());
  }
  // Replacing the whole document also drops a byte order mark just read. The result has the
  // default signature and one empty preamble line, which FormatRegDocument writes as REGEDIT4
  // followed by a blank line.
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    document = RegDocument();
    document.preamble.push_back(RegLine{{""}, false, "", {}});
    return result;
  }
  const std::vector<std::string> lines = SplitLines(text);
  // The returned result holds the document as far as it got, and the problem's line is counted
  // from 1.
  const auto problem = [&](size_t index, std::string reason) {
    result.problem = ParseProblem{static_cast<int>(index) + 1, lines[index], std::move(reason)};
    return result;
  };
  const std::string_view signature = TrimRight(lines[0]);
  if (signature != "REGEDIT4" && signature != "Windows Registry Editor Version 5.00") {
    return problem(0, "the first line must be REGEDIT4");
  }
  // The exact line, trailing blanks included, is what gets written back.
  document.signature = lines[0];

  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = Trim(lines[i]);
    if (line.empty() || line.front() == ';') {
      RegLine other{{lines[i]}, false, "", {}};
      // Lines before any key go into the preamble.
      if (document.sections.empty()) {
        document.preamble.push_back(std::move(other));
      } else {
        document.sections.back().body.push_back(std::move(other));
      }
      continue;
    }
    if (line.front() == '[') {
      if (line.back() != ']') return problem(i, "a key line must end with ]");
      // The name between the brackets is not trimmed, so [ A ] has the key path " A ", which
      // differs from A in lookups.
      const std::string_view key = line.substr(1, line.size() - 2);
      if (Trim(key).empty()) return problem(i, "the key has no name");
      document.sections.push_back(RegSection{std::string(key), lines[i], {}});
      continue;
    }
    if (line.front() != '"' && line.front() != '@') {
      return problem(i, "it is not a key, a value or a comment");
    }
    if (document.sections.empty()) return problem(i, "a value stands before the first key");

    RegLine entry;
    entry.isValue = true;
    size_t pos = 0;
    // The default value @ has the empty name.
    if (line.front() == '@') {
      pos = 1;
    } else {
      auto name = ReadQuoted(line, pos);
      if (!name) return problem(i, "the value's name has no closing quote");
      entry.name = std::move(*name);
    }
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    if (pos >= line.size() || line[pos] != '=') {
      return problem(i, "the value's name is not followed by =");
    }
    ++pos;
    while (pos < line.size() && IsBlank(line[pos])) ++pos;

    // Hex data may go on over lines that end with a backslash.
    const size_t first = i;
    // The line was trimmed, so the data has no trailing blanks or CR.
    std::string data(line.substr(pos));
    entry.lines.push_back(lines[i]);
    if (StartsWithNoCase(data, "hex")) {
      while (!data.empty() && data.back() == '\\') {
        data.pop_back();
        if (i + 1 >= lines.size()) return problem(i, "the hex data goes on past the end");
        ++i;
        entry.lines.push_back(lines[i]);
        data += Trim(lines[i]);
      }
    }
    DataResult parsed = ParseData(data);
    if (!parsed.value) return problem(first, parsed.reason);
    entry.value = std::move(*parsed.value);
    document.sections.back().body.push_back(std::move(entry));
  }
  return result;
}

std::string FormatRegDocument(const RegDocument& document) {
  // Each stored line is written as read but with LF, so CR LF input comes out with LF ends and is
  // otherwise unchanged byte for byte.
  std::string out = document.byteOrderMark + document.signature + "\n";
  const auto put = [&out](const std::vector<RegLine>& body) {
    for (const RegLine& entry : body) {
      for (const std::string& line : entry.lines) out += line + "\n";
    }
  };
  put(document.preamble);
  for (const RegSection& section : document.sections) {
    out += section.header + "\n";
    put(section.body);
  }
  return out;
}

RegValue DwordValue(uint32_t value) {
  RegValue result;
  result.type = RegType::Dword;
  result.dword = value;
  result.typeName = "dword";
  return result;
}

RegValue TextValue(const std::string& text) {
  RegValue result;
  result.type = RegType::Text;
  result.text = text;
  result.typeName = "string";
  return result;
}

std::vector<std::string> FormatRegValue(const std::string& name, const RegValue& value) {
  const std::string prefix = QuotedName(name) + "=";
  // Two NUL bytes: the UTF-16 terminator added to texts that are written as hex.
  const std::string terminator("\0\0", 2);
  switch (value.type) {
    case RegType::Dword: {
      char digits[16];
      // Eight lowercase digits: 255 is written as dword:000000ff.
      std::snprintf(digits, sizeof digits, "%08x", value.dword);
      return {prefix + "dword:" + digits};
    }
    case RegType::Text:
      // The explicit length of 3 puts the NUL into the set of characters searched for.
      if (value.text.find_first_of(std::string("\n\r\0", 3)) == std::string::npos) {
        return {prefix + "\"" + Escape(value.text) + "\""};
      }
      return FormatHex(prefix + "hex(1):", Utf8ToUtf16Le(value.text) + terminator);
    case RegType::ExpandText:
      return FormatHex(prefix + "hex(2):", Utf8ToUtf16Le(value.text) + terminator);
    case RegType::Binary:
      // The stored type name is reused, so a hex(7) value is written as hex(7) again.
      return FormatHex(prefix + value.typeName + ":", value.bytes);
    case RegType::Deleted:
      return {prefix + "-"};
  }
  // Reached only for a RegType value outside the listed ones.
  return {};
}

std::string DescribeRegType(const RegValue& value) {
  switch (value.type) {
    case RegType::Dword:
      return "a number (dword)";
    case RegType::Text:
    case RegType::ExpandText:
      return "a text";
    case RegType::Binary:
      return "binary data (" + value.typeName + ")";
    case RegType::Deleted:
      return "a deletion mark";
  }
  return "unknown";
}

}  // namespace settings
