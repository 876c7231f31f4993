/*
 * Limits how fast this process writes to one block device. It creates a cgroup, sets the cgroup's
 * write limit and moves the process into it. The constructor gets the device's major:minor from
 * stat. Start tries each cgroup2 mount that offers the io controller, then each v1 blkio mount. It
 * records in group_ the folder it made and in home_ the cgroup.procs of the process's former
 * group. The destructor writes the pid back there and then removes the folder. The helpers parse
 * /proc/self/mounts and /proc/self/cgroup.
 */
#include "support/write_throttle.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace {

struct Mount {
  std::string point;
  std::string type;
  std::string options;
};

// Each line of /proc/self/mounts holds the source, mount point, type and options, separated by
// spaces. Only cgroup and cgroup2 entries are kept.
std::vector<Mount> CgroupMounts() {
  std::vector<Mount> mounts;
  std::ifstream table("/proc/self/mounts");
  std::string line;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    Mount mount;
    std::string source;
    fields >> source >> mount.point >> mount.type >> mount.options;
    if (mount.type == "cgroup" || mount.type == "cgroup2") mounts.push_back(mount);
  }
  return mounts;
}

// Matches one whole item between separators, so "io" does not match "iox".
bool HasWord(const std::string& list, char separator, const std::string& word) {
  std::istringstream words(list);
  std::string each;
  while (std::getline(words, each, separator)) {
    if (each == word) return true;
  }
  return false;
}

std::string ReadText(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream file(path);
  file << text;
  file.flush();
  // False when opening, writing or flushing the file failed.
  return static_cast<bool>(file);
}

// The process's cgroup in the hierarchy of the v1 controller, or in v2's ("" for v2).
std::string OwnCgroup(const std::string& controller) {
  std::ifstream list("/proc/self/cgroup");
  std::string line;
  while (std::getline(list, line)) {
    // Each line has the form hierarchy-id:controllers:path. The v2 entry has id 0 and an empty
    // controller list, so "0::/user.slice" yields "/user.slice".
    const size_t first = line.find(':');
    const size_t second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const bool match = controller.empty() ? line.compare(0, first, "0") == 0 && controllers.empty()
                                          : HasWord(controllers, ',', controller);
    if (match) return line.substr(second + 1);
  }
  // Falls back to the root when no line matches.
  return "/";
}

}  // namespace

WriteThrottle::WriteThrottle(const std::string& path, int64_t bytesPerSecond) {
  if (geteuid() != 0) {
    reason_ = "throttling a device through a cgroup needs root";
    return;
  }
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    reason_ = "cannot find the device of " + path;
    return;
  }
  // st_dev is the device that holds path. It is written as major:minor, the form that both io.max
  // and the blkio throttle take.
  const std::string device =
      std::to_string(major(info.st_dev)) + ":" + std::to_string(minor(info.st_dev));
  active_ = Start(device, bytesPerSecond);
}

bool WriteThrottle::Start(const std::string& device, int64_t bytesPerSecond) {
  const std::string pid = std::to_string(getpid());
  const std::string name = "/slivver-test-" + pid;
  const std::vector<Mount> mounts = CgroupMounts();
  // cgroup v2 where its io controller is there.
  for (const Mount& mount : mounts) {
    if (mount.type != "cgroup2") continue;
    if (!HasWord(ReadText(mount.point + "/cgroup.controllers"), ' ', "io")) continue;
    // Enables io for child groups. The result is not checked here; if the later io.max write
    // fails, the loop moves on to the next mount.
    WriteText(mount.point + "/cgroup.subtree_control", "+io");
    if (::mkdir((mount.point + name).c_str(), 0755) != 0) continue;
    group_ = mount.point + name;
    std::string own = OwnCgroup("");
    // An own cgroup of "/" maps to the mount point itself, which avoids a double slash in the
    // path.
    home_ = mount.point + (own == "/" ? "" : own) + "/cgroup.procs";
    // Both writes must succeed. Otherwise the empty group is removed and the next mount is tried.
    if (WriteText(group_ + "/io.max", device + " wbps=" + std::to_string(bytesPerSecond)) &&
        WriteText(group_ + "/cgroup.procs", pid)) {
      return true;
    }
    ::rmdir(group_.c_str());
    group_.clear();
  }
  // Else cgroup v1's blkio controller.
  for (const Mount& mount : mounts) {
    if (mount.type != "cgroup" || !HasWord(mount.options, ',', "blkio")) continue;
    if (::mkdir((mount.point + name).c_str(), 0755) != 0) continue;
    group_ = mount.point + name;
    std::string own = OwnCgroup("blkio");
    home_ = mount.point + (own == "/" ? "" : own) + "/cgroup.procs";
    if (WriteText(group_ + "/blkio.throttle.write_bps_device",
                  device + " " + std::to_string(bytesPerSecond)) &&
        WriteText(group_ + "/cgroup.procs", pid)) {
      return true;
    }
    ::rmdir(group_.c_str());
    group_.clear();
  }
  reason_ = "no cgroup here throttles writes (neither v2's io.max nor v1's blkio throttle)";
  return false;
}

WriteThrottle::~WriteThrottle() {
  if (group_.empty()) return;
  // The process has to leave first, because the kernel refuses to remove a cgroup that still has
  // members.
  WriteText(home_, std::to_string(getpid()));
  ::rmdir(group_.c_str());
}
