// The built program in a real X session: an Xvfb server with the openbox window manager.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "cli/cli_fixture.h"

namespace {

using namespace std::chrono_literals;

bool HaveTool(const std::string& name) {
  return RunShell("command -v " + name + " >/dev/null 2>&1") == 0;
}

// Starts a program in the background with the given environment changes; returns its id.
pid_t Launch(std::vector<std::string> words, const std::vector<std::string>& set,
             const std::vector<std::string>& unset, const std::string& log, int keepFd = -1) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    std::FILE* out = std::fopen(log.c_str(), "w");
    if (out != nullptr) {
      dup2(fileno(out), STDOUT_FILENO);
      dup2(fileno(out), STDERR_FILENO);
    }
    for (const std::string& name : unset) unsetenv(name.c_str());
    for (const std::string& pair : set) putenv(strdup(pair.c_str()));
    if (keepFd >= 0) dup2(keepFd, 3);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return child;
}

// Waits for the process to end; -1 when it did not within the time or did not exit.
int WaitFor(pid_t child, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(50ms);
  }
  return -1;
}

void Stop(pid_t child) {
  if (child <= 0) return;
  kill(child, SIGTERM);
  if (WaitFor(child, 5s) == -1) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
}

class DesktopSession : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    for (const char* tool : {"Xvfb", "openbox", "wmctrl", "xwininfo"}) {
      if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed (scripts/test installs it)";
    }
    // Xvfb picks a free display itself and writes its number to descriptor 3.
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    server_ =
        Launch({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, {},
               {}, Path("xvfb.log"), pipeFds[1]);
    close(pipeFds[1]);
    std::string number;
    char c = 0;
    while (read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
    close(pipeFds[0]);
    ASSERT_FALSE(number.empty()) << ReadWholeFile(Path("xvfb.log"));
    display_ = ":" + number;
    manager_ =
        Launch({"openbox", "--sm-disable"}, {"DISPLAY=" + display_}, {}, Path("openbox.log"));
    ASSERT_TRUE(Eventually([&] { return X("wmctrl -m >/dev/null 2>&1") == 0; }))
        << "openbox did not come up: " << ReadWholeFile(Path("openbox.log"));
  }

  void TearDown() override {
    Stop(manager_);
    Stop(server_);
    CliTest::TearDown();
  }

  bool Eventually(const std::function<bool()>& done) {
    for (int i = 0; i < 200; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

  // Runs a shell command on the test's display.
  int X(const std::string& command) { return RunShell("DISPLAY=" + display_ + " " + command); }
  std::string XOutput(const std::string& command) {
    const std::string out = Path("x-output.txt");
    X(command + " >'" + out + "' 2>&1");
    return ReadWholeFile(out);
  }

  pid_t StartSlivver() {
    return Launch(
        {SLIVVER_PROGRAM},
        {"DISPLAY=" + display_, "SLIVVER_SETTINGS=" + SettingsPath(), "QT_QPA_PLATFORM=xcb"},
        {"WAYLAND_DISPLAY"}, Path("slivver.log"));
  }

  // The id of the program's window once the window manager manages it, or "".
  std::string WindowId() {
    std::string id;
    Eventually([&] {
      std::istringstream lines(XOutput("wmctrl -l"));
      std::string line;
      while (std::getline(lines, line)) {
        if (line.size() > 7 && line.compare(line.size() - 7, 7, "Slivver") == 0) {
          id = line.substr(0, line.find(' '));
          return true;
        }
      }
      return false;
    });
    return id;
  }

  // The top-left corner of the window's frame as the X server has it.
  std::pair<int, int> FrameCorner(const std::string& id) {
    const std::string info = XOutput("xwininfo -frame -id " + id);
    std::smatch x;
    std::smatch y;
    const std::regex xLine("Absolute upper-left X: +(-?[0-9]+)");
    const std::regex yLine("Absolute upper-left Y: +(-?[0-9]+)");
    if (!std::regex_search(info, x, xLine) || !std::regex_search(info, y, yLine)) return {-1, -1};
    return {std::stoi(x[1]), std::stoi(y[1])};
  }

  std::pair<int, int> StoredPosition() {
    const std::string text = Settings();
    std::smatch top;
    std::smatch left;
    if (!std::regex_search(text, top, std::regex("\"mainTop\"=dword:([0-9a-f]{8})")) ||
        !std::regex_search(text, left, std::regex("\"mainLeft\"=dword:([0-9a-f]{8})"))) {
      return {-1, -1};
    }
    return {static_cast<int>(std::stoul(left[1], nullptr, 16)),
            static_cast<int>(std::stoul(top[1], nullptr, 16))};
  }

  pid_t server_ = -1;
  pid_t manager_ = -1;
  std::string display_;
};

// Guards against the window creeping by the size of its frame at every start and exit, until
// its title bar is off the screen.
TEST_F(DesktopSession, WindowComesBackWhereItWasAfterFiveRestarts) {
  std::ofstream(SettingsPath()) << "REGEDIT4\n"
                                << Section("Position") << DwordValue("mainTop", 161)
                                << DwordValue("mainLeft", 237);
  std::pair<int, int> firstFrame{-1, -1};
  for (int cycle = 1; cycle <= 5; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    const pid_t slivver = StartSlivver();
    const std::string id = WindowId();
    if (id.empty()) Stop(slivver);
    ASSERT_FALSE(id.empty()) << ReadWholeFile(Path("slivver.log"));
    // The window manager may still be placing the frame around it.
    std::this_thread::sleep_for(300ms);
    const std::pair<int, int> frame = FrameCorner(id);
    if (cycle == 1) firstFrame = frame;
    EXPECT_EQ(frame, firstFrame);

    // Closed by its close box, through the window manager, as a user closes it.
    X("wmctrl -i -c " + id);
    const int exitCode = WaitFor(slivver, 20s);
    if (exitCode == -1) Stop(slivver);
    ASSERT_EQ(exitCode, 0) << ReadWholeFile(Path("slivver.log"));
    EXPECT_EQ(StoredPosition(), std::make_pair(237, 161));
  }
  // A first frame of a window asked for at 237, 161 lies around there, not off the screen.
  EXPECT_GE(firstFrame.first, 0);
  EXPECT_GE(firstFrame.second, 0);
  EXPECT_LE(std::abs(firstFrame.first - 237), 40);
  EXPECT_LE(std::abs(firstFrame.second - 161), 40);
}

}  // namespace
