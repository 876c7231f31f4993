/*
 * Picks the message language from the locale variables and writes the program's messages. Errors
 * go to standard error with the program's prefix on each line. PrintOut writes to standard output
 * and reports a failed write once.
 */
#include "shell/shell_output.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "texts/filled_text.h"
#include "texts/help.h"

namespace {

// The first two letters of a locale or language name ("sv_SE.UTF-8", "sv").
bool IsLanguage(std::string_view name, std::string_view language) {
  return name.substr(0, 2) == language;
}

}  // namespace

int LanguageOfLocale(const EnvironmentReader& environment) {
  const auto value = [&environment](const char* name) {
    const char* text = environment(name);
    return std::string_view(text != nullptr ? text : "");
  };
  std::string_view locale;
  // The first non-empty value among LC_ALL, LC_MESSAGES and LANG is taken as the locale.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = value(name);
    if (!locale.empty()) break;
  }
  // gettext leaves the C locale's messages as POSIX defines them: LANGUAGE counts only outside.
  if (locale.empty() || locale == "C" || locale == "POSIX") return 0;
  std::string_view languages = value("LANGUAGE");
  // Without LANGUAGE, only the locale counts: "sv_SE.UTF-8" gives 1 and anything else gives 0.
  if (languages.empty()) return IsLanguage(locale, "sv") ? 1 : 0;
  // The first entry that starts with sv or en decides: a LANGUAGE of "de:sv:en" gives 1, because
  // de is skipped. A list with neither gives 0.
  while (!languages.empty()) {
    const size_t colon = languages.find(':');
    const std::string_view entry = languages.substr(0, colon);
    if (IsLanguage(entry, "sv")) return 1;
    if (IsLanguage(entry, "en")) return 0;
    languages = colon == std::string_view::npos ? std::string_view() : languages.substr(colon + 1);
  }
  return 0;
}

void PrintError(const std::string& message) {
  std::string lines;
  for (size_t start = 0; start <= message.size();) {
    const size_t end = std::min(message.find('\n', start), message.size());
    // Empty lines are dropped and every other line gets its own prefix, so "a\n\nb" prints two
    // lines.
    if (end > start) lines += "slivver: " + message.substr(start, end - start) + "\n";
    start = end + 1;
  }
  // An empty message, or one made only of line breaks, still prints the bare prefix.
  if (lines.empty()) lines = "slivver: \n";
  std::fputs(lines.c_str(), stderr);
}

void PrintFileError(const std::string& path, const std::string& reason) {
  PrintError(path + ": " + reason);
}

int UsageError(const std::string& command, const std::string& message) {
  PrintError(message);
  PrintError(FilledText(kTextShellTryHelp, command));
  return kExitUsage;
}

int PrintOut(const std::string& text) {
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (written && std::fflush(stdout) == 0) return kExitDone;
  // A failed write may leave errno at zero, in which case EIO is reported instead.
  const int error = errno != 0 ? errno : EIO;
  // Told once, and not again when the program ends.
  std::clearerr(stdout);
  PrintFileError("-", std::strerror(error));
  return kExitFailed;
}
