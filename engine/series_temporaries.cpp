/*
 * Limits the sweep of dead temporaries in the pieces' folder to this series' checksum list and its
 * recovery files; every other file there is left alone.
 */
#include "engine/series_temporaries.h"

#include "naming/manifest_name.h"
#include "naming/naming.h"
#include "platform/listing.h"
#include "platform/temporaries.h"
#include "recovery/recovery_files.h"

void RemoveDeadSeriesTemporaries(const std::string& base, std::string_view ending) {
  const std::string prefix = FileNamePart(base) + std::string(ending);
  const std::string list = FileNamePart(ManifestPath(base, ending));
  platform::RemoveDeadTemporaries(platform::FolderOf(base), [&](std::string_view name) {
    return name == list || IsRecoveryFileName(name, prefix);
  });
}
