#include "settings/settings_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/listing.h"
#include "platform/temporaries.h"
#include "settings/updreg.h"

namespace fs = std::filesystem;

namespace settings {
namespace {

// Far above any real settings file; guards against a path that names something else.
constexpr off_t kLargestFile = off_t{16} * 1024 * 1024;

// A line fit to quote in a message: control bytes shown as '?', long lines cut (never
// inside a UTF-8 character).
std::string Quotable(const std::string& line) {
  constexpr size_t kLongest = 80;
  std::string out;
  for (char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    out += (byte < 0x20 || byte == 0x7f) ? '?' : c;
  }
  if (out.size() > kLongest) {
    size_t cut = kLongest;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out = out.substr(0, cut) + "...";
  }
  return out;
}

std::string Reason(int error) {
  return std::generic_category().message(error);
}

[[noreturn]] void ThrowReadError(const std::string& path, const std::string& what) {
  throw SettingsError("Settings file " + path + " cannot be read: " + what + ".");
}

[[noreturn]] void ThrowWriteError(const std::string& path, const std::string& what) {
  throw SettingsError("Settings file " + path + " cannot be written: " + what +
                      ". The settings were not changed.");
}

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now so that a failing close can be reported.
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// A symbolic link (say, from a dotfiles folder) is followed, so the new text replaces the
// file it leads to and not the link.
std::string FollowLinks(const std::string& path) {
  fs::path current = path;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(current, error))) break;
    const fs::path target = fs::read_symlink(current, error);
    if (error) break;
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
  return current.string();
}

std::string FolderOf(const std::string& path) {
  const fs::path folder = fs::path(path).parent_path();
  return folder.empty() ? "." : folder.string();
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t moved = ::write(fd, text.data() + done, text.size() - done);
    if (moved < 0 && errno == EINTR) continue;
    if (moved <= 0) {
      if (moved == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(moved);
  }
  return true;
}

std::string TemporaryPrefix(const std::string& path) {
  return path + ".tmp.";
}

bool LockExclusive(int fd) {
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// Writes text to a temporary file beside path and renames it over path. Throws on failure;
// the temporary file is removed and the old file stands.
void ReplaceFile(const std::string& path, const std::string& text) {
  const std::string temporary = TemporaryPrefix(path) + std::to_string(::getpid());
  ::unlink(temporary.c_str());  // left over by a copy that died; we hold the lock
  Descriptor out(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (out.get() < 0) {
    ThrowWriteError(path,
                    "the temporary file " + temporary + " cannot be created: " + Reason(errno));
  }
  const auto fail = [&](const std::string& step) {
    const int error = errno;
    ::unlink(temporary.c_str());
    ThrowWriteError(path, step + ": " + Reason(error));
  };
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) ::fchmod(out.get(), old.st_mode & 07777);
  if (!WriteAll(out.get(), text)) fail("writing " + temporary + " failed");
  if (::fsync(out.get()) != 0) fail("flushing " + temporary + " failed");
  if (out.Close() != 0) fail("closing " + temporary + " failed");
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    fail("renaming " + temporary + " failed");
  }
  // The rename itself should outlive a crash too.
  Descriptor folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() >= 0) ::fsync(folder.get());
}

}  // namespace

std::optional<RegDocument> LoadSettingsFile(const std::string& path) {
  // A FIFO or a device in the settings' place must not hold up the start: nothing blocks in
  // open, and anything but a plain file is refused before a byte is read.
  Descriptor in(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (in.get() < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    ThrowReadError(path, Reason(errno));
  }
  struct stat info {};
  if (::fstat(in.get(), &info) != 0) ThrowReadError(path, Reason(errno));
  if (!S_ISREG(info.st_mode)) ThrowReadError(path, "it is not a plain file");
  if (info.st_size > kLargestFile) ThrowReadError(path, "it is too large to be a settings file");

  std::string text;
  char buffer[65536];
  while (true) {
    const ssize_t got = ::read(in.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ThrowReadError(path, Reason(errno));
    if (got == 0) break;
    text.append(buffer, static_cast<size_t>(got));
    if (text.size() > static_cast<size_t>(kLargestFile)) {
      ThrowReadError(path, "it is too large to be a settings file");
    }
  }

  ParseResult parsed = ParseRegDocument(text);
  if (parsed.problem) {
    const ParseProblem& p = *parsed.problem;
    throw SettingsError("Settings file " + path + " cannot be read: line " +
                        std::to_string(p.line) + " (" + Quotable(p.content) +
                        ") is not understood: " + p.reason +
                        ". The file is kept as it is; correct or remove it.");
  }
  return std::move(parsed.document);
}

void UpdateSettingsFile(const std::string& path,
                        const std::function<bool(RegDocument& document)>& change) {
  const std::string target = FollowLinks(path);
  // Refused before the folder or the lock is touched: nothing is created beside a device.
  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
    ThrowWriteError(path, "it is not a plain file");
  }
  const std::string folder = FolderOf(target);
  std::error_code error;
  fs::create_directories(folder, error);
  if (error)
    ThrowWriteError(path, "the folder " + folder + " cannot be created: " + error.message());

  const std::string lockPath = target + ".lock";
  Descriptor lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666));
  if (lock.get() < 0) {
    ThrowWriteError(path, "the lock file " + lockPath + " cannot be opened: " + Reason(errno));
  }
  while (::flock(lock.get(), LOCK_EX) != 0) {
    if (errno != EINTR)
      ThrowWriteError(path, "the lock on " + lockPath + " failed: " + Reason(errno));
  }

  std::optional<RegDocument> current = LoadSettingsFile(target);
  RegDocument document = current ? std::move(*current) : ParseRegDocument("").document;
  if (!change(document)) return;
  ReplaceFile(target, FormatRegDocument(document));
  // The lock goes with the descriptor, after the new file is in place.
}

void RemoveStaleTemporaries(const std::string& path) {
  const std::string target = FollowLinks(path);
  const std::string folder = FolderOf(target);
  const std::string own = fs::path(target).filename().string();
  std::vector<std::string> names;
  if (!platform::ListAll(folder, names)) return;
  std::vector<std::pair<std::string, pid_t>> leftovers;
  for (const std::string& name : names) {
    const std::optional<platform::TemporaryName> temporary = platform::ReadTemporaryName(name);
    if (!temporary || temporary->name != own || temporary->pid == ::getpid()) continue;
    leftovers.emplace_back(folder + "/" + name, temporary->pid);
  }
  if (leftovers.empty()) return;
  // Under the lock no writer is between creating its temporary file and renaming it; the
  // processes are asked after it is taken, so none can start writing after being asked.
  Descriptor lock(
      ::open((target + ".lock").c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666));
  if (lock.get() < 0 || !LockExclusive(lock.get())) return;
  for (const auto& [file, pid] : leftovers) {
    struct stat info {};
    if (platform::ProcessRuns(pid) || ::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
      continue;
    ::unlink(file.c_str());
  }
}

}  // namespace settings
