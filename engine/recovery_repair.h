#pragma once
// The recovery files beside a series' pieces: whether they can rebuild the missing and damaged
// pieces, and the rebuild itself, checked against the series' checksum list as well as the
// set's own MD5 before a piece is put in place.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/join_check.h"
#include "recovery/par2_reader.h"
#include "recovery/rebuild.h"

class TransferWindow;

// Why no set beside the pieces was taken.
enum class SetRefusal {
  kNone,        // one was taken
  kNoFiles,     // no *.par2 file is there
  kNamesNone,   // the sets there are whole, and name none of the pieces
  kIncomplete,  // a set lacks packets, or some are damaged or could not be read
};

// Of the sets found in the *.par2 files beside the pieces (names: their bare names), why none
// describes them: anyFiles says whether there were such files at all.
SetRefusal RefusalOf(const Par2Scan& scan, const std::vector<std::string>& names, bool anyFiles);

struct SeriesRecovery {
  bool hasSet = false;                        // a complete PAR 2.0 set beside the pieces names them
  SetRefusal refusal = SetRefusal::kNoFiles;  // when there is none
  Par2Set set;
  SetAssessment assessment;
  std::string folder;
  // Of the pieces (1-based numbers) the set judged missing or damaged.
  std::vector<int64_t> bad;
  // Recovery files still needed to rebuild them (each of Slivver's holds one slice); 0 when
  // the set is enough. A matrix the slices at hand cannot solve needs one more.
  int64_t moreNeeded = 0;
  // What a rebuild would meet before it writes (CheckRebuild), once something is bad.
  RebuildResult readiness;
  bool stopped = false;  // the progress said stop before every piece was read
  bool Rebuildable() const {
    return hasSet && !bad.empty() && moreNeeded == 0 && !stopped &&
           readiness.error == RebuildError::kNone;
  }
};

// Looks for the set among the *.par2 files in the pieces' folder, as AssessRecovery does,
// without reading the pieces.
SeriesRecovery FindRecoverySet(const std::vector<std::string>& piecePaths);
// Checks every piece against the set found (hasSet): fills in bad and moreNeeded.
void AssessFoundSet(SeriesRecovery& found, const std::vector<std::string>& piecePaths,
                    const RecoveryProgress& progress = {});

// Looks for the set among the *.par2 files in the pieces' folder (any program's, as long as it
// describes them by their bare names) and checks every piece against it. piecePaths[n - 1] is
// piece n; all lie in one folder. Every piece is read: progress is told, and may stop it.
SeriesRecovery AssessRecovery(const std::vector<std::string>& piecePaths,
                              const RecoveryProgress& progress = {});

enum class RepairOutcome {
  kNoSet,       // no recovery files name the pieces
  kNothingBad,  // the set finds every piece intact
  kNotEnough,   // more recovery files are needed (moreNeeded)
  kFailed,      // the rebuild or its check failed, or was stopped; nothing was changed (detail
                // says why)
  kRebuilt,     // the bad pieces were moved aside as <piece>.damaged and rebuilt in place
};

struct RepairResult {
  RepairOutcome outcome = RepairOutcome::kNoSet;
  int64_t moreNeeded = 0;
  std::vector<std::string> rebuilt;  // paths of the pieces rebuilt
  std::string detail;
  bool stopped = false;  // with kFailed: the progress said stop
  // RebuildAside only: piece number -> the checked file rebuilt in its stead, left for the
  // caller to read and then delete (StandInFiles does).
  std::map<int64_t, std::string> standIns;
};

// Rebuilds the bad pieces that AssessRecovery found (those of pieces, when it names some, and
// no file of the set that is not a piece), checks each against the list (when it lists the
// piece) and places them. The list is the series' checksum list; an empty one checks nothing
// beyond the set's MD5. detail gives the reason for every outcome but kRebuilt and
// kNothingBad.
RepairResult RepairSeries(const SeriesRecovery& found, const std::vector<std::string>& piecePaths,
                          const JoinList& list, const RecoveryProgress& progress = {},
                          const std::vector<int64_t>& pieces = {});

// For pieces whose folder cannot be written (a disc): rebuilds the bad pieces into workFolder,
// checked as RepairSeries checks them, and leaves them there in their pieces' stead. Nothing
// in the pieces' folder changes; on any failure or a stop the files made are gone.
RepairResult RebuildAside(const SeriesRecovery& found, const std::vector<std::string>& piecePaths,
                          const JoinList& list, const std::string& workFolder,
                          const RecoveryProgress& progress = {},
                          const std::vector<int64_t>& pieces = {});

// The files a rebuild left in the pieces' stead; deleted when it goes.
class StandInFiles {
 public:
  StandInFiles() = default;
  StandInFiles(const StandInFiles&) = delete;
  StandInFiles& operator=(const StandInFiles&) = delete;
  ~StandInFiles() { Discard(); }
  void Take(const std::map<int64_t, std::string>& files);
  const std::map<int64_t, std::string>& Files() const { return files_; }
  void Discard();

 private:
  std::map<int64_t, std::string> files_;
};

// Whether every piece is there (piecePaths lie in one folder). With pauses for several media
// the pieces may lie on other media: the set cannot tell those from lost ones.
bool AllPiecesPresent(const std::vector<std::string>& piecePaths);

// Progress of a rebuild in the window's bar, with the window served after each stretch;
// stops once StopRequested is set.
RecoveryProgress ProgressInWindow(TransferWindow& window);
