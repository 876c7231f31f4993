/*
 * Recognises the terminal subcommands and runs one of them, after setting the language, the texts,
 * the settings path and the signal handling.
 */
#include "shell/shell_command.h"

#include <csignal>
#include <cstdlib>
#include <cstring>

#include "naming/naming.h"
#include "settings/updreg.h"
#include "shell/commands.h"
#include "shell/interrupt.h"
#include "shell/shell_output.h"
#include "texts/help.h"

bool IsShellCommand(const char* first_argument) {
  if (first_argument == nullptr) return false;
  for (const char* name : {"split", "join", "verify", "repair"}) {
    if (std::strcmp(first_argument, name) == 0) return true;
  }
  return false;
}

int RunShellCommand(int argc, char** argv) {
  CurrentLanguage = LanguageOfLocale([](const char* name) { return std::getenv(name); });
  Help().FillTexts(kDefaultEnding);
  UpdReg::AnchorSettingsPath();
  // A file size limit (ulimit -f) fails the write with EFBIG instead of killing the program.
  std::signal(SIGXFSZ, SIG_IGN);
  CatchInterrupts();
  // Any name other than split, join or repair falls through to verify, which fits only once
  // IsShellCommand has accepted argv[1]. Each subcommand gets argv shifted by one, with its own
  // name as argv[0].
  const std::string command = argv[1];
  if (command == "split") return RunSplit(argc - 1, argv + 1);
  if (command == "join") return RunJoin(argc - 1, argv + 1);
  if (command == "repair") return RunRepair(argc - 1, argv + 1);
  return RunVerify(argc - 1, argv + 1);
}
