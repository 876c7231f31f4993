#pragma once

// The window's program: the designed command line, drops and the window itself, all with Qt.
// It is built into a library of its own that the launcher loads only when a window is wanted,
// so that the shell commands, --help and --version start without loading Qt.
extern "C" int SlivverWindowMain(int argc, char** argv);

// The library's file name and its entry's symbol.
inline constexpr const char* kWindowLibraryName = "libslivver-window.so";
inline constexpr const char* kWindowEntryName = "SlivverWindowMain";
