/*
 * Gives each test a folder of its own under the system temp directory and points the settings file
 * into it through an environment variable. SetUp must run before any helper, because Path builds
 * on dir_. TearDown returns to the old working directory before it deletes the folder. Free
 * helpers read whole files, compare two files and run shell commands.
 */
#include "support/temp_dir.h"

#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

void TempDirTest::SetUp() {
  std::string pattern = (fs::temp_directory_path() / "slivver-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX inside the buffer, so pattern then holds the name of the folder it
  // created. On failure the assertion ends SetUp.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  dir_ = pattern;
  settings_ = dir_ + "/settings.reg";
  // The third argument 1 overwrites any value already set, so the code under test reads its
  // settings from inside the folder.
  setenv("SLIVVER_SETTINGS", settings_.c_str(), 1);
  oldWorkingDir_ = fs::current_path().string();
}

void TempDirTest::TearDown() {
  std::error_code ignored;
  // Goes back first, so the process is not left inside the folder that is about to be removed.
  fs::current_path(oldWorkingDir_, ignored);
  // Tests may leave folders without permissions; give them back before removing.
  for (auto it = fs::recursive_directory_iterator(dir_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // Symlinked folders are skipped, so no permissions change outside the temporary folder.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(dir_, ignored);
}

std::string TempDirTest::WriteFile(const std::string& name, const std::string& bytes) const {
  const std::string path = Path(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::string TempDirTest::WriteRandomFile(const std::string& name, int64_t size,
                                         uint32_t seed) const {
  std::mt19937 generator(seed);
  std::string bytes(static_cast<size_t>(size), '\0');
  // Only the low byte of each 32-bit draw is kept. The same seed gives the same bytes on every
  // run.
  for (auto& byte : bytes) byte = static_cast<char>(generator() & 0xff);
  return WriteFile(name, bytes);
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int RunShell(const std::string& command) {
  const int status = std::system(command.c_str());
  // Gives -1 both when system itself fails and when the shell did not exit normally, for example
  // when a signal ended it.
  if (status == -1 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

bool FilesEqual(const std::string& a, const std::string& b) {
  // cmp -s prints nothing and exits 0 only when the contents are identical.
  return RunShell("cmp -s '" + a + "' '" + b + "'") == 0;
}
