#pragma once
#include <functional>
#include <optional>
#include <string>

#include "settings/reg_file.h"

// The settings file on disk. Nothing is cached. A write reads the file, changes it and
// puts the new text in place with one rename, all under an exclusive flock on
// "<file>.lock", so writers in any number of stores and processes take turns and never lose
// each other's values. Readers take no lock: the rename swaps the whole file at once, so a
// reader sees either the old or the new text, never a mix, and a read creates nothing.
namespace settings {

// Nullopt when the file does not exist. Throws SettingsError when it cannot be read or is
// not understood (naming the file, the line and its content).
std::optional<RegDocument> LoadSettingsFile(const std::string& path);

// Runs change on the current contents (an empty document when there is no file) and, when
// it reports a change, writes the result through a temporary file in the same folder,
// fsync and rename. A file that is not understood is left as it is and SettingsError is
// thrown, as for a write that fails (with the system's reason); the old file then stands.
void UpdateSettingsFile(const std::string& path,
                        const std::function<bool(RegDocument& document)>& change);

// Removes the temporary files "<file>.tmp.<pid>" beside the settings file that a writer left
// when it was killed: only names of that pattern whose process no longer runs, under the
// writers' lock. The temporary file of a running writer is left alone. Failures are ignored:
// a leftover file harms nothing but space.
void RemoveStaleTemporaries(const std::string& path);

}  // namespace settings
