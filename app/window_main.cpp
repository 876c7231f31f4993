#include "app/window_main.h"

#include <exception>
#include <string>
#include <vector>

#include "app/MainFrm.h"
#include "app/application.h"
#include "app/globals.h"
#include "app/program_prompts.h"
#include "app/unattended.h"
#include "common/globals.h"
#include "settings/updreg.h"

// The only symbol the library exports; everything else in it stays its own.
extern "C" __attribute__((visibility("default"))) int SlivverWindowMain(int argc, char** argv) {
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
