#include "texts/help.h"

#include "texts/text_literals.h"

std::array<TextRow, LanguageCount> HelpText;
int32_t CurrentLanguage = 0;

namespace {

constexpr int kEnglish = 0;
constexpr int kSwedish = 1;

// A stored language that came from an old or hand-edited setting must not index past the
// table; it reads as English.
int RowOf(int language) {
  return language >= 0 && language < LanguageCount ? language : kEnglish;
}

std::string_view In(const TextPair& text, int row) {
  return row == kSwedish ? text.swedish : text.english;
}

std::string_view LongHintIn(const ShortenedText& text, int row) {
  return row == kSwedish ? text.swedish_long_hint : text.english_long_hint;
}

void FillRow(TextRow& texts, int row, const std::string& ending) {
  for (const TextPair& text : LiteralTexts()) {
    texts[text.number] = In(text, row);
  }
  for (const ShortenedText& text : ShortenedTexts()) {
    std::string shortened = RemoveAmpersand(texts[text.source]);
    const std::string_view long_hint = LongHintIn(text, row);
    if (!long_hint.empty()) {
      shortened += '|';
      shortened += long_hint;
    }
    texts[text.number] = std::move(shortened);
  }
  // The same words serve as tooltip and as long hint.
  texts[kTextCreateSelfUnitingFileHint] =
      texts[kTextCreateSelfUnitingFile] + "|" + texts[kTextCreateSelfUnitingFile];
  // A filter that lists the first pieces of series.
  texts[kTextSplitFilesFilter] =
      std::string(SplitFilesWords[row]) + " (*" + ending + "1)|*" + ending + "1";
  // A filter entry that tells the ending and lists every file.
  texts[kTextAddedAtEndFilter] = std::string(AddedAtEndWords[row]) + ending + "*|*.*";
}

}  // namespace

const std::string& TextIn(int language, int n) {
  static const std::string empty;
  if (n < FirstText || n > LastText) {
    return empty;
  }
  return HelpText[RowOf(language)][n];
}

const std::string& Text(int n) {
  return TextIn(CurrentLanguage, n);
}

std::string RemoveAmpersand(std::string_view text) {
  const size_t at = text.find('&');
  if (at == std::string_view::npos) {
    return std::string(text);
  }
  std::string result(text.substr(0, at));
  result += text.substr(at + 1);
  return result;
}

void Help::FillTexts(const std::string& ending) {
  FillRow(HelpText[kEnglish], kEnglish, ending);
  FillRow(HelpText[kSwedish], kSwedish, ending);
}
