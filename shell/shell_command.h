#pragma once
// The terminal front door: "slivver split|join|verify|repair" with GNU-style options. It needs no
// window and no display, asks nothing through message boxes and never writes the settings.

// True when the first argument names a subcommand: "split", "join", "verify" or "repair".
bool IsShellCommand(const char* first_argument);

// Runs the subcommand named by argv[1]; returns the process exit code: 0 done, 1 the work
// failed, 2 bad usage, 130 after Ctrl+C.
int RunShellCommand(int argc, char** argv);
