/*
 * Records each output of a command as a folder identity, a name and a source, so the same file is
 * never given to two sources; each claim searches the list in a linear scan.
 */
#include "planning/output_names.h"

#include "naming/naming.h"
#include "platform/listing.h"

std::optional<std::string> OutputNames::Claim(const platform::FileId& folder,
                                              const std::string& name, const std::string& source) {
  for (const Entry& entry : entries_) {
    if (entry.folder == folder && entry.name == name) return entry.source;
  }
  entries_.push_back({folder, name, source});
  return std::nullopt;
}

std::optional<std::string> ClaimOutputPath(OutputNames& outputs, const std::string& path,
                                           const std::string& source) {
  const std::string folder = platform::FolderOf(path);
  const std::optional<platform::FileId> id = platform::IdentityOf(folder.empty() ? "." : folder);
  // A folder that cannot be identified records nothing.
  if (!id) return std::nullopt;
  return outputs.Claim(*id, FileNamePart(path), source);
}
