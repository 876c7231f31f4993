/*
 * Turns the results of verifying and rebuilding a series into the texts and OutcomeReport values
 * the window shows. FindingLine formats one finding. DescribeVerification gathers up to 100
 * findings and the verdict's remarks into a box text and a one-line status. The remaining
 * functions map refusal and failure codes to single messages, falling back to system texts from
 * strerror.
 */
#include "engine/verify_outcome.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/numbers.h"
#include "engine/convert.h"
#include "engine/rebuild_verdict.h"
#include "naming/naming.h"
#include "texts/filled_text.h"
#include "texts/help.h"

namespace {

// Caps the findings listed: with 250 findings, the first 100 are shown, then one line counting the
// 150 others.
constexpr size_t kFindingsShown = 100;

std::string WithNumber(int text, int64_t number) {
  return FilledText(text, NumberText(number));
}

}  // namespace

std::string FindingLine(const PieceFinding& finding) {
  return FindingLine(finding, RebuildVerdict{});
}

// A number found in both verdict lists gets only the rebuildable remark, because that test comes
// first. Number 0, the whole file, gets no number prefix.
std::string FindingLine(const PieceFinding& finding, const RebuildVerdict& verdict) {
  const auto holds = [&](const std::vector<int64_t>& numbers) {
    return std::find(numbers.begin(), numbers.end(), finding.number) != numbers.end();
  };
  // The whole file has no number of its own.
  return (finding.number > 0 ? WithNumber(kTextSmallerFileNumber, finding.number) : "") +
         FindingText({finding.kind, finding.path}) +
         (holds(verdict.rebuildable)   ? " " + Text(kTextCanBeRebuilt)
          : holds(verdict.undescribed) ? " " + Text(kTextNotDescribedBySet)
                                       : "");
}

OutcomeReport DescribeVerification(const SeriesCheck& check, int64_t pieceCount) {
  return DescribeVerification(check, pieceCount, RebuildVerdict{});
}

OutcomeReport DescribeVerification(const SeriesCheck& check, int64_t pieceCount,
                                   const RebuildVerdict& verdict) {
  // A stop is reported through DescribeOutcome as an interrupted run, and any partial findings are
  // dropped.
  if (check.stopped) return DescribeOutcome(kStopped, kTextAllPiecesIntact, kTextCouldNotReadPiece);
  if (check.findings.empty()) {
    // The first field is false, so no box is shown; only the message panel says how many pieces
    // were intact.
    return {false, {}, {}, Icon::Information, WithNumber(kTextAllPiecesIntact, pieceCount)};
  }
  // The box lists the findings one a line; the panel has one line, so there they follow each
  // other.
  std::string lines;
  std::string status;
  // A list gone wrong can make a finding of every piece: the first ones say what is wrong.
  const size_t shown = std::min(check.findings.size(), kFindingsShown);
  for (size_t i = 0; i < shown; ++i) {
    const std::string line = FindingLine(check.findings[i], verdict);
    lines += (lines.empty() ? "" : "\n") + line;
    status += (status.empty() ? "" : "; ") + line;
  }
  // Remarks after the findings go on their own line in the box but follow on the same status line
  // after a space.
  const auto add = [&](const std::string& more) {
    lines += "\n" + more;
    status += " " + more;
  };
  // The order is the findings, then the recovery files still needed, then any other reason, then
  // the count of findings not shown.
  if (verdict.moreNeeded > 0) add(MoreRecoveryFilesText(verdict.moreNeeded));
  if (!verdict.reason.empty()) add(verdict.reason);
  if (shown < check.findings.size()) {
    add(WithNumber(kTextMoreFindings, static_cast<int64_t>(check.findings.size() - shown)));
  }
  return {true, Text(kTextPiecesDoNotMatch) + "\n" + lines, Text(kTextAbnormalTermination),
          Icon::Stop, status};
}

OutcomeReport DescribeUnusableManifest(const std::string& where) {
  return {true, Text(kTextNoUsableManifest) + where, Text(kTextAbnormalTermination), Icon::Stop,
          Text(kTextAbnormalTermination)};
}

OutcomeReport DescribeRepairStopped() {
  return {true, Text(kTextRepairStopped), Text(kTextProgramInterrupted), Icon::Exclamation,
          Text(kTextRepairStopped)};
}

std::string MoreRecoveryFilesText(int64_t more) {
  return more == 1 ? Text(kTextOneMoreRecoveryFileNeeded)
                   : WithNumber(kTextMoreRecoveryFilesNeeded, more);
}

std::string SetRefusalText(SetRefusal refusal, const std::string& folder) {
  const std::string files = JoinFolderAndName(folder, "*.par2") + ": ";
  switch (refusal) {
    case SetRefusal::kNoFiles:
      // No set file was found, so the system's text for ENOENT is given.
      return files + std::strerror(ENOENT);
    case SetRefusal::kIncomplete:
      return files + Text(kTextRecoverySetDamaged);
    // Both cases give an empty text, so the caller adds nothing for them.
    case SetRefusal::kNamesNone:  // said on each piece's line instead
    case SetRefusal::kNone:
      break;
  }
  return {};
}

std::string RebuildFailureText(const RebuildResult& rebuild, const std::string& folder) {
  const auto system = [&] {
    // A zero systemError falls back to the text for EIO, and the path goes in front when it is
    // known.
    const std::string reason = std::strerror(rebuild.systemError != 0 ? rebuild.systemError : EIO);
    return rebuild.path.empty() ? reason : rebuild.path + ": " + reason;
  };
  switch (rebuild.error) {
    case RebuildError::kNone:
      return {};
    case RebuildError::kNotEnough:
      return MoreRecoveryFilesText(rebuild.more);
    case RebuildError::kIncomplete:
    case RebuildError::kCheckFailed:
      // A sound set rebuilds what its own checksums promise.
      return SetRefusalText(SetRefusal::kIncomplete, folder);
    case RebuildError::kUnreadable:
    case RebuildError::kNotWritten:
      return system();
    case RebuildError::kNoMemory:
      return std::strerror(ENOMEM);
    case RebuildError::kStopped:
      return Text(kTextRepairStopped);
  }
  // This is reached only for a value outside the enum.
  return {};
}
