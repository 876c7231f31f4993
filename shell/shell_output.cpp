#include "shell/shell_output.h"

#include <cstdio>
#include <string_view>

#include "texts/filled_text.h"
#include "texts/help.h"

int LanguageOfLocale(const EnvironmentReader& environment) {
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = environment(name);
    if (value == nullptr || *value == '\0') continue;
    std::string_view first(value);
    first = first.substr(0, first.find(':'));
    if (first.empty()) continue;
    return first.substr(0, 2) == "sv" ? 1 : 0;
  }
  return 0;
}

void PrintError(const std::string& message) {
  std::fputs(("slivver: " + message + "\n").c_str(), stderr);
}

void PrintFileError(const std::string& path, const std::string& reason) {
  PrintError(path + ": " + reason);
}

int UsageError(const std::string& command, const std::string& message) {
  PrintError(message);
  std::fputs((FilledText(kTextShellTryHelp, command) + "\n").c_str(), stderr);
  return kExitUsage;
}

void PrintOut(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}
