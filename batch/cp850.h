#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Slivver holds text as UTF-8; the Windows command processor reads a batch file in the
// Western code page 1252. These convert between the two and count characters as the batch
// file will hold them (one byte each).

// The text in Windows-1252, or nullopt when it is not valid UTF-8 or holds a character that
// Windows-1252 has no byte for.
std::optional<std::string> ToWindows1252(std::string_view utf8);

// The same, with '?' for every character (or broken UTF-8 byte) that has no byte.
std::string ToWindows1252Lossy(std::string_view utf8);

// True when the text converts without loss.
bool FitsWindows1252(std::string_view utf8);

// Number of characters (code points; each broken UTF-8 byte counts as one).
int64_t CharacterCount(std::string_view utf8);

// Lower case of the letters Windows-1252 holds (A-Z, the Latin-1 capitals, Š Œ Ž Ÿ).
std::string LowerCaseText(std::string_view utf8);
