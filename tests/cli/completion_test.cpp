/*
 * Checks the shell completion scripts by driving real shells. Bash and zsh run interactively on a
 * pseudo-terminal that TypeIntoShell feeds with keystrokes. Each test then searches everything the
 * terminal showed for the bracketed words that a completed line printed, because echoed keystrokes
 * and prompts are mixed in with them. Fish is asked without a terminal through complete
 * --do-complete, and its lines are cut down to their words and compared as one string. The zsh and
 * fish files are also only parsed, so a syntax error fails a test of its own.
 */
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

// The folder holding slivver.bash, _slivver and slivver.fish; every test here reads the scripts
// from it.
const std::string kCompletionDir = SLIVVER_COMPLETION_DIR;

// Types each line into an interactive shell (`shell`, started in `folder`) on a terminal and
// returns what the terminal showed. Each line is typed, a Tab pressed, then "Z" typed at the
// end and "printf '[%s]' " put in front before Enter, so the words as completed come out as
// "[slivver][split][Z]": a space that completion added shows as a word of its own.
std::string TypeIntoShell(std::vector<std::string> shell, const std::string& folder,
                          const std::vector<std::string>& lines) {
  // shell is taken by value so its strings can give the writable char* that execvp wants, and the
  // list ends in nullptr as execvp requires.
  std::vector<char*> argv;
  argv.reserve(shell.size() + 1);
  for (std::string& word : shell) argv.push_back(word.data());
  argv.push_back(nullptr);
  int terminal = -1;
  // The child gets a new pseudo-terminal as its terminal, and the parent keeps the other side in
  // terminal, so what the parent writes there reaches the shell as keystrokes.
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) {
    // In the child, _exit skips the stdio buffers and exit handlers copied from the test process;
    // 127 marks a failed start.
    if (chdir(folder.c_str()) != 0) _exit(127);
    setenv("TERM", "dumb", 1);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  std::string typed;
  // For "slivver sp" the keys are the line, Tab (completing to "slivver split "), Z, Ctrl-A to the
  // line start, then the printf words and Enter, so the shell runs printf '[%s]' slivver split Z
  // and prints [slivver][split][Z]; had completion added no space, Z would join the last word.
  for (const std::string& line : lines) typed += line + "\tZ\x01printf '[%s]' \r";
  // Ending the shell closes the terminal, so the read loop stops at once instead of waiting out
  // its deadline.
  typed += "exit\r";
  if (write(terminal, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) {
    typed.clear();
  }
  std::string shown;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  char buffer[4096];
  // Reads are polled in 200 ms steps so the 30-second deadline is rechecked even while the shell
  // prints nothing, and a hanging shell cannot stall the test.
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd ready{terminal, POLLIN, 0};
    if (poll(&ready, 1, 200) <= 0) continue;
    const ssize_t got = read(terminal, buffer, sizeof buffer);
    if (got <= 0) break;  // bash has exited and the terminal is closed
    shown.append(buffer, static_cast<size_t>(got));
  }
  // The shell has usually exited already; the kill covers one that has not, and waitpid reaps it
  // either way before the terminal is closed.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(terminal);
  return shown;
}

}  // namespace

TEST_F(CliTest, BashCompletesCommandsOptionsPresetsAndFiles) {
  const std::string helpers = "/usr/share/bash-completion/bash_completion";
  ASSERT_TRUE(fs::exists(helpers)) << "the bash-completion package is missing";
  // Only the bash-completion helpers and slivver.bash are loaded, with a short prompt.
  const std::string rc = WriteFile(
      "bashrc", "source " + helpers + "\nsource " + kCompletionDir + "/slivver.bash\nPS1='$ '\n");
  const std::vector<std::string> bash = {"bash", "--noprofile", "--rcfile", rc, "-i"};
  // An empty folder leaves no file names for completion to offer beside the commands and options.
  fs::create_directory(Path("empty"));
  const std::string shown = TypeIntoShell(bash, Path("empty"),
                                          {
                                              "slivver sp",
                                              "slivver split --pre",
                                              "slivver split --preset=fat",
                                              "slivver split --pause rem",
                                              "slivver join --del",
                                              "slivver verify --del",
                                              "slivver rep",
                                          });
  // Where completion ends on '=', as --pre completing to --preset=, no space is added, so Z sticks
  // to that word.
  for (const char* completed : {
           "[slivver][split][Z]",
           "[slivver][split][--preset=Z]",
           "[slivver][split][--preset=fat32][Z]",
           "[slivver][split][--pause][removable][Z]",
           "[slivver][join][--delete][Z]",
           // verify deletes nothing: it has no such option to complete to.
           "[slivver][verify][--delZ]",
           "[slivver][repair][Z]",
       }) {
    EXPECT_NE(shown.find(completed), std::string::npos) << completed << "\n" << shown;
  }

  // Files where files go, and only folders for --output-dir.
  fs::create_directory(Path("files"));
  WriteFile("files/big.bin", "x");
  fs::create_directory(Path("files/box"));
  const std::string withFiles =
      TypeIntoShell(bash, Path("files"), {"slivver split bi", "slivver split -o b"});
  EXPECT_NE(withFiles.find("[slivver][split][big.bin][Z]"), std::string::npos) << withFiles;
  EXPECT_NE(withFiles.find("[slivver][split][-o][box/Z]"), std::string::npos) << withFiles;
}

