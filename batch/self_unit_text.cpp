#include "batch/self_unit_text.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "batch/cp850.h"
#include "common/globals.h"
#include "common/numbers.h"
#include "naming/naming.h"
#include "texts/help.h"

namespace {

// Inside double quotes the command processor still expands '%'.
std::string PercentEscaped(const std::string& name) {
  std::string out;
  for (const char c : name) {
    if (c == '%') out += '%';
    out += c;
  }
  return out;
}

std::string Quoted(const std::string& name) {
  return '"' + PercentEscaped(name) + '"';
}

// A name echoed without quotes: '^' makes the command processor take ^ & | < > as text.
std::string EchoEscaped(const std::string& name) {
  std::string out;
  for (const char c : PercentEscaped(name)) {
    if (c == '^' || c == '&' || c == '|' || c == '<' || c == '>') out += '^';
    out += c;
  }
  return out;
}

char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// CON, PRN, AUX, NUL, COM0-9 and LPT0-9 name a device in every folder, with any extension
// and blanks before it, and so do COM and LPT with a superscript 1, 2 or 3: copy/b "aux.txt"
// would write to the device and "if exist" would call the series restored.
bool IsDeviceName(std::string_view name) {
  std::string_view stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  std::string upper;
  for (const char c : stem) upper += AsciiUpper(c);
  static constexpr std::array<std::string_view, 4> kDevices{"CON", "PRN", "AUX", "NUL"};
  if (std::find(kDevices.begin(), kDevices.end(), upper) != kDevices.end()) return true;
  if (!upper.starts_with("COM") && !upper.starts_with("LPT")) return false;
  const std::string_view number = std::string_view(upper).substr(3);
  // U+00B9, U+00B2 and U+00B3 in UTF-8.
  static constexpr std::array<std::string_view, 3> kSuperscripts{"\xC2\xB9", "\xC2\xB2",
                                                                 "\xC2\xB3"};
  if (std::find(kSuperscripts.begin(), kSuperscripts.end(), number) != kSuperscripts.end()) {
    return true;
  }
  return number.size() == 1 && number[0] >= '0' && number[0] <= '9';
}

// A name Windows can hold as a file in the batch file's folder, and the batch file can hold
// in code page 850. A '?' or '*' in a del line would delete another series' pieces, '\' and
// ':' would reach other folders and drives, and Windows drops a trailing dot or blank.
bool Writable(const std::string& name) {
  const bool hasForbidden = std::any_of(name.begin(), name.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F ||
           std::string_view("\"\\/:*?<>|").find(c) != std::string_view::npos;
  });
  if (name.empty() || hasForbidden || name.back() == '.' || name.back() == ' ') return false;
  return !IsDeviceName(name) && FitsCp850(name);
}

// Collects the lines and the count the writer checks the file against.
class Lines {
 public:
  void Add(const std::string& utf8) {
    bytes_ += ToCp850Lossy(utf8);
    bytes_ += "\r\n";
    counted_ += CharacterCount(utf8) + 2;
  }
  std::string& Bytes() { return bytes_; }
  int64_t Counted() const { return counted_; }

 private:
  std::string bytes_;
  int64_t counted_ = 0;
};

std::optional<std::string> FirstRefusedName(const SelfUnitRequest& request,
                                            const std::string& batchFileName) {
  for (const SelfUnitSeries& series : request.series) {
    const std::string big = FileNamePart(series.bigFilePath);
    if (!Writable(big)) return big;
    const std::string base = FileNamePart(series.pieceBasePath);
    for (int32_t k = 1; k <= std::max(series.pieceCount, 1); ++k) {
      const std::string piece = PieceName(base, request.ending, k);
      if (!Writable(piece)) return piece;
    }
  }
  if (!Writable(batchFileName)) return batchFileName;
  return std::nullopt;
}

