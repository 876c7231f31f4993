#include "naming/other_series.h"

#include <algorithm>

#include "naming/naming.h"

namespace {

// GNU split's suffixes are lower-case letters; LetterSuffix names at most 12 of them.
constexpr int32_t kLongestSuffix = 12;
// More digits than this are a date or a serial number, not a piece of a series.
constexpr size_t kMostDigits = 9;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsLetter(char c) {
  return c >= 'a' && c <= 'z';
}

size_t NameStart(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

// A path whose file name is not empty: "dir/" names no file.
bool NamesAFile(std::string_view path) {
  return NameStart(path) < path.size();
}

std::string WithoutTrailingDot(std::string_view path) {
  if (!path.empty() && path.back() == '.') path.remove_suffix(1);
  return std::string(path);
}

int64_t LetterValue(std::string_view letters) {
  int64_t value = 0;
  for (const char c : letters) value = value * 26 + (c - 'a');
  return value;
}

int64_t PowerOf26(int32_t exponent) {
  int64_t power = 1;
  for (int32_t i = 0; i < exponent; ++i) power *= 26;
  return power;
}

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

RecognisedSeries Series(const SeriesForm& form, std::string_view base, int64_t picked) {
  return {form, std::string(base), TargetOfBase(form, base), picked};
}

int64_t PowerOf10(int32_t exponent) {
  int64_t power = 1;
  for (int32_t i = 0; i < exponent; ++i) power *= 10;
  return power;
}

// GNU split widens only the width it chose itself, two letters or digits.
constexpr int32_t kGnuDefaultWidth = 2;

// "split -d" without a width goes on from "89" to "9000", unless the series shows a fixed
// width ("90" is there).
SeriesForm NumberedForm(std::string_view base, int32_t width, int32_t first, bool dot,
                        const FileExists& exists) {
  SeriesForm form{SeriesKind::kNumbered, width, first, false, dot};
  form.widening = width == kGnuDefaultWidth && first == 0 &&
                  !exists(std::string(base) + (dot ? "." : "") + "90");
  return form;
}

// The digits read as a number of a widened "split -d" series: k leading nines, then 2 + k
// digits whose first is not a nine.
std::optional<RecognisedSeries> WidenedNumber(std::string_view path, std::string_view base,
                                              std::string_view digits, bool dot,
                                              const FileExists& exists) {
  const size_t nines = digits.find_first_not_of('9');
  if (nines == std::string_view::npos || nines < 1) return std::nullopt;
  const auto k = static_cast<int32_t>(nines);
  if (static_cast<int32_t>(digits.size()) - 2 * k != kGnuDefaultWidth) return std::nullopt;
  const SeriesForm form{SeriesKind::kNumbered, kGnuDefaultWidth, 0, true, dot};
  int64_t before = 0;  // the pieces of the narrower stages
  for (int32_t j = 0; j < k; ++j) before += 9 * PowerOf10(kGnuDefaultWidth + j - 1);
  const int64_t picked = before + std::stoll(std::string(digits.substr(nines))) + 1;
  // The first piece and the last one before the widening must both be there.
  if (!exists(PieceNameIn(form, base, "", 1)) || !exists(PieceNameIn(form, base, "", before))) {
    return std::nullopt;
  }
  if (PieceNameIn(form, base, "", picked) != path) return std::nullopt;
  return Series(form, base, picked);
}

// A fixed or growing number whose series' first piece is there.
std::optional<RecognisedSeries> NumberFrom(std::string_view path, std::string_view base,
                                           int32_t width, int64_t number, bool dot,
                                           const FileExists& exists) {
  for (const int32_t first : {0, 1}) {
    if (first > number) continue;
    SeriesForm form = NumberedForm(base, width, first, dot, exists);
    if (!exists(PieceNameIn(form, base, "", 1))) continue;
    const int64_t picked = number - first + 1;
    // A number from 90 up of a series that does not widen after all.
    if (PieceNameIn(form, base, "", picked) != path) form.widening = false;
    if (PieceNameIn(form, base, "", picked) != path) continue;
    return Series(form, base, picked);
  }
  return std::nullopt;
}

std::optional<RecognisedSeries> Numbered(std::string_view path, const FileExists& exists) {
  const size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || dot <= NameStart(path)) return std::nullopt;
  const std::string_view digits = path.substr(dot + 1);
  if (digits.size() < 2 || digits.size() > kMostDigits) return std::nullopt;
  if (!std::all_of(digits.begin(), digits.end(), IsDigit)) return std::nullopt;
  const std::string_view base = path.substr(0, dot);
  if (auto series = WidenedNumber(path, base, digits, true, exists)) return series;
  const int64_t number = std::stoll(std::string(digits));
  const auto size = static_cast<int32_t>(digits.size());
  // A zero in front is padding, so the width is exactly the digits'; without one the number
  // may have outgrown a narrower padding.
  const int32_t narrowest = digits.front() == '0' ? size : 2;
  for (int32_t width = size; width >= narrowest; --width) {
    if (auto series = NumberFrom(path, base, width, number, true, exists)) return series;
  }
  const int32_t first = number == 0 ? 0 : 1;
  return Series(NumberedForm(base, size, first, true, exists), base, number - first + 1);
}

// "split -d" after a prefix without a dot (GNU's default "x"): x00, x01, ... Digits end many
// a name, so the series' first piece must be there.
std::optional<RecognisedSeries> NumberedWithoutDot(std::string_view path,
                                                   const FileExists& exists) {
  const size_t nameStart = NameStart(path);
  size_t digits = 0;
  while (digits < path.size() - nameStart && IsDigit(path[path.size() - 1 - digits])) ++digits;
  // The longest number first: "x9000" is x with 9000 rather than x90 with 00.
  for (size_t length = std::min(digits, kMostDigits); length >= 2; --length) {
    const std::string_view base = path.substr(0, path.size() - length);
    if (!NamesAFile(base) || base.back() == '.') continue;
    const std::string_view number = path.substr(path.size() - length);
    if (auto series = WidenedNumber(path, base, number, false, exists)) return series;
    const auto width = static_cast<int32_t>(length);
    if (auto series =
            NumberFrom(path, base, width, std::stoll(std::string(number)), false, exists)) {
      return series;
    }
  }
  return std::nullopt;
}

// The suffix read as a name of a widened series: k leading z's, then width + k letters.
std::optional<RecognisedSeries> Widened(std::string_view path, size_t suffixLength,
                                        const FileExists& exists) {
  const std::string_view suffix = path.substr(path.size() - suffixLength);
  const auto k = static_cast<int32_t>(suffix.find_first_not_of('z'));
  if (k < 1) return std::nullopt;
  const int32_t width = static_cast<int32_t>(suffixLength) - 2 * k;
  if (width < 2 || width + k > kLongestSuffix) return std::nullopt;
  const SeriesForm form{SeriesKind::kLetters, width, 1, true};
  int64_t before = 0;  // the pieces of the narrower stages
  for (int32_t j = 0; j < k; ++j) before += 25 * PowerOf26(width + j - 1);
  const std::string_view prefix = path.substr(0, path.size() - suffixLength);
  const int64_t picked = before + LetterValue(suffix.substr(static_cast<size_t>(k))) + 1;
  // The first piece and the last one before the widening must both be there.
  if (!exists(PieceNameIn(form, prefix, "", 1)) || !exists(PieceNameIn(form, prefix, "", before))) {
    return std::nullopt;
  }
  if (PieceNameIn(form, prefix, "", picked) != path) return std::nullopt;
  return Series(form, prefix, picked);
}

std::optional<RecognisedSeries> FixedWidth(std::string_view path, size_t suffixLength,
                                           const FileExists& exists) {
  if (suffixLength > static_cast<size_t>(kLongestSuffix)) return std::nullopt;
  const auto width = static_cast<int32_t>(suffixLength);
  const std::string prefix(path.substr(0, path.size() - suffixLength));
  // "split -a 1": one letter ends many a name, so its second piece must be there too.
  if (width == 1 && !exists(prefix + "b")) return std::nullopt;
  // GNU split goes on from "yz" to "za" only when told a width; left to itself it widens its
  // own width of two.
  const bool widening = width > 1 && !exists(prefix + "z" + std::string(suffixLength - 1, 'a'));
  const SeriesForm form{SeriesKind::kLetters, width, 1, widening};
  if (!exists(PieceNameIn(form, prefix, "", 1))) return std::nullopt;
  const int64_t picked = LetterValue(path.substr(path.size() - suffixLength)) + 1;
  if (PieceNameIn(form, prefix, "", picked) != path) return std::nullopt;
  return Series(form, prefix, picked);
}

std::optional<RecognisedSeries> Lettered(std::string_view path, const FileExists& exists) {
  const size_t nameStart = NameStart(path);
  size_t letters = 0;
  while (letters < path.size() - nameStart && IsLetter(path[path.size() - 1 - letters])) {
    ++letters;
  }
  // The longest suffix first: "xaaa" is x with three letters rather than xa with two.
  for (size_t length = letters; length >= 1; --length) {
    const std::string_view prefix = path.substr(0, path.size() - length);
    if (!NamesAFile(prefix) || !NamesAFile(WithoutTrailingDot(prefix))) continue;
    if (auto series = Widened(path, length, exists)) return series;
    if (auto series = FixedWidth(path, length, exists)) return series;
  }
  return std::nullopt;
}

// Two or more digits end the name, and dotLetter (".z") comes right before them.
bool EndsWithLetterAndDigits(std::string_view name, std::string_view dotLetter) {
  size_t digits = 0;
  while (digits < name.size() && IsDigit(name[name.size() - 1 - digits])) ++digits;
  if (digits < 2) return false;
  return name.substr(0, name.size() - digits).ends_with(dotLetter);
}

// name.partN.rar: the volumes RAR numbers since version 3.
bool IsPartRar(std::string_view name) {
  if (!name.ends_with(".rar")) return false;
  const std::string_view stem = name.substr(0, name.size() - 4);
  size_t digits = 0;
  while (digits < stem.size() && IsDigit(stem[stem.size() - 1 - digits])) ++digits;
  return digits > 0 && stem.substr(0, stem.size() - digits).ends_with(".part");
}

// The archive's first volume is a .zip or .rar whose further volumes lie beside it.
bool HasVolumeBeside(std::string_view path, std::string_view volume, const FileExists& exists) {
  const std::string stem(path.substr(0, path.size() - 4));
  std::string upper(volume);
  for (char& c : upper) {
    if (IsLetter(c)) c = static_cast<char>(c - 'a' + 'A');
  }
  return exists(stem + std::string(volume)) || exists(stem + upper);
}

}  // namespace

