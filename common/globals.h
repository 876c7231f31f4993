#pragma once
#include <cstdint>

// Part of the settings key, the welcome line, the About box and the batch file.
inline constexpr const char* ProgramVersion = "3.6";

// The process exit code: 0, or 1 when a named file is missing or a split or join failed.
extern int8_t RunResult;