void AddHeader(Lines& lines, const std::string& dateTime) {
  const std::string hyphens = "echo " + std::string(59, '-');
  lines.Add("@echo off");
  lines.Add(hyphens);
  lines.Add("echo " + Text(kTextSelfUnitingFileHeader) + " " + EchoEscaped(dateTime));
  lines.Add("echo " + Text(kTextCreatedBy) + Text(kTextSlivver) + ", " +
            LowerCaseText(Text(kTextVersion)) + " " + ProgramVersion);
  lines.Add("echo ...");
  for (const int n : {kTextBatchInstruction1, kTextBatchInstruction2, kTextBatchInstruction3,
                      kTextBatchInstruction4})
    lines.Add("echo " + Text(n));
  lines.Add(hyphens);
  lines.Add("");
  lines.Add("pause");
  lines.Add("");
  lines.Add("echo " + Text(kTextRestoring));
  lines.Add("");
}

void AddSeries(Lines& lines, const SelfUnitSeries& series, const SelfUnitRequest& request) {
  const std::string big = FileNamePart(series.bigFilePath);
  const std::string base = FileNamePart(series.pieceBasePath);
  const auto piece = [&](int64_t k) { return Quoted(PieceName(base, request.ending, k)); };
  const std::string bigQuoted = Quoted(big);

  if (series.pieceCount >= 2) {
    lines.Add("copy/b " + piece(1) + " + " + piece(2) + " " + bigQuoted);
    if (request.removeSmallFiles) {
      lines.Add("del " + piece(1));
      lines.Add("del " + piece(2));
    }
  } else {
    lines.Add("copy/b " + piece(1) + " " + bigQuoted);
    if (request.removeSmallFiles) lines.Add("del " + piece(1));
  }
  for (int64_t j = 3; j <= series.pieceCount; ++j) {
    lines.Add("copy/b " + bigQuoted + " + " + piece(j) + " " + bigQuoted);
    if (request.removeSmallFiles) lines.Add("del " + piece(j));
  }
  lines.Add("");
  lines.Add("if exist " + bigQuoted + " echo " + Text(kTextFilesRestored));
  lines.Add("if not exist " + bigQuoted + " echo " + Text(kTextCouldNotRestoreBigFile));
  lines.Add("");
  lines.Add("if exist " + bigQuoted + " dir " + bigQuoted);
  lines.Add("if exist " + bigQuoted + " echo " + Text(kTextCheckSizeOf) + EchoEscaped(big));
  lines.Add("if exist " + bigQuoted + " echo " + Text(kTextItShouldBe) +
            NumberText(series.bigFileBytes) + " bytes" + ".");
  lines.Add("");
  lines.Add("pause");
}

}  // namespace

std::vector<SelfUnitSeries> ZipSeries(const std::vector<std::string>& selectedFiles,
                                      const std::vector<int64_t>& selectedFileSizes,
                                      const std::vector<std::string>& splitBases,
                                      const std::vector<int32_t>& splitCounts,
                                      const std::vector<std::vector<int64_t>>& splitPieceSizes,
                                      const std::vector<std::string>& splitRecoveryIndexes) {
  const size_t count = std::min(
      {selectedFiles.size(), selectedFileSizes.size(), splitBases.size(), splitCounts.size()});
  std::vector<SelfUnitSeries> series;
  series.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    // A file whose plan was refused got no pieces; a block for it would join nothing.
    if (splitCounts[i] <= 0) continue;
    series.push_back({selectedFiles[i], selectedFileSizes[i], splitBases[i], splitCounts[i],
                      i < splitPieceSizes.size() ? splitPieceSizes[i] : std::vector<int64_t>(),
                      i < splitRecoveryIndexes.size() ? splitRecoveryIndexes[i] : std::string()});
  }
  return series;
}

SelfUnitText BuildSelfUnitText(const SelfUnitRequest& request, const std::string& batchFileName) {
  SelfUnitText text;
  text.refusedName = FirstRefusedName(request, batchFileName);
  if (text.refusedName) return text;

  Lines lines;
  AddHeader(lines, request.dateTime);
  for (const SelfUnitSeries& series : request.series) AddSeries(lines, series, request);
  lines.Add("");
  lines.Add("echo Finished!");
  lines.Add((request.removeSelfUnit ? "" : "REM ") + std::string("del ") + Quoted(batchFileName));

  text.bytes = std::move(lines.Bytes());
  text.countedBytes = lines.Counted();
  return text;
}
