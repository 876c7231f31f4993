// Guards: a split killed while it wrote its recovery files left their temporary files
// ("<name>.par2.tmp.<pid>") beside the pieces for good, and the next split of that name kept
// them.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/shell_fixture.h"
#include "support/loop_mount.h"
#include "support/write_throttle.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t KiB = 1024;
constexpr int64_t MiB = 1024 * KiB;

std::vector<std::string> TemporaryNamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".tmp.") != std::string::npos) names.push_back(name);
  }
  return names;
}

// Starts the program with these arguments and kills it (SIGKILL) as soon as a file whose
// name holds mark is created in folder; false when the program ended before that.
bool KillWhenCreated(const std::string& folder, const std::string& mark,
                     const std::vector<std::string>& arguments, pid_t& killed) {
  const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (watch < 0 || inotify_add_watch(watch, folder.c_str(), IN_CREATE) < 0) return false;
  std::vector<std::string> words = {SLIVVER_PROGRAM};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  killed = fork();
  if (killed == 0) {
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  bool seen = false;
  alignas(inotify_event) char events[4096];
  while (!seen) {
    pollfd ready{watch, POLLIN, 0};
    // The wait is woken by the event; the period only lets an early end of the program show.
    if (poll(&ready, 1, 100) == 0) {
      if (waitpid(killed, nullptr, WNOHANG) == killed) break;
      continue;
    }
    const ssize_t got = read(watch, events, sizeof events);
    for (ssize_t at = 0; got > 0 && at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      if (event->len > 0 && std::string_view(event->name).find(mark) != std::string_view::npos) {
        seen = true;
      }
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  if (seen) {
    kill(killed, SIGKILL);
    waitpid(killed, nullptr, 0);
  }
  close(watch);
  return seen;
}

TEST_F(ShellTest, ASplitKilledWhileWritingRecoveryFilesLeavesNoTemporaryFileAfterTheNext) {
  LoopMount medium(Path("ext4.img"), Path("medium"), 64, "mkfs.ext4 -q -F -m 0");
  if (!medium.Mounted()) GTEST_SKIP() << medium.Reason();
  const std::string folder = medium.MountPoint();
  const std::string big = folder + "/big.bin";
  fs::copy_file(WriteRandomFile("big.bin", 4 * MiB, 7), big);
  const std::vector<std::string> split = {"split", "-q", "-f", "-b", "1M", "-r", "2", big};
  pid_t killed = 0;
  {
    // Each recovery file is flushed before the next is begun: on a slow medium the split is
    // still writing the first one when it is killed.
    WriteThrottle throttle(folder, 256 * KiB);
    if (!throttle.Active()) GTEST_SKIP() << throttle.Reason();
    ASSERT_TRUE(KillWhenCreated(folder, ".vol", split, killed));
  }
  const std::vector<std::string> left = TemporaryNamesIn(folder);
  ASSERT_FALSE(left.empty());
  // A checksum list the killed run was writing goes the same way.
  WriteFile("list", "partial");
  fs::copy_file(Path("list"), folder + "/big.bin.Slivved_.sha256.tmp." + std::to_string(killed));

  const ProgramRun again = Run(split);
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_TRUE(TemporaryNamesIn(folder).empty()) << left.front();
  EXPECT_EQ(Shell("cd '" + folder + "' && par2 verify -q big.bin.Slivved_.par2 >/dev/null 2>&1"),
            0);
}

}  // namespace
