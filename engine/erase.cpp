// Erasing a removable medium before pieces are written to it.
#include <filesystem>

#include "engine/convert.h"
#include "engine/transfer_window.h"
#include "platform/files.h"
#include "platform/listing.h"
#include "texts/help.h"

namespace {

// Longer paths cannot be handed to the OS; such entries are left alone.
constexpr size_t kPathLimit = 4096;

std::string Child(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// A real folder, not a link to one: a link could lead off the medium.
bool IsOwnFolder(const std::string& path) {
  std::error_code error;
  return std::filesystem::symlink_status(path, error).type() ==
         std::filesystem::file_type::directory;
}

}  // namespace

void Convert::EraseTree(const std::string& folder) {
  std::vector<std::string> names;
  if (!platform::ListAll(folder, names)) return;
  if (EraseDepth == 0) {
    eraseDevice_.reset();
    if (const auto id = platform::IdentityOf(folder)) eraseDevice_ = id->device;
    if (platform::IsDirectory(folder)) EraseFiles(folder);
  }
  ++EraseDepth;
  for (const std::string& name : names) {
    if (name == "." || name == "..") continue;
    const std::string path = Child(folder, name);
    if (path.size() >= kPathLimit || !IsOwnFolder(path)) continue;
    // Another file system mounted below the medium is not part of it.
    const auto id = platform::IdentityOf(path);
    if (!id || (eraseDevice_ && id->device != *eraseDevice_)) continue;
    EraseTree(path);
    EraseFiles(path);
  }
}

void Convert::EraseFiles(const std::string& folder) {
  std::string prefix = folder;
  if (prefix.empty() || prefix.back() != '/') prefix += '/';
  for (const std::string& name : platform::ListMatching(prefix, "*")) {
    const std::string path = prefix + name;
    if (path.size() >= kPathLimit) continue;
    if (spared_ && platform::IdentityOf(path) == spared_) continue;
    if (platform::DeleteFile(path)) {
      Window().SetStatus(0, "Delete " + path);
    } else {
      Window().MessageBox(Text(kTextCouldNotDeleteFile) + path, Text(kTextDelete), Buttons::Ok,
                          Icon::Exclamation);
    }
  }
}
