#include <exception>
#include <string>
#include <vector>

#include "app/MainFrm.h"
#include "app/application.h"
#include "app/globals.h"
#include "app/qt_prompts.h"
#include "common/globals.h"

int main(int argc, char** argv) {
  QtPrompts prompts;
  try {
    SlivverApplication application(argc, argv, prompts);
    QApplication::setApplicationName(QStringLiteral("Slivver"));
    QApplication::setApplicationDisplayName(QStringLiteral("Slivver"));
    try {
      TMain window(TheConvert, TheUpdReg, TheHelp, prompts, prompts);
      window.ProcessCommandLine(std::vector<std::string>(argv, argv + argc));
      // The command line may have ended the program already ("/exit").
      if (!window.IsTerminating()) {
        window.show();
        QApplication::exec();
      }
    } catch (const std::exception& error) {
      application.ReportException(error.what());
    }
  } catch (const std::exception&) {
    // Without an application object there is nothing to show the error in.
    return 1;
  }
  return RunResult;
}
