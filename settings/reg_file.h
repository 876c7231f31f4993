#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The text of a Windows registry export (REGEDIT4) as plain data: parsed, edited and
// written back. Everything Slivver does not change keeps the exact lines it was read from,
// so keys of other versions and hand-written comments survive a rewrite.
namespace settings {

enum class RegType {
  Dword,       // dword:xxxxxxxx, or hex(4) with four bytes
  Text,        // "quoted", or hex(1)
  ExpandText,  // hex(2), never expanded
  Binary,      // any other hex form
  Deleted,     // "name"=- : an import's deletion mark, reads as absent
};

struct RegValue {
  RegType type = RegType::Text;
  uint32_t dword = 0;
  std::string text;      // Text and ExpandText, UTF-8
  std::string bytes;     // the data of a hex form as stored
  std::string typeName;  // as the file names it: "dword", "hex", "hex(7)", ...
};

// One blank line, comment or value (a value with its continuation lines).
struct RegLine {
  std::vector<std::string> lines;  // as written, without line ends
  bool isValue = false;
  std::string name;  // unescaped; "" for the default value @
  RegValue value;
};

struct RegSection {
  std::string keyPath;  // between the brackets, e.g. HKEY_CURRENT_USER\Software\Velund
  std::string header;   // the line as written
  std::vector<RegLine> body;
};

struct RegDocument {
  std::string byteOrderMark;  // kept when the file began with one
  std::string signature = "REGEDIT4";
  std::vector<RegLine> preamble;  // blank and comment lines before the first key
  std::vector<RegSection> sections;
};

struct ParseProblem {
  int line = 0;  // counted from 1
  std::string content;
  std::string reason;
};

struct ParseResult {
  RegDocument document;
  std::optional<ParseProblem> problem;
};

// A file of blanks only reads as an empty document. LF or CR LF line ends.
ParseResult ParseRegDocument(std::string_view text);
// UTF-8, LF line ends.
std::string FormatRegDocument(const RegDocument& document);

// A value's lines as regedit writes them. A text holding a line break or NUL cannot stand
// between quotes and is written as hex(1) (UTF-16LE).
std::vector<std::string> FormatRegValue(const std::string& name, const RegValue& value);
RegValue DwordValue(uint32_t value);
RegValue TextValue(const std::string& text);

// What a value is, for messages: "a number (dword)", "a text", "binary data (hex(7))".
std::string DescribeRegType(const RegValue& value);

// Key paths are full (HKEY_CURRENT_USER\...). Key and value names are compared without
// regard to ASCII case, as the registry does. When a value or key appears more than once,
// the last one counts, as when regedit imports the file.

// Null when the value is absent or marked deleted.
const RegValue* FindRegValue(const RegDocument& document, std::string_view keyPath,
                             std::string_view name);
// Replaces the value (dropping duplicates) or adds it, creating the key's section.
void SetRegValue(RegDocument& document, const std::string& keyPath, const std::string& name,
                 const RegValue& value);
// True when something was removed.
bool RemoveRegValue(RegDocument& document, std::string_view keyPath, std::string_view name);
// A key exists when it, or a key below it, has a section.
bool RegKeyExists(const RegDocument& document, std::string_view keyPath);
// Removes the key and every key below it; a parent that existed keeps existing. True when
// something was removed.
bool RemoveRegKey(RegDocument& document, const std::string& keyPath);

}  // namespace settings
