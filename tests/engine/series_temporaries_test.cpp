// Guards: a split killed while it wrote its checksum list or its recovery files left
// "<file>.tmp.<pid>" beside the pieces for good. Only this series' files of that pattern, of a
// process that no longer runs, go.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "engine/series_temporaries.h"
#include "support/ended_process.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

class SeriesTemporaries : public TempDirTest {};

TEST_F(SeriesTemporaries, OnlyThoseOfEndedRunsOfThisSeriesGo) {
  const std::string ended = std::to_string(EndedProcess());
  const pid_t running = fork();
  if (running == 0) {
    pause();
    _exit(0);
  }
  const std::string alive = std::to_string(running);
  struct Case {
    std::string name;
    bool removed;
  };
  const Case cases[] = {
      {"big.bin.Slivved_.par2.tmp." + ended, true},
      {"big.bin.Slivved_.vol0+1.par2.tmp." + ended, true},
      {"big.bin.Slivved_.vol07+1.par2.tmp." + ended, true},
      {"big.bin.Slivved_.vol3-5.par2.tmp." + ended, true},
      {"big.bin.Slivved_.sha256.tmp." + ended, true},
      // A run still under way, and this process, keep theirs.
      {"big.bin.Slivved_.par2.tmp." + alive, false},
      {"big.bin.Slivved_.sha256.tmp." + alive, false},
      {"big.bin.Slivved_.vol1+1.par2.tmp." + std::to_string(getpid()), false},
      // Other series, other endings, other files of this series, other patterns.
      {"other.bin.Slivved_.par2.tmp." + ended, false},
      {"xbig.bin.Slivved_.par2.tmp." + ended, false},
      {"big.bin.Slivved-.par2.tmp." + ended, false},
      {"big.bin.Slivved_.notes.par2.tmp." + ended, false},
      {"big.bin.Slivved_1.tmp." + ended, false},
      {"big.bin.Slivved_.sha256.tmp.0" + ended, false},
      {"big.bin.Slivved_.par2.tmp." + ended + "x", false},
      {"big.bin.Slivved_.par2.tmp.", false},
      {"big.bin.Slivved_.par2", false},
      {"big.bin.Slivved_.vol0+1.par2", false},
  };
  for (const Case& c : cases) WriteFile(c.name, "partial");
  // Something that is no plain file stays too.
  fs::create_directory(Path("big.bin.Slivved_.vol1+1.par2.tmp." + ended));

  RemoveDeadSeriesTemporaries(Path("big.bin"), ".Slivved_");

  for (const Case& c : cases) EXPECT_EQ(fs::exists(Path(c.name)), !c.removed) << c.name;
  EXPECT_TRUE(fs::is_directory(Path("big.bin.Slivved_.vol1+1.par2.tmp." + ended)));
  kill(running, SIGKILL);
  waitpid(running, nullptr, 0);
}

TEST_F(SeriesTemporaries, AMissingFolderIsNoError) {
  RemoveDeadSeriesTemporaries(Path("none/big.bin"), ".Slivved_");
  SUCCEED();
}

}  // namespace
