#pragma once
#include <string>
#include <vector>

// What a parameter asks for before any window exists.
enum class InfoRequest { kNone, kHelp, kVersion };

// "--help" (or "-h") and "--version" among the parameters after the program's own path; the
// first one found counts.
InfoRequest FindInfoRequest(const std::vector<std::string>& parameters);

// The usage text of --help: what the program does, every keyword, the exit codes, the
// environment, an example and where to report bugs. slivver(1) is made from it by help2man.
std::string UsageText();
// The line --version prints: "Slivver 3.6".
std::string VersionText();
