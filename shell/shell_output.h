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

// The language the locale asks for: the first of LANGUAGE (its first entry), LC_ALL,
// LC_MESSAGES and LANG that is set and not empty; 1 (Swedish) when it starts with "sv",
// else 0 (English).
using EnvironmentReader = std::function<const char*(const char* name)>;
int LanguageOfLocale(const EnvironmentReader& environment);

// "slivver: message" on standard error.
void PrintError(const std::string& message);
// "slivver: path: reason".
void PrintFileError(const std::string& path, const std::string& reason);
// A usage error: the message, then "Try 'slivver <command> --help'."; returns kExitUsage.
int UsageError(const std::string& command, const std::string& message);
// Writes the text whole to standard output (help, version, preset list).
void PrintOut(const std::string& text);
