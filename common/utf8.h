#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Slivver holds its texts as UTF-8; the batch file and the settings file convert them to
// other encodings one code point at a time.

// Decodes the code point that starts at text[i] and moves i past it. A byte that does not
// start a well-formed sequence (overlong, surrogate, beyond U+10FFFF, cut short) gives
// nullopt and moves i by that one byte only, so the next call starts at the byte after it.
std::optional<char32_t> NextCodePoint(std::string_view text, size_t& i);

// Appends the UTF-8 bytes of a code point (at most U+10FFFF).
void AppendUtf8(std::string& out, char32_t c);
