#include "planning/size_display.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/numbers.h"

namespace {

// Up to 15 significant digits, no trailing zeros; an exponent only for values too large or
// too small for that, written as "E" and the power without sign or leading zeros.
std::string GeneralFormat(long double value, char decimalSeparator) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15Lg", value);
  std::string text = buffer;
  // Formatted into a buffer: building it with std::string operations from a literal makes
  // GCC 12 at -O3 warn falsely (-Wrestrict) inside the library.
  char exponent[16] = "";
  if (const size_t e = text.find_first_of("eE"); e != std::string::npos) {
    std::snprintf(exponent, sizeof exponent, "E%d", std::atoi(text.c_str() + e + 1));
    text.erase(e);
  }
  if (const size_t point = text.find('.'); point != std::string::npos) {
    text[point] = decimalSeparator;
  }
  text.append(exponent);
  return text;
}

}  // namespace

std::optional<std::string> BigFileSizeText(int64_t bytes, int unit, char decimalSeparator) {
  if (unit < kFirstSizeUnit || unit > kLastSizeUnit) return std::nullopt;
  if (bytes == 0) return std::string(" ");

  std::string text;
  if (unit == 1) {
    text = NumberText(bytes);
  } else {
    long double factor = 1;
    for (int u = 2; u <= unit; ++u) factor *= 1024;
    const auto thousandths =
        static_cast<int64_t>(std::trunc(static_cast<long double>(bytes) * 1000 / factor + 0.5L));
    text = GeneralFormat(static_cast<long double>(thousandths) * 0.001L, decimalSeparator);
  }
  if (bytes > 0 && text == "0") return std::string("0.000");
  return text;
}
