#include <csignal>
#include <string>
#include <vector>

#include "app/command_line_usage.h"
#include "app/window_library.h"
#include "shell/shell_command.h"
#include "shell/shell_output.h"

// The launcher: it links no Qt. Only the window loads it, from a library of its own.
int main(int argc, char** argv) {
  if (argc > 1 && IsShellCommand(argv[1])) return RunShellCommand(argc, argv);
  // A file size limit (ulimit -f) must fail the write with EFBIG, which ends a piece in
  // free-space mode, instead of killing the program.
  std::signal(SIGXFSZ, SIG_IGN);
  // Answered before any window or display is needed.
  switch (FindInfoRequest(std::vector<std::string>(argv, argv + argc))) {
    case InfoRequest::kHelp:
      return PrintOut(UsageText());
    case InfoRequest::kVersion:
      return PrintOut(VersionText());
    case InfoRequest::kNone:
      break;
  }
  return RunWindowLibrary(argc, argv);
}
