#pragma once
// Rebuilds the missing and damaged files of a PAR 2.0 set from its recovery slices. Each slice
// of each file is checked against its MD5 and CRC-32; the bad ones are solved from as many
// recovery slices (with pivoting, dropping one that would make the matrix singular). Rebuilt
// files go to temporary names and are checked against their MD5 before anything is placed.
#include <cstdint>
#include <string>
#include <vector>

#include "recovery/par2_reader.h"

enum class FileState { kGood, kMissing, kDamaged };

struct AssessedFile {
  std::string name;
  FileState state = FileState::kGood;
  std::vector<bool> goodSlices;  // by slice
};

struct SetAssessment {
  std::vector<AssessedFile> files;  // in the Main packet's order
  int64_t missingSlices = 0;
  int64_t recoverySlices = 0;  // at hand
  // How many more recovery slices a rebuild needs; 0 when there are enough.
  int64_t MoreNeeded() const {
    return missingSlices > recoverySlices ? missingSlices - recoverySlices : 0;
  }
  bool AllGood() const;
};

// Reads every file of a complete set in folder and checks each slice.
SetAssessment AssessSet(const Par2Set& set, const std::string& folder);

enum class RebuildError {
  kNone,
  kIncomplete,   // the set lacks packets a rebuild needs (Par2Set::Complete)
  kNotEnough,    // too few independent recovery slices; more says how many more are needed
  kUnreadable,   // a piece or a recovery file could not be read
  kNotWritten,   // a rebuilt file could not be written (errno says why)
  kCheckFailed,  // a rebuilt file did not match its MD5
  kNoMemory,
};

struct RebuiltFile {
  std::string path;       // folder + name: where it belongs
  std::string temporary;  // where it was rebuilt, checked
};

struct RebuildResult {
  RebuildError error = RebuildError::kNone;
  int64_t more = 0;     // with kNotEnough
  int systemError = 0;  // with kNotWritten
  std::vector<RebuiltFile> files;
};

// Rebuilds every file the assessment found missing or damaged into a temporary file in
// workFolder (the pieces' folder, or another on read-only media) and checks it. On any failure
// the temporary files are gone and nothing else has changed.
RebuildResult RebuildFiles(const Par2Set& set, const std::string& folder,
                           const SetAssessment& assessment, const std::string& workFolder);

// Moves each damaged file aside as <name>.damaged (or .damaged.2 ... when taken) and renames
// the rebuilt one into place, so the work folder must have been the pieces' own (on read-only
// media, join from the temporary files instead). Returns 0 or the first system error; files
// placed before it stay placed.
int PlaceRebuiltFiles(const std::vector<RebuiltFile>& files);
// Deletes the temporary files.
void DiscardRebuiltFiles(const std::vector<RebuiltFile>& files);
