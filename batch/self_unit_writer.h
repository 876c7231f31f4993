#pragma once
#include <string>

#include "batch/self_unit_text.h"

enum class SelfUnitOutcome {
  kCreated,       // written and its size on disk checked: text 150
  kCannotCreate,  // nothing written: text 172
  kSizeMismatch,  // the file on disk does not have the counted size; it stays: 172 / 90
  kNameRefused,   // a name the batch file cannot hold; nothing written: text 240 + name
};

struct SelfUnitResult {
  SelfUnitOutcome outcome = SelfUnitOutcome::kCannotCreate;
  std::string refusedName;  // kNameRefused only
};

// Writes the batch file to path (replacing a file there) and checks its size on disk against
// the counted bytes. A path ending in ".sh" gets the rejoin script instead (mode 0755). Refuses,
// before anything is written, names the batch file cannot hold and a path that is one of the
// series' own files (the big file or a piece).
SelfUnitResult WriteSelfUnitFile(const std::string& path, const SelfUnitRequest& request);
