#include "batch/windows1252.h"

#include <array>

#include "common/utf8.h"

namespace {

// The characters of bytes 0x80..0x9F; 0 where the code page has none.
constexpr std::array<char32_t, 32> kHighControlRow{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The byte for a character, or nullopt when the code page has none.
std::optional<char> ByteOf(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (size_t k = 0; k < kHighControlRow.size(); ++k) {
    if (kHighControlRow[k] != 0 && kHighControlRow[k] == c) return static_cast<char>(0x80 + k);
  }
  return std::nullopt;
}

char32_t LowerOf(char32_t c) {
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

std::optional<std::string> ToWindows1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const std::optional<char32_t> c = NextCodePoint(utf8, i);
    if (!c) return std::nullopt;
    const std::optional<char> byte = ByteOf(*c);
    if (!byte) return std::nullopt;
    out += *byte;
  }
  return out;
}

std::string ToWindows1252Lossy(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const std::optional<char32_t> c = NextCodePoint(utf8, i);
    const std::optional<char> byte = c ? ByteOf(*c) : std::nullopt;
    out += byte.value_or('?');
  }
  return out;
}

bool FitsWindows1252(std::string_view utf8) {
  return ToWindows1252(utf8).has_value();
}

int64_t CharacterCount(std::string_view utf8) {
  int64_t count = 0;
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
      out += utf8[start];
    }
  }
  return out;
}
