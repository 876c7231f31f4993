#pragma once
#include <string>
#include <vector>

// What a parameter asks for before any window exists.
enum class InfoRequest { kNone, kHelp, kVersion };

// "--help" (or "-h") and "--version" among the parameters after the program's own path; the
// first one found counts.
InfoRequest FindInfoRequest(const std::vector<std::string>& parameters);

// The usage text of --help: every keyword, an example and the exit codes.
std::string UsageText();
// The line --version prints: "Slivver 3.6".
std::string VersionText();
