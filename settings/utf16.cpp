/*
 * Converts between UTF-16LE byte strings and UTF-8 text. Decoding joins surrogate pairs and stops
 * at a NUL unit. Encoding splits code points above U+FFFF into pairs. Whatever cannot be converted
 * becomes U+FFFD.
 */
#include "settings/utf16.h"

#include <cstdint>

#include "common/utf8.h"

namespace settings {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUnit(std::string& out, char16_t unit) {
  // The low byte comes first: U+00E9 is written as E9 00.
  out += static_cast<char>(unit & 0xFF);
  out += static_cast<char>(unit >> 8);
}

}  // namespace

std::string Utf16LeToUtf8(std::string_view bytes) {
  std::string out;
  const size_t units = bytes.size() / 2;
  const auto unitAt = [&](size_t k) {
    return static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * k]) |
                                 (static_cast<uint8_t>(bytes[2 * k + 1]) << 8));
  };
  for (size_t k = 0; k < units; ++k) {
    const char16_t unit = unitAt(k);
    if (unit == 0) break;
    if (unit >= 0xD800 && unit <= 0xDBFF && k + 1 < units) {
      const char16_t low = unitAt(k + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (low - 0xDC00));
        ++k;
        continue;
      }
    }
    // A high surrogate without a valid low one, or a low surrogate on its own, becomes U+FFFD.
    AppendUtf8(out, (unit >= 0xD800 && unit <= 0xDFFF) ? kReplacement : unit);
  }
  return out;
}

std::string Utf8ToUtf16Le(std::string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    // Bytes that are not valid UTF-8 become U+FFFD.
    const char32_t c = NextCodePoint(text, i).value_or(kReplacement);
    if (c < 0x10000) {
      AppendUnit(out, static_cast<char16_t>(c));
    } else {
      // For example, U+1F600 gives v = 0xF600, so D800 + 0x3D = D83D and DC00 + 0x200 = DE00.
      const char32_t v = c - 0x10000;
      AppendUnit(out, static_cast<char16_t>(0xD800 + (v >> 10)));
      AppendUnit(out, static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    }
  }
  return out;
}

}  // namespace settings
