#include "engine/verify_outcome.h"

#include <algorithm>

#include "common/numbers.h"
#include "engine/convert.h"
#include "texts/filled_text.h"
#include "texts/help.h"

namespace {

constexpr size_t kFindingsShown = 100;

std::string WithNumber(int text, int64_t number) {
  return FilledText(text, NumberText(number));
}

}  // namespace

std::string FindingLine(const PieceFinding& finding, const std::vector<int64_t>& rebuildable) {
  // The whole file has no number of its own.
  return (finding.number > 0 ? WithNumber(kTextSmallerFileNumber, finding.number) : "") +
         FindingText({finding.kind, finding.path}) +
         (std::find(rebuildable.begin(), rebuildable.end(), finding.number) != rebuildable.end()
              ? " " + Text(kTextCanBeRebuilt)
              : "");
}

OutcomeReport DescribeVerification(const SeriesCheck& check, int64_t pieceCount,
                                   const std::vector<int64_t>& rebuildable, int64_t moreNeeded) {
  if (check.stopped) return DescribeOutcome(kStopped, kTextAllPiecesIntact, kTextCouldNotReadPiece);
  if (check.findings.empty()) {
    return {false, {}, {}, Icon::Information, WithNumber(kTextAllPiecesIntact, pieceCount)};
  }
  // The box lists the findings one a line; the panel has one line, so there they follow each
  // other.
  std::string lines;
  std::string status;
  // A list gone wrong can make a finding of every piece: the first ones say what is wrong.
  const size_t shown = std::min(check.findings.size(), kFindingsShown);
  for (size_t i = 0; i < shown; ++i) {
    const std::string line = FindingLine(check.findings[i], rebuildable);
    lines += (lines.empty() ? "" : "\n") + line;
    status += (status.empty() ? "" : "; ") + line;
  }
  if (moreNeeded > 0) {
    const std::string more = WithNumber(kTextMoreRecoveryFilesNeeded, moreNeeded);
    lines += "\n" + more;
    status += " " + more;
  }
  if (shown < check.findings.size()) {
    const std::string more =
        WithNumber(kTextMoreFindings, static_cast<int64_t>(check.findings.size() - shown));
    lines += "\n" + more;
    status += " " + more;
  }
  return {true, Text(kTextPiecesDoNotMatch) + "\n" + lines, Text(kTextAbnormalTermination),
          Icon::Stop, status};
}

OutcomeReport DescribeUnusableManifest(const std::string& where) {
  return {true, Text(kTextNoUsableManifest) + where, Text(kTextAbnormalTermination), Icon::Stop,
          Text(kTextAbnormalTermination)};
}
