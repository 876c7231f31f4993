#include "engine/outcome.h"

#include "common/numbers.h"
#include "engine/convert.h"
#include "texts/help.h"

namespace {

OutcomeReport Failure(std::string text, std::string caption, Icon icon) {
  return {true, std::move(text), std::move(caption), icon, Text(kTextAbnormalTermination)};
}

}  // namespace

OutcomeReport DescribeOutcome(int32_t code, int successText, int pieceText,
                              const std::string& finding) {
  if (code == kDone) return {false, {}, {}, Icon::Information, Text(successText)};
  // A lone piece is a success: nothing needed splitting.
  if (code == kSinglePiece) return {false, {}, {}, Icon::Information, Text(kTextNoNeedToSplit)};
  if (code > 0) {
    return Failure(Text(pieceText) + NumberText(code), Text(kTextAbnormalTermination), Icon::Stop);
  }
  if (code == kSizeMismatch)
    return Failure(Text(kTextSizesDiffer), Text(kTextAbnormalTermination), Icon::Stop);
  if (code == kStopped)
    return Failure(Text(kTextNotFinished), Text(kTextProgramInterrupted), Icon::Exclamation);
  // -89, -90, -91: the text whose number is 7 minus the code; so are the codes added since.
  std::string text = Text(static_cast<int>(7 - static_cast<int64_t>(code)));
  if ((code == kChecksumMismatch || code == kManifestUnusable) && !finding.empty()) {
    text += "\n" + finding;
  }
  return Failure(std::move(text), Text(kTextAbnormalTermination), Icon::Stop);
}
