#pragma once
#include <string>
#include <vector>

namespace platform {

// Runs a program found through PATH with the given arguments and waits for it to end.
// The program's name is passed as its argv[0], before the arguments. Returns its exit status
// (128 + the signal's number when a signal ended it), or -1 when it could not be started.
int RunAndWait(const std::string& program, const std::vector<std::string>& arguments);

// The environment variable's value, or the fallback when it is unset or empty.
std::string EnvironmentOr(const char* name, const std::string& fallback);

}  // namespace platform
