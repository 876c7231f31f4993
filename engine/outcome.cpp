#include "engine/outcome.h"

#include "common/numbers.h"
#include "engine/convert.h"
#include "naming/naming.h"
#include "texts/filled_text.h"
#include "texts/help.h"

namespace {

OutcomeReport Failure(std::string text, std::string caption, Icon icon) {
  return {true, std::move(text), std::move(caption), icon, Text(kTextAbnormalTermination)};
}

// The names, with each run of three or more numbers in a row as its first and last.
std::string NameRuns(const std::map<int32_t, std::string>& names) {
  std::string text;
  for (auto at = names.begin(); at != names.end();) {
    auto last = at;
    int32_t run = 1;
    for (auto next = std::next(at); next != names.end() && next->first == last->first + 1;
         ++next, ++run) {
      last = next;
    }
    if (!text.empty()) text += ", ";
    if (run >= 3) {
      text += FileNamePart(at->second) + " \u2026 " + FileNamePart(last->second);
      at = std::next(last);
    } else {
      text += FileNamePart(at->second);
      ++at;
    }
  }
  return text;
}

}  // namespace

std::string TakenInText(const std::map<int32_t, std::string>& stillThere, int32_t inFile,
                        int32_t count, const std::string& keptFile) {
  if (inFile <= 0) return {};
  std::string text =
      FilledText(kTextPiecesInKeptFile,
                 FilledText(kTextCountOfCount, NumberText(inFile), NumberText(count)), keptFile);
  if (!stillThere.empty()) text += " " + FilledText(kTextStillThere, NameRuns(stillThere));
  return text;
}

OutcomeReport DescribeOutcome(int32_t code, int successText, int pieceText,
                              const std::string& finding, const std::string& takenIn) {
  if (code == kDone) return {false, {}, {}, Icon::Information, Text(successText)};
  // A lone piece is a success: nothing needed splitting.
  if (code == kSinglePiece) return {false, {}, {}, Icon::Information, Text(kTextNoNeedToSplit)};
  const std::string after = takenIn.empty() ? std::string() : "\n" + takenIn;
  if (code > 0) {
    return Failure(Text(pieceText) + NumberText(code) + after, Text(kTextAbnormalTermination),
                   Icon::Stop);
  }
  if (code == kSizeMismatch)
    return Failure(Text(kTextSizesDiffer) + after, Text(kTextAbnormalTermination), Icon::Stop);
  if (code == kStopped)
    return Failure(Text(kTextNotFinished) + after, Text(kTextProgramInterrupted),
                   Icon::Exclamation);
  // -89, -90, -91: the text whose number is 7 minus the code; so are the codes added since.
  // A checksum failure after pieces were deleted leaves out that no piece was.
  std::string text = code == kChecksumMismatch && !takenIn.empty()
                         ? Text(kTextPiecesDoNotMatch)
                         : Text(static_cast<int>(7 - static_cast<int64_t>(code)));
  if ((code == kChecksumMismatch || code == kManifestUnusable) && !finding.empty()) {
    text += "\n" + finding;
  }
  return Failure(text + after, Text(kTextAbnormalTermination), Icon::Stop);
}
