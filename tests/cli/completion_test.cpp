#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"

namespace fs = std::filesystem;

namespace {

const std::string kCompletionDir = SLIVVER_COMPLETION_DIR;

// Types each line into an interactive bash on a terminal, with bash-completion's helpers and
// Slivver's completion file sourced and `folder` as the working folder, and returns what the
// terminal showed. Each line is typed, a Tab pressed, then "Z" typed at the end and
// "printf '[%s]' " put in front before Enter, so the words as completed come out as
// "[slivver][split][Z]": a space that completion added shows as a word of its own.
std::string TypeIntoBash(const std::string& rcFile, const std::string& folder,
                         const std::vector<std::string>& lines) {
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    setenv("TERM", "dumb", 1);
    execlp("bash", "bash", "--noprofile", "--rcfile", rcFile.c_str(), "-i",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string typed;
  for (const std::string& line : lines) typed += line + "\tZ\x01printf '[%s]' \r";
  typed += "exit\r";
  if (write(terminal, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) {
    typed.clear();
  }
  std::string shown;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  char buffer[4096];
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd ready{terminal, POLLIN, 0};
    if (poll(&ready, 1, 200) <= 0) continue;
    const ssize_t got = read(terminal, buffer, sizeof buffer);
    if (got <= 0) break;  // bash has exited and the terminal is closed
    shown.append(buffer, static_cast<size_t>(got));
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(terminal);
  return shown;
}

}  // namespace

TEST_F(CliTest, BashCompletesCommandsOptionsPresetsAndFiles) {
  const std::string helpers = "/usr/share/bash-completion/bash_completion";
  ASSERT_TRUE(fs::exists(helpers)) << "the bash-completion package is missing";
  const std::string rc = WriteFile(
      "bashrc", "source " + helpers + "\nsource " + kCompletionDir + "/slivver.bash\nPS1='$ '\n");
  fs::create_directory(Path("empty"));
  const std::string shown = TypeIntoBash(rc, Path("empty"),
                                         {
                                             "slivver sp",
                                             "slivver split --pre",
                                             "slivver split --preset=fat",
                                             "slivver split --pause rem",
                                             "slivver join --del",
                                             "slivver verify --del",
                                         });
  for (const char* completed : {
           "[slivver][split][Z]",
           "[slivver][split][--preset=Z]",
           "[slivver][split][--preset=fat32][Z]",
           "[slivver][split][--pause][removable][Z]",
           "[slivver][join][--delete][Z]",
           // verify deletes nothing: it has no such option to complete to.
           "[slivver][verify][--delZ]",
       }) {
    EXPECT_NE(shown.find(completed), std::string::npos) << completed << "\n" << shown;
  }

  // Files where files go, and only folders for --output-dir.
  fs::create_directory(Path("files"));
  WriteFile("files/big.bin", "x");
  fs::create_directory(Path("files/box"));
  const std::string withFiles =
      TypeIntoBash(rc, Path("files"), {"slivver split bi", "slivver split -o b"});
  EXPECT_NE(withFiles.find("[slivver][split][big.bin][Z]"), std::string::npos) << withFiles;
  EXPECT_NE(withFiles.find("[slivver][split][-o][box/Z]"), std::string::npos) << withFiles;
}

TEST_F(CliTest, ZshAndFishCompletionFilesParse) {
  EXPECT_EQ(RunShell("zsh -n '" + kCompletionDir + "/_slivver'"), 0);
  EXPECT_EQ(RunShell("fish --no-execute '" + kCompletionDir + "/slivver.fish'"), 0);
}

TEST_F(CliTest, FishCompletesCommandsOptionsAndPresets) {
  fs::create_directory(Path("empty"));
  const std::string script =
      WriteFile("complete.fish",
                "cd '" + Path("empty") + "'\nsource '" + kCompletionDir +
                    "/slivver.fish'\nfor line in 'slivver sp' 'slivver split --pre' "
                    "'slivver split --preset=fa' 'slivver verify --del' 'slivver join --del'\n"
                    "  complete --do-complete $line\n  echo .\nend\n");
  ASSERT_EQ(RunShell("fish --no-config '" + script + "' >'" + Path("fish.txt") + "'"), 0);
  const std::string shown = ReadWholeFile(Path("fish.txt"));
  // Each completion's word, without its description.
  std::string words;
  size_t start = 0;
  while (start < shown.size()) {
    const size_t end = shown.find('\n', start);
    const std::string line = shown.substr(start, end - start);
    words += line.substr(0, line.find('\t')) + " ";
    start = end == std::string::npos ? shown.size() : end + 1;
  }
  EXPECT_EQ(words, "split . --preset . --preset=fat32 . . --delete . ");
}