std::string RecognisedSeries::FirstPiece() const {
  return PieceNameIn(form, base, "", 1);
}

std::optional<RecognisedSeries> RecogniseOtherSeries(std::string_view path,
                                                     const FileExists& exists) {
  if (!NamesAFile(path)) return std::nullopt;
  if (!IsDigit(path.back())) return Lettered(path, exists);
  if (auto series = Numbered(path, exists)) return series;
  return NumberedWithoutDot(path, exists);
}

bool IsArchiveVolume(std::string_view path, const FileExists& exists) {
  const std::string name = LowerCase(path.substr(NameStart(path)));
  if (EndsWithLetterAndDigits(name, ".z") || EndsWithLetterAndDigits(name, ".r")) return true;
  if (IsPartRar(name)) return true;
  if (name.size() > 4 && name.ends_with(".zip")) return HasVolumeBeside(path, ".z01", exists);
  if (name.size() > 4 && name.ends_with(".rar")) return HasVolumeBeside(path, ".r00", exists);
  return false;
}

PickedPiece ClassifyPickedPiece(std::string_view path, std::string_view ending,
                                const FileExists& exists) {
  if (!SeriesBase(path, ending).empty()) return {};
  if (IsArchiveVolume(path, exists)) return {PickedKind::kArchive, {}};
  if (auto series = RecogniseOtherSeries(path, exists)) return {PickedKind::kOther, *series};
  return {};
}

