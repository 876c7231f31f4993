#include "engine/verify_outcome.h"

#include "common/numbers.h"
#include "engine/convert.h"
#include "texts/help.h"

namespace {

std::string WithNumber(int text, int64_t number) {
  std::string filled = Text(text);
  const size_t at = filled.find("%1");
  if (at != std::string::npos) filled.replace(at, 2, NumberText(number));
  return filled;
}

}  // namespace

OutcomeReport DescribeVerification(const SeriesCheck& check, int64_t pieceCount) {
  if (check.stopped) return DescribeOutcome(kStopped, kTextAllPiecesIntact, kTextCouldNotReadPiece);
  if (check.findings.empty()) {
    return {false, {}, {}, Icon::Information, WithNumber(kTextAllPiecesIntact, pieceCount)};
  }
  // The box lists the findings one a line; the panel has one line, so there they follow each
  // other.
  std::string lines;
  std::string status;
  for (const PieceFinding& finding : check.findings) {
    // The whole file has no number of its own.
    const std::string line =
        (finding.number > 0 ? WithNumber(kTextSmallerFileNumber, finding.number) : "") +
        FindingText({finding.kind, finding.path});
    lines += (lines.empty() ? "" : "\n") + line;
    status += (status.empty() ? "" : "; ") + line;
  }
  return {true, Text(kTextPiecesDoNotMatch) + "\n" + lines, Text(kTextAbnormalTermination),
          Icon::Stop, status};
}

OutcomeReport DescribeUnusableManifest(const std::string& where) {
  return {true, Text(kTextNoUsableManifest) + where, Text(kTextAbnormalTermination), Icon::Stop,
          Text(kTextAbnormalTermination)};
}
