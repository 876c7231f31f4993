#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Slivver holds text as UTF-8; the Windows command processor reads a batch file in the
// console's OEM code page, in Western Europe code page 850. These convert between the two and
// count characters as the batch file will hold them (one byte each). ASCII is the same in
// both.

// The text in code page 850, or nullopt when it is not valid UTF-8 or holds a character that
// code page 850 has no byte for.
std::optional<std::string> ToCp850(std::string_view utf8);

// The same, with '?' for every character (or broken UTF-8 byte) that has no byte.
std::string ToCp850Lossy(std::string_view utf8);

// True when the text converts without loss.
bool FitsCp850(std::string_view utf8);

// Number of characters (code points; each broken UTF-8 byte counts as one).
int64_t CharacterCount(std::string_view utf8);

// Lower case of A-Z, the Latin-1 capitals and Š Œ Ž Ÿ.
std::string LowerCaseText(std::string_view utf8);
