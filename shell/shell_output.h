#pragma once
// What the subcommands print: errors in the style of coreutils on standard error, and the
// language of the locale.
#include <functional>
#include <string>

// Exit codes of the subcommands.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitInterrupted = 130;

// The language of messages as gettext picks it: the locale is the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty. In the C locale (none of them set, "C" or
// "POSIX") it is English whatever LANGUAGE says. Otherwise a LANGUAGE that is set decides
// alone: its first entry of a language Slivver has (sv or en) is taken, and English when none
// is. Without LANGUAGE the locale decides. 1 (Swedish) for "sv", else 0 (English).
using EnvironmentReader = std::function<const char*(const char* name)>;
int LanguageOfLocale(const EnvironmentReader& environment);

// "slivver: message" on standard error; each line of a message of several lines begins with
// "slivver: " too, and its empty lines are left out.
void PrintError(const std::string& message);
// "slivver: path: reason".
void PrintFileError(const std::string& path, const std::string& reason);
// A usage error: the message, then "slivver: Try 'slivver <command> --help'."; returns
// kExitUsage.
int UsageError(const std::string& command, const std::string& message);
// Writes the text whole to standard output (help, version, preset list). Returns kExitDone,
// or kExitFailed after saying why when it could not be written (a full disk, a closed
// descriptor), as GNU's tools do.
int PrintOut(const std::string& text);
