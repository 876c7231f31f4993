#include "app/MainFrm.h"

// The one call site of the command line, after the window and its dialogs exist. Reading the
// parameters and acting on them is the command line's own work, not done yet: for now the
// window starts as if it had been given none.
void TMain::ProcessCommandLine(const std::vector<std::string>& parameters) {
  (void)parameters;
}
