/*
 * Lists folder entries through opendir and readdir. ListMatching keeps names that match an escaped
 * fnmatch pattern, are not hidden and stat as plain files. IsListedFile applies the same name and
 * type rules to one name without reading the folder. ListAll returns every entry except "." and
 * "..". Folder owns the DIR handle, so each return path closes it.
 */
#include "platform/listing.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <cstring>

namespace platform {
namespace {

// Only '*' and '?' are wildcards in a listing pattern. File names often hold '[' (for example
// "film [1080p].mkv") and may hold '\'; fnmatch would read those as a class or an escape, so
// they are escaped to stand for themselves.
std::string LiteralBrackets(const std::string& pattern) {
  std::string escaped;
  escaped.reserve(pattern.size());
  for (const char c : pattern) {
    // "a[1].mkv" becomes "a\[1\].mkv", which fnmatch then matches only against that exact name.
    if (c == '[' || c == ']' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

class Folder {
 public:
  // An empty path opens ".", so an empty folder means the working directory.
  explicit Folder(const std::string& path) : dir_(opendir(path.empty() ? "." : path.c_str())) {}
  ~Folder() {
    if (dir_) closedir(dir_);
  }
  // Copying is deleted so that closedir runs once for each opened handle.
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  DIR* get() const { return dir_; }

 private:
  DIR* dir_;
};

bool IsDotOrDotDot(const char* name) {
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

}  // namespace

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  // "dir/a.txt" gives "dir/", and "a.txt" gives "".
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::vector<std::string> ListMatching(const std::string& folder, const std::string& pattern) {
  std::vector<std::string> names;
  Folder dir(folder);
  if (!dir.get()) return names;
  const std::string escaped = LiteralBrackets(pattern);
  while (const dirent* entry = readdir(dir.get())) {
    if (entry->d_name[0] == '.') continue;
    if (fnmatch(escaped.c_str(), entry->d_name, 0) != 0) continue;
    struct stat info;
    // The name is resolved against the open folder's descriptor, and flags 0 follow links, so a
    // link to a plain file is kept.
    if (fstatat(dirfd(dir.get()), entry->d_name, &info, 0) != 0 || !S_ISREG(info.st_mode)) {
      continue;
    }
    names.emplace_back(entry->d_name);
  }
  return names;
}

bool IsListedFile(const std::string& folder, const std::string& name) {
  // A name holding '/' could point into a subfolder, so it is refused.
  if (name.empty() || name[0] == '.' || name.find('/') != std::string::npos) return false;
  const std::string path =
      folder.empty() ? name : folder + (folder.back() == '/' ? "" : "/") + name;
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool ListAll(const std::string& folder, std::vector<std::string>& names) {
  // The vector is cleared before opening, so a false return leaves names empty.
  names.clear();
  Folder dir(folder);
  if (!dir.get()) return false;
  while (const dirent* entry = readdir(dir.get())) {
    if (!IsDotOrDotDot(entry->d_name)) names.emplace_back(entry->d_name);
  }
  return true;
}

}  // namespace platform
