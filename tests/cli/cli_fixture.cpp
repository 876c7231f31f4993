/*
 * Runs the program under test and prepares its inputs for the command-line tests. Run forks a
 * child that sends its output to two files in the test folder and then execs the program, while
 * the parent polls it against a deadline. Section, TextValue and DwordValue build lines of a
 * REGEDIT4 text, and WriteSettings puts them together into the settings file.
 * ExpectPiecesLikeGnuSplit compares the pieces on disk with what split makes of the same file, and
 * NamesContaining lists the entries of the test folder.
 */
#include "cli/cli_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

// The command line is the launcher words, then the program, then the parameters. The result's
// exitCode is set only if the child ends normally before the deadline; a killed child, or a failed
// fork, leaves it as ProgramRun starts it.
ProgramRun CliTest::Run(const std::vector<std::string>& parameters,
                        const std::vector<std::string>& launcher, int timeoutSeconds) const {
  const std::string outPath = Path("stdout.txt");
  const std::string errPath = Path("stderr.txt");
  std::vector<std::string> words = launcher;
  words.push_back(SLIVVER_PROGRAM);
  words.insert(words.end(), parameters.begin(), parameters.end());
  std::vector<char*> argv;
  // execvp needs writable char pointers, so they point into the words vector, which outlives the
  // exec.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  const pid_t child = fork();
  if (child == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Failing to open either output file or to enter the test folder ends the child with 127, the
    // same code as a failed exec.
    if (out < 0 || err < 0 || chdir(Dir().c_str()) != 0) _exit(127);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    // Removing the display variables means the program finds no display to show a window on.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("QT_QPA_PLATFORM");
    execvp(argv[0], argv.data());
    _exit(127);
  }
  ProgramRun run;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  pid_t ended = 0;
  // Polling with WNOHANG every 20 ms lets the parent kill the child at the deadline instead of
  // blocking forever; the child > 0 test skips the loop when fork failed.
  while (child > 0 && (ended = waitpid(child, &status, WNOHANG)) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // ended equals child only when waitpid saw the exit inside the loop, so a child killed at the
  // deadline gets no exit code.
  if (ended == child && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  run.out = ReadWholeFile(outPath);
  run.err = ReadWholeFile(errPath);
  fs::remove(outPath);
  fs::remove(errPath);
  return run;
}

// The leading and trailing newlines keep each section header on a line of its own when sections
// are appended.
std::string Section(const std::string& subkey) {
  return "\n[HKEY_CURRENT_USER\\Software\\Velund\\Slivver\\v3.6\\" + subkey + "]\n";
}

std::string TextValue(const std::string& name, const std::string& value) {
  return "\"" + name + "\"=\"" + value + "\"\n";
}

// Gives eight lowercase hex digits: for example, 10 becomes dword:0000000a. hex has room for those
// eight digits and the terminating NUL.
std::string DwordValue(const std::string& name, uint32_t value) {
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", value);
  return "\"" + name + "\"=dword:" + hex + "\n";
}

// Writes the BaseSize section, the row count, the index and two values per row. For rows {1000},
// these are BaseSizeValue_0 "1000" and BaseSizeText_0 "1000 bytes". moreSections is appended as it
// stands, and any older file is truncated.
void CliTest::WriteSettings(const std::vector<int64_t>& rows, int index,
                            const std::string& moreSections) const {
  std::string text = "REGEDIT4\n" + Section("BaseSize") +
                     DwordValue("BaseSizes", static_cast<uint32_t>(rows.size())) +
                     DwordValue("BaseSizeIndex", static_cast<uint32_t>(index));
  for (size_t n = 0; n < rows.size(); ++n) {
    text += TextValue("BaseSizeValue_" + std::to_string(n), std::to_string(rows[n]));
    text += TextValue("BaseSizeText_" + std::to_string(n), std::to_string(rows[n]) + " bytes");
  }
  std::ofstream(SettingsPath(), std::ios::binary | std::ios::trunc) << text << moreSections;
}

std::string CliTest::Settings() const {
  return ReadWholeFile(SettingsPath());
}

// split -d -a 4 names its outputs x0000, x0001 and so on, so piece k is compared with x%04d of k -
// 1. A piece numbered one past the count means the program made too many pieces.
void CliTest::ExpectPiecesLikeGnuSplit(const std::string& big, const std::string& base,
                                       int64_t size, const std::string& ending) const {
  const std::string gnu = Path("gnu-split");
  fs::remove_all(gnu);
  fs::create_directory(gnu);
  ASSERT_EQ(
      RunShell("cd '" + gnu + "' && split -a 4 -d -b " + std::to_string(size) + " '" + big + "' x"),
      0);
  int count = 0;
  for (const auto& entry : fs::directory_iterator(gnu)) {
    (void)entry;
    ++count;
  }
  ASSERT_GT(count, 0);
  for (int k = 1; k <= count; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "x%04d", k - 1);
    const std::string piece = base + ending + std::to_string(k);
    EXPECT_TRUE(FilesEqual(piece, gnu + "/" + name)) << piece;
  }
  EXPECT_FALSE(fs::exists(base + ending + std::to_string(count + 1)))
      << "more pieces than GNU split makes of " << big;
  fs::remove_all(gnu);
}

// Matches against the leaf name only, in whatever order the directory iterator yields the entries.
std::vector<std::string> CliTest::NamesContaining(const std::string& text) const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(Dir())) {
    const std::string name = entry.path().filename().string();
    if (name.find(text) != std::string::npos) names.push_back(name);
  }
  return names;
}
