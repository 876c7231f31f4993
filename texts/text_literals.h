#pragma once
#include <array>
#include <span>
#include <string_view>

// The wording of the text table, English and Swedish side by side so that a translation
// can be checked against its original at a glance. FillTexts copies it into HelpText.

struct TextPair {
  int number;
  std::string_view english;
  std::string_view swedish;
};

// Texts stored as they stand, in number order.
std::span<const TextPair> LiteralTexts();

// A text made of another text of the same language without its "&" (a menu caption reused
// as a tooltip); when long_hint is not empty it is followed by "|" and that long hint.
struct ShortenedText {
  int number;
  int source;
  std::string_view english_long_hint;
  std::string_view swedish_long_hint;
};

std::span<const ShortenedText> ShortenedTexts();

// The words around the piece-name ending in the file-dialog filters 40 and 58, per language.
inline constexpr std::array<std::string_view, 2> SplitFilesWords = {"Split Files",
                                                                    "Uppdelade filer"};
inline constexpr std::array<std::string_view, 2> AddedAtEndWords = {
    "Will be added at the end: ", "Kommer att läggas till på slutet: "};
