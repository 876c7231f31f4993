#pragma once
#include <cstdint>
#include <optional>
#include <string>

// Units of the big file's size label: 1 B, 2 kB, 3 MB, 4 GB, 5 TB (powers of 1024).
inline constexpr int kFirstSizeUnit = 1;
inline constexpr int kLastSizeUnit = 5;

// The text of the big file's size label for bytes in unit, with the user's decimal
// separator: bytes as a plain integer for unit 1, otherwise the size rounded to three
// decimals and written with up to 15 significant digits and no trailing zeros ("1.5", "2",
// "0.001"). No file (0 bytes) shows a single blank; a non-empty file too small to show in the
// unit shows "0.000". nullopt for any other unit: the label stays as it is.
std::optional<std::string> BigFileSizeText(int64_t bytes, int unit, char decimalSeparator);
