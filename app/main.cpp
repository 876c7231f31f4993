#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/MainFrm.h"
#include "app/application.h"
#include "app/command_line_usage.h"
#include "app/globals.h"
#include "app/program_prompts.h"
#include "app/unattended.h"
#include "common/globals.h"
#include "settings/updreg.h"
#include "shell/shell_command.h"

int main(int argc, char** argv) {
  if (argc > 1 && IsShellCommand(argv[1])) return RunShellCommand(argc, argv);
  // A file size limit (ulimit -f) must fail the write with EFBIG, which ends a piece in
  // free-space mode, instead of killing the program.
  std::signal(SIGXFSZ, SIG_IGN);
  // Answered before any window or display is needed.
  switch (FindInfoRequest(std::vector<std::string>(argv, argv + argc))) {
    case InfoRequest::kHelp:
      std::fputs(UsageText().c_str(), stdout);
      return 0;
    case InfoRequest::kVersion:
      std::fputs(VersionText().c_str(), stdout);
      return 0;
    case InfoRequest::kNone:
      break;
  }
  ChooseOffscreenWithoutDisplay();
  UpdReg::AnchorSettingsPath();

  ProgramPrompts prompts;
  try {
    SlivverApplication application(argc, argv, prompts);
    QApplication::setApplicationName(QStringLiteral("Slivver"));
    QApplication::setApplicationDisplayName(QStringLiteral("Slivver"));
    prompts.SetUnattended(NobodyWatches());
    try {
      TMain window(TheConvert, TheUpdReg, TheHelp, prompts, prompts);
      try {
        window.ProcessCommandLine(std::vector<std::string>(argv, argv + argc));
      } catch (const std::exception& error) {
        // The window is complete; only the rest of the command line is lost. The user still
        // gets the window, and a calling program the failure.
        application.ReportException(error.what());
        RunResult = 1;
      }
      if (prompts.Unattended()) {
        // Nobody could ever end the message loop: the run ends with the command line.
        ReportWindowOutcome(window);
        return RunResult;
      }
      // The command line may have ended the program already ("/exit").
      if (!window.IsTerminating()) {
        window.show();
        QApplication::exec();
      }
    } catch (const std::exception& error) {
      application.ReportException(error.what());
      // The window or its message loop broke down: no caller may read that as success.
      RunResult = 1;
    }
  } catch (const std::exception&) {
    // Without an application object there is nothing to show the error in.
    return 1;
  }
  return RunResult;
}
