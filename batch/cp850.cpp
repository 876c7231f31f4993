/*
 * Converts UTF-8 text to code page 850 bytes, either strictly or with '?' for whatever has no
 * byte, and also counts and lower-cases characters by code point. Each loop moves forward only
 * through NextCodePoint's position argument. ByteOf maps one character through the upper-half
 * table, and LowerOf lowers one character.
 */
#include "batch/cp850.h"

#include <array>

#include "common/utf8.h"

namespace {

// The characters of bytes 0x80..0xFF in code page 850, the Western European OEM code page.
constexpr std::array<char32_t, 128> kUpperHalf{
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557,
    0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB,
    0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9,
    0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// The byte for a character, or nullopt when the code page has none.
std::optional<char> ByteOf(char32_t c) {
  // Below 0x80 the code page and Unicode agree, so the character is its own byte.
  if (c < 0x80) return static_cast<char>(c);
  for (size_t k = 0; k < kUpperHalf.size(); ++k) {
    // Table index k is byte 0x80 + k, so the first entry gives 0x80 and the last gives 0xFF. The
    // search runs linearly over all 128 entries.
    if (kUpperHalf[k] == c) return static_cast<char>(0x80 + k);
  }
  return std::nullopt;
}

char32_t LowerOf(char32_t c) {
  // In these ranges a capital and its small letter lie 0x20 apart, so adding 0x20 lowers it; 0xD7
  // in the middle is left as it is.
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  switch (c) {
    case 0x0160:
      return 0x0161;
    case 0x0152:
      return 0x0153;
    case 0x017D:
      return 0x017E;
    case 0x0178:
      return 0x00FF;
    default:
      return c;
  }
}

}  // namespace

std::optional<std::string> ToCp850(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const std::optional<char32_t> c = NextCodePoint(utf8, i);
    // Broken UTF-8 or an unmapped character throws away everything converted so far.
    if (!c) return std::nullopt;
    const std::optional<char> byte = ByteOf(*c);
    if (!byte) return std::nullopt;
    out += *byte;
  }
  return out;
}

std::string ToCp850Lossy(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const std::optional<char32_t> c = NextCodePoint(utf8, i);
    const std::optional<char> byte = c ? ByteOf(*c) : std::nullopt;
    // Each step that yields no byte, whether a broken sequence or an unmapped character, adds
    // exactly one '?'.
    out += byte.value_or('?');
  }
  return out;
}

bool FitsCp850(std::string_view utf8) {
  return ToCp850(utf8).has_value();
}

int64_t CharacterCount(std::string_view utf8) {
  int64_t count = 0;
  // count rises once per NextCodePoint call, so the empty text counts 0.
  for (size_t i = 0; i < utf8.size(); ++count) NextCodePoint(utf8, i);
  return count;
}

std::string LowerCaseText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const size_t start = i;
    const std::optional<char32_t> c = NextCodePoint(utf8, i);
    if (c) {
      AppendUtf8(out, LowerOf(*c));
    } else {
      // A byte that does not decode is copied unchanged rather than dropped.
      out += utf8[start];
    }
  }
  return out;
}
