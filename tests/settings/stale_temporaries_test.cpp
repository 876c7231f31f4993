// Guards: a copy killed while writing the settings left "<file>.tmp.<pid>" behind for good.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "settings/settings_file.h"
#include "support/ended_process.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

class StaleTemporaries : public TempDirTest {};

TEST_F(StaleTemporaries, OnlyThoseOfEndedWritersOfThisFileGo) {
  const pid_t ended = EndedProcess();
  // The child only waits, standing in for a writer that is still running, so its temporary must be
  // kept.
  const pid_t running = fork();
  if (running == 0) {
    pause();
    _exit(0);
  }
  const std::string settings = Path("settings.reg");
  WriteFile("settings.reg", "REGEDIT4\n");
  struct Case {
    std::string name;
    bool removed;
  };
  // Only the first name removes: it is this file's name plus ".tmp." plus a plain decimal pid of a
  // process that is gone. The test's own pid, a leading zero, trailing text, another file's name
  // or an empty pid all keep the file.
  const Case cases[] = {
      {"settings.reg.tmp." + std::to_string(ended), true},
      {"settings.reg.tmp." + std::to_string(running), false},
      {"settings.reg.tmp." + std::to_string(getpid()), false},
      {"other.reg.tmp." + std::to_string(ended), false},
      {"settings.reg.tmp." + std::to_string(ended) + "x", false},
      {"settings.reg.tmp.0" + std::to_string(ended), false},
      {"settings.reg.tmp.", false},
  };
  for (const Case& c : cases) WriteFile(c.name, "partial");

  settings::RemoveStaleTemporaries(settings);

  for (const Case& c : cases) EXPECT_EQ(fs::exists(Path(c.name)), !c.removed) << c.name;
  // The settings file itself is never touched by the cleanup.
  EXPECT_TRUE(fs::exists(settings));
  // The waiting child is killed and reaped so it does not outlive the test.
  kill(running, SIGKILL);
  waitpid(running, nullptr, 0);
}

TEST_F(StaleTemporaries, AMissingFolderIsNoError) {
  // A path whose folder does not exist must neither throw nor create the folder.
  settings::RemoveStaleTemporaries(Path("none/settings.reg"));
  EXPECT_FALSE(fs::exists(Path("none")));
}

}  // namespace