bool IsLonePieceOfOtherSeries(std::string_view path, std::string_view ending,
                              const FileExists& exists) {
  const PickedPiece picked = ClassifyPickedPiece(path, ending, exists);
  if (picked.kind != PickedKind::kOther) return false;
  const RecognisedSeries& series = picked.series;
  return exists(series.FirstPiece()) && exists(PieceNameIn(series.form, series.base, "", 2));
}

std::string BaseOfFirstPiece(const SeriesForm& form, std::string_view firstPiece,
                             std::string_view ending) {
  size_t suffix = 0;
  switch (form.kind) {
    case SeriesKind::kSlivver:
      return SeriesBase(firstPiece, ending);
    case SeriesKind::kNumbered:
      suffix = static_cast<size_t>(form.width) + (form.dot ? 1 : 0);
      break;
    case SeriesKind::kLetters:
      suffix = static_cast<size_t>(form.width);
      break;
  }
  if (suffix > firstPiece.size()) return {};
  return std::string(firstPiece.substr(0, firstPiece.size() - suffix));
}

std::string TargetOfBase(const SeriesForm& form, std::string_view base) {
  if (form.kind == SeriesKind::kLetters) return WithoutTrailingDot(base);
  return std::string(base);
}

std::string SeriesNamesPattern(const SeriesForm& form, std::string_view base,
                               std::string_view ending) {
  switch (form.kind) {
    case SeriesKind::kSlivver:
      return std::string(base) + std::string(ending) + "*";
    case SeriesKind::kNumbered:
      return std::string(base) + (form.dot ? ".*" : "*");
    case SeriesKind::kLetters:
      return std::string(base) + "*";
  }
  return {};
}

bool IsNameOfForm(const SeriesForm& form, std::string_view base, std::string_view name) {
  if (form.kind == SeriesKind::kSlivver) return false;
  const std::string start =
      std::string(base) + (form.kind == SeriesKind::kNumbered && form.dot ? "." : "");
  if (!name.starts_with(start)) return false;
  const std::string_view rest = name.substr(start.size());
  const bool numbered = form.kind == SeriesKind::kNumbered;
  if (rest.empty() || !std::all_of(rest.begin(), rest.end(), numbered ? IsDigit : IsLetter)) {
    return false;
  }
  const auto length = static_cast<int32_t>(rest.size());
  if (!form.widening) return numbered ? length >= form.width : length == form.width;
  // k leading nines or z's, then width + k more.
  const auto k = static_cast<int32_t>(rest.find_first_not_of(numbered ? '9' : 'z'));
  return k >= 0 && length == form.width + 2 * k;
}

bool FitsNoSeriesForm(const SeriesForm& form, std::string_view path, std::string_view ending) {
  return form.kind == SeriesKind::kSlivver && SeriesBase(path, ending).empty();
}
