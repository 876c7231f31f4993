/*
 * Decides, for each finding of a checksum list, whether the recovery set beside the pieces
 * describes it and whether a rebuild would mend it. JudgeRebuild passes each finding through
 * Describes, which needs the set to hold the piece by name, to have found it bad, and to agree
 * with the list through SetAgreesWithList. A described finding counts as rebuildable only when the
 * set can rebuild; otherwise the verdict carries moreNeeded or a reason. The pieces a rebuild
 * writes are gathered here, with a whole-file finding standing for every piece the set found bad.
 */
#include "engine/rebuild_verdict.h"

#include <algorithm>

#include "engine/verify_outcome.h"
#include "naming/naming.h"

namespace {

bool Holds(const std::vector<int64_t>& numbers, int64_t n) {
  return std::find(numbers.begin(), numbers.end(), n) != numbers.end();
}

// Each byte becomes two lowercase hex digits, high nibble first, so the hash can be compared as
// text with the list's digest.
std::string Md5Hex(const Md5Hash& hash) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (const uint8_t byte : hash) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0f];
  }
  return text;
}

// Whether the set knows what makes this finding wrong.
bool Describes(const PieceFinding& finding, const SeriesRecovery& found,
               const std::vector<std::string>& piecePaths, const JoinList& list) {
  if (finding.number == 0) {
    // The whole file is wrong: the set must find the pieces that make it so. A piece the list
    // names beyond those read is none of the set's.
    return finding.path != list.otherPiece && !found.bad.empty();
  }
  // A numbered finding past the pieces read has no path to look up, so the set cannot describe it.
  if (finding.number > static_cast<int64_t>(piecePaths.size())) return false;
  const Par2FileEntry* entry =
      found.set.FileNamed(FileNamePart(piecePaths[static_cast<size_t>(finding.number) - 1]));
  return entry != nullptr && Holds(found.bad, finding.number) &&
         SetAgreesWithList(*entry, list, finding.number);
}

}  // namespace

bool RebuildVerdict::MendsAll(const std::vector<PieceFinding>& findings) const {
  // An empty list of findings mends nothing. Each finding enters rebuildable at most once, so
  // equal sizes mean every finding is mended.
  return !findings.empty() && rebuildable.size() == findings.size();
}

bool SetAgreesWithList(const Par2FileEntry& entry, const JoinList& list, int64_t n) {
  const auto listed = list.pieces.find(n);
  // A piece the list does not name gives nothing to disagree with, and a negative listed size is
  // not compared.
  if (listed == list.pieces.end()) return true;
  if (listed->second.size >= 0 && static_cast<uint64_t>(listed->second.size) != entry.length) {
    return false;
  }
  // Only MD5 lists can be checked against the set's MD5; other kinds, or an empty listed digest,
  // pass.
  return list.kind != DigestKind::kMd5 || listed->second.digest.empty() ||
         listed->second.digest == Md5Hex(entry.md5);
}

RebuildVerdict JudgeRebuild(const std::vector<PieceFinding>& findings, const SeriesRecovery& found,
                            const std::vector<std::string>& piecePaths, const JoinList& list) {
  RebuildVerdict verdict;
  // A stopped assessment judges nothing, so every field stays empty.
  if (findings.empty() || found.stopped) return verdict;
  if (!found.hasSet) {
    // Sets of other files describe none of these; one that lacks packets says so once.
    if (found.refusal == SetRefusal::kNamesNone) {
      for (const PieceFinding& finding : findings) verdict.undescribed.push_back(finding.number);
    } else if (found.refusal == SetRefusal::kIncomplete) {
      verdict.reason = SetRefusalText(found.refusal, found.folder);
    }
    return verdict;
  }
  const bool mendable = found.Rebuildable();
  bool waiting = false;  // a finding the set describes but cannot mend
  for (const PieceFinding& finding : findings) {
    if (!Describes(finding, found, piecePaths, list)) {
      verdict.undescribed.push_back(finding.number);
      continue;
    }
    if (!mendable) {
      waiting = true;
      continue;
    }
    verdict.rebuildable.push_back(finding.number);
    // Finding 0 stands for the whole file: the rebuild writes every piece the set found bad. For
    // example, bad {2, 5} adds 2 and 5.
    if (finding.number == 0) {
      verdict.pieces.insert(verdict.pieces.end(), found.bad.begin(), found.bad.end());
    } else {
      verdict.pieces.push_back(finding.number);
    }
  }
  // Sorted and made unique because a whole-file finding and a numbered one can name the same
  // piece.
  std::sort(verdict.pieces.begin(), verdict.pieces.end());
  verdict.pieces.erase(std::unique(verdict.pieces.begin(), verdict.pieces.end()),
                       verdict.pieces.end());
  if (waiting) {
    verdict.moreNeeded = found.moreNeeded;
    // With no count of missing files, the failure of the readiness check says why a rebuild would
    // fail.
    if (found.moreNeeded == 0) verdict.reason = RebuildFailureText(found.readiness, found.folder);
  }
  return verdict;
}
