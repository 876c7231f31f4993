#include "platform/media.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/files.h"
#include "platform/seam_hooks.h"

namespace platform {
namespace {

constexpr const char* kDefaultMountTable = "/proc/self/mountinfo";
constexpr const char* kDefaultSysfsRoot = "/sys";

std::string mountTablePath;
std::string sysfsRoot;

std::string MountTable() {
  return mountTablePath.empty() ? kDefaultMountTable : mountTablePath;
}
std::string Sysfs() {
  return sysfsRoot.empty() ? kDefaultSysfsRoot : sysfsRoot;
}

struct MountEntry {
  std::string deviceNumber;  // "major:minor"
  std::string mountPoint;
  std::string fileSystem;
  std::string source;
};

bool IsOctal(char c) {
  return c >= '0' && c <= '7';
}

// The table writes blanks, tabs, newlines and backslashes in names as \ooo.
std::string Unescape(const std::string& field) {
  std::string text;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) &&
        IsOctal(field[i + 2]) && IsOctal(field[i + 3])) {
      text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                (field[i + 3] - '0'));
      i += 3;
    } else {
      text += field[i];
    }
  }
  return text;
}

// One line: id parent major:minor root mount-point options [optional fields] - type source ...
std::optional<MountEntry> ParseLine(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> fields;
  for (std::string field; in >> field;) fields.push_back(field);
  if (fields.size() < 6) return std::nullopt;
  size_t separator = 6;
  while (separator < fields.size() && fields[separator] != "-") ++separator;
  if (separator + 2 >= fields.size()) return std::nullopt;
  return MountEntry{fields[2], Unescape(fields[4]), Unescape(fields[separator + 1]),
                    Unescape(fields[separator + 2])};
}

std::vector<MountEntry> ReadMountTable() {
  std::vector<MountEntry> entries;
  std::ifstream in(MountTable());
  for (std::string line; std::getline(in, line);) {
    if (auto entry = ParseLine(line)) entries.push_back(std::move(*entry));
  }
  return entries;
}

std::optional<std::string> RealPath(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return std::nullopt;
  std::string text(real);
  std::free(real);
  return text;
}

// The canonical form of the path, or of its nearest existing parent when it does not exist.
std::string NearestExisting(const std::string& path) {
  std::string at = path;
  if (at.empty() || at[0] != '/') at = WorkingDirectory() + "/" + at;
  for (;;) {
    if (auto real = RealPath(at)) return *real;
    while (at.size() > 1 && at.back() == '/') at.pop_back();
    const size_t slash = at.rfind('/');
    if (slash == std::string::npos || slash == 0) return "/";
    at.resize(slash);
  }
}

bool Holds(const std::string& mountPoint, const std::string& path) {
  if (mountPoint == "/" || mountPoint == path) return true;
  return path.size() > mountPoint.size() && path.compare(0, mountPoint.size(), mountPoint) == 0 &&
         path[mountPoint.size()] == '/';
}

// The longest mount point holding the path; of equal ones the later, which is mounted on top.
std::optional<MountEntry> EntryFor(const std::string& canonical) {
  std::optional<MountEntry> best;
  for (auto& entry : ReadMountTable()) {
    if (!Holds(entry.mountPoint, canonical)) continue;
    if (!best || entry.mountPoint.size() >= best->mountPoint.size()) best = std::move(entry);
  }
  return best;
}

std::optional<std::string> ReadAttribute(const std::string& path) {
  std::ifstream in(path);
  std::string value;
  if (!(in >> value)) return std::nullopt;
  return value;
}

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

std::string LastComponent(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The kernel's name of the block device behind a mount (sdb1, sr0, ...), or empty.
std::string BlockDeviceName(const MountEntry& entry) {
  if (entry.source.rfind("/dev/", 0) != 0) return {};
  std::string name = LastComponent(entry.source);
  // Names such as /dev/disk/by-label/STICK lead to the device itself.
  if (auto real = RealPath(entry.source); real && real->rfind("/dev/", 0) == 0) {
    name = LastComponent(*real);
  }
  if (Exists(Sysfs() + "/class/block/" + name)) return name;
  // /dev/root and other aliases: the device number still names the device.
  if (auto real = RealPath(Sysfs() + "/dev/block/" + entry.deviceNumber)) {
    return LastComponent(*real);
  }
  return name;
}

bool IsOpticalName(const std::string& name) {
  if (name.size() < 3 || name.compare(0, 2, "sr") != 0) return false;
  for (size_t i = 2; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  return true;
}

bool IsRemovableDevice(const std::string& name) {
  if (name.empty()) return false;
  if (IsOpticalName(name)) return true;
  // The class entry is a link into the device tree, so ".." of a partition is its disk.
  const std::string device = Sysfs() + "/class/block/" + name;
  if (ReadAttribute(device + "/removable") == "1") return true;
  return Exists(device + "/partition") && ReadAttribute(device + "/../removable") == "1";
}

}  // namespace

std::string MountPointOf(const std::string& path) {
  std::string canonical = NearestExisting(path);
  if (auto entry = EntryFor(canonical)) return entry->mountPoint;
  // No readable table: the nearest existing folder is the best that can be said.
  if (IsDirectory(canonical)) return canonical;
  const size_t slash = canonical.rfind('/');
  return slash == 0 ? "/" : canonical.substr(0, slash);
}

bool IsRemovable(const std::string& path) {
  if (const auto forced = seam::hooks::Removable(path)) return *forced;
  const auto entry = EntryFor(NearestExisting(path));
  if (!entry) return false;
  if (entry->fileSystem == "iso9660" || entry->fileSystem == "udf") return true;
  // FUSE may sit on a block device (ntfs-3g on fuseblk) but is not treated as a medium.
  if (entry->fileSystem.rfind("fuse", 0) == 0) return false;
  return IsRemovableDevice(BlockDeviceName(*entry));
}

int64_t FreeSpace(const std::string& path) {
  if (const auto forced = seam::hooks::FreeSpace(path)) return *forced;
  struct statvfs info;
  if (statvfs(path.c_str(), &info) != 0) return 0;
  const uint64_t bytes = static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
  constexpr uint64_t kMax = std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(bytes > kMax ? kMax : bytes);
}

int64_t MaxFileSize(const std::string& path) {
  if (const auto forced = seam::hooks::MaxFileSize(path)) return *forced;
  constexpr int64_t kFatLimit = (int64_t{1} << 32) - 1;
  const std::string existing = NearestExisting(path);
  struct statfs info;
  if (statfs(existing.c_str(), &info) == 0 && info.f_type == MSDOS_SUPER_MAGIC) return kFatLimit;
  // Other file systems with 32-bit sizes say so here.
  if (pathconf(existing.c_str(), _PC_FILESIZEBITS) == 32) return kFatLimit;
  return -1;
}

uint64_t PhysicalMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

void SetMountTablePath(const std::string& path) {
  mountTablePath = path;
}
void SetSysfsRoot(const std::string& path) {
  sysfsRoot = path;
}

}  // namespace platform
