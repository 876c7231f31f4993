#pragma once
// Before a join: whether the recovery files beside the series rebuild its bad pieces first,
// where the rebuilt pieces go, and whether the join may then take its pieces in as it goes.
// One decision for every front door.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "naming/series_form.h"
#include "recovery/rebuild.h"

struct JoinRebuildRequest {
  SeriesForm form;
  std::string base;  // as PieceNameIn takes it
  std::string ending;
  // The file the join restores: pieces that cannot be rebuilt in their own folder (a disc) are
  // rebuilt beside it.
  std::string target;
  // The join meets its pieces one medium at a time: a piece not there may be on another.
  bool pausesForMedia = false;
  // Asked once the set can rebuild the bad pieces; empty: rebuilt unasked, as nothing changes
  // until a rebuilt piece checks out.
  std::function<bool()> agree{};
  RecoveryProgress progress{};
};

enum class JoinRebuild {
  kNothingToDo,     // no usable list, no set, nothing bad, or the pieces are in a restore's file
  kNeedsOneFolder,  // pieces may be on other media: the set was not read
  kTooFew,          // more recovery files are needed (moreNeeded); nothing was changed
  kDeclined,        // the set could rebuild, the answer was no; nothing was changed
  kRebuilt,         // rebuilt in place, or aside into standIns
  kFailed,          // the rebuild failed (why); nothing was changed
  kStopped,         // the progress said stop; nothing was changed
};

struct JoinRebuildResult {
  JoinRebuild outcome = JoinRebuild::kNothingToDo;
  int64_t moreNeeded = 0;            // kTooFew, and kFailed for too few independent slices
  std::vector<std::string> rebuilt;  // kRebuilt: the pieces' own paths
  // kRebuilt aside: piece number -> the checked file rebuilt in its stead, beside the target.
  std::map<int64_t, std::string> standIns;
  std::string why;  // kFailed: the reason, for a person

  // The join may begin (kFailed and kStopped end it).
  bool JoinGoesOn() const;
  // A join that deletes its pieces may consume them: not while the set knows of a bad piece it
  // has not rebuilt, as the pieces consumed before it would be gone from the set.
  bool MayConsume() const;
};

// Reads the series' checksum list and the recovery set beside its pieces, judges every piece
// and, when the set is enough and agree says yes, rebuilds the bad ones: in their folder when
// it can be written, else beside the target. A restore that consumed pieces of this series
// holds them in its file, where the set cannot read them: nothing is done.
JoinRebuildResult RebuildBeforeJoin(const JoinRebuildRequest& request);
