#pragma once

// Loads the window's library and runs the window with the program's parameters. Returns the
// window's exit code, or 1 after saying on standard error why the library could not be loaded.
int RunWindowLibrary(int argc, char** argv);
