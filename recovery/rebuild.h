#pragma once
// Rebuilds the missing and damaged files of a PAR 2.0 set from its recovery slices. Each slice
// of each file is checked against its MD5 and CRC-32; the bad ones are solved from as many
// recovery slices (with pivoting, dropping one that would make the matrix singular). Rebuilt
// files go to temporary names and are checked against their MD5 before anything is placed.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "recovery/par2_reader.h"

enum class FileState { kGood, kMissing, kDamaged };

// Told the bytes done of the total after each stretch of a long read; answers false to stop.
// An empty one lets the work run to its end.
using RecoveryProgress = std::function<bool(int64_t done, int64_t total)>;

struct AssessedFile {
  std::string name;
  FileState state = FileState::kGood;
  std::vector<bool> goodSlices;  // by slice
  // Whether a rebuild writes the file when it is bad. A set may name files beside the pieces:
  // their lost slices are solved for, as the others need them, but never written.
  bool write = true;
};

struct SetAssessment {
  std::vector<AssessedFile> files;  // in the Main packet's order
  int64_t missingSlices = 0;
  int64_t recoverySlices = 0;  // at hand
  bool stopped = false;        // the progress said stop: the files judged so far only
  // How many more recovery slices a rebuild needs; 0 when there are enough.
  int64_t MoreNeeded() const {
    return missingSlices > recoverySlices ? missingSlices - recoverySlices : 0;
  }
  bool AllGood() const;
};

// Reads every file of a complete set in folder and checks each slice.
SetAssessment AssessSet(const Par2Set& set, const std::string& folder,
                        const RecoveryProgress& progress = {});

enum class RebuildError {
  kNone,
  kIncomplete,   // the set lacks packets a rebuild needs (Par2Set::Complete)
  kNotEnough,    // too few independent recovery slices; more says how many more are needed
  kUnreadable,   // a piece or a recovery file could not be read
  kNotWritten,   // a rebuilt file could not be written (errno says why)
  kCheckFailed,  // a rebuilt file did not match its MD5
  kNoMemory,
  kStopped,  // the progress said stop
};

struct RebuiltFile {
  std::string path;       // folder + name: where it belongs
  std::string temporary;  // where it was rebuilt, checked
};

struct RebuildResult {
  RebuildError error = RebuildError::kNone;
  int64_t more = 0;     // with kNotEnough
  int systemError = 0;  // with kNotWritten and kUnreadable
  std::string path;     // with kNotWritten and kUnreadable: the file
  std::vector<RebuiltFile> files;
};

// Rebuilds every file the assessment found missing or damaged into a temporary file in
// workFolder (the pieces' folder, or another on read-only media) and checks it. On any failure
// the temporary files are gone and nothing else has changed, a stop as well.
RebuildResult RebuildFiles(const Par2Set& set, const std::string& folder,
                           const SetAssessment& assessment, const std::string& workFolder,
                           const RecoveryProgress& progress = {});

// Whether RebuildFiles would get past everything it can know before it writes: the set is
// complete, the recovery slices at hand solve the matrix, and every file it reads opens and
// holds its slices. Writes nothing; the error is one of kNone, kIncomplete, kNotEnough (with
// more) and kUnreadable.
RebuildResult CheckRebuild(const Par2Set& set, const std::string& folder,
                           const SetAssessment& assessment);

// Moves each damaged file aside as <name>.damaged (or .damaged.2 ... when taken) and renames
// the rebuilt one into place, so the work folder must have been the pieces' own (on read-only
// media, join from the temporary files instead). Returns 0 or the first system error; files
// placed before it stay placed.
int PlaceRebuiltFiles(const std::vector<RebuiltFile>& files);
// Deletes the temporary files.
void DiscardRebuiltFiles(const std::vector<RebuiltFile>& files);