TEST_F(CliTest, ZshCompletesCommandsOptionsAndPresets) {
  // zsh's own completion system, with the folder of _slivver first in its search path.
  fs::create_directory(Path("zsh"));
  // ZDOTDIR makes zsh read this .zshrc; compinit -u skips its ownership check, -D writes no dump
  // file, and bindkey -e gives emacs keys so Ctrl-A reaches the line start.
  WriteFile("zsh/.zshrc", "fpath=('" + kCompletionDir +
                              "' $fpath)\nautoload -U compinit\ncompinit -u -D\nbindkey -e\n"
                              "PS1='$ '\n");
  fs::create_directory(Path("empty"));
  // env sets ZDOTDIR for the shell alone, since TypeIntoShell takes only a command line.
  const std::string shown =
      TypeIntoShell({"env", "ZDOTDIR=" + Path("zsh"), "zsh", "-i"}, Path("empty"),
                    {"slivver sp", "slivver split --pre", "slivver split --preset=fa",
                     "slivver split --pause=rem", "slivver join --del"});
  for (const char* completed : {
           "[slivver][split][Z]",
           "[slivver][split][--preset=Z]",
           "[slivver][split][--preset=fat32][Z]",
           "[slivver][split][--pause=removable][Z]",
           "[slivver][join][--delete][Z]",
       }) {
    EXPECT_NE(shown.find(completed), std::string::npos) << completed << "\n" << shown;
  }
}

TEST_F(CliTest, ZshAndFishCompletionFilesParse) {
  // Both commands only parse the script; an exit code of 0 means it parsed.
  EXPECT_EQ(RunShell("zsh -n '" + kCompletionDir + "/_slivver'"), 0);
  EXPECT_EQ(RunShell("fish --no-execute '" + kCompletionDir + "/slivver.fish'"), 0);
}

TEST_F(CliTest, FishCompletesCommandsOptionsAndPresets) {
  fs::create_directory(Path("empty"));
  // complete --do-complete prints each candidate of a line as word, Tab, description, and the
  // echoed "." marks where that line's candidates end.
  const std::string script =
      WriteFile("complete.fish",
                "cd '" + Path("empty") + "'\nsource '" + kCompletionDir +
                    "/slivver.fish'\nfor line in 'slivver sp' 'slivver split --pre' "
                    "'slivver split --preset=fa' 'slivver verify --del' 'slivver join --del' "
                    "'slivver rep'\n"
                    "  complete --do-complete $line\n  echo .\nend\n");
  ASSERT_EQ(RunShell("fish --no-config '" + script + "' >'" + Path("fish.txt") + "'"), 0);
  const std::string shown = ReadWholeFile(Path("fish.txt"));
  // Each completion's word, without its description.
  std::string words;
  // Each output line is cut at its first Tab, so "split<Tab>text" gives "split " and "." gives ".
  // "; a last line without a newline runs to the end of the output.
  size_t start = 0;
  while (start < shown.size()) {
    const size_t end = shown.find('\n', start);
    const std::string line = shown.substr(start, end - start);
    words += line.substr(0, line.find('\t')) + " ";
    start = end == std::string::npos ? shown.size() : end + 1;
  }
  // The line with no candidate, verify --del, leaves two dots in a row.
  EXPECT_EQ(words, "split . --preset . --preset=fat32 . . --delete . repair . ");
}
