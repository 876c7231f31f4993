#pragma once
#include <functional>
#include <string>

// Hands documents and addresses to the user's own programs. Tests install a hook that records
// what would have been opened, so no browser or mail program starts during a test run.
namespace shell {

// Opens a local file (an absolute or relative path) with the user's program for it.
void OpenDocument(const std::string& path);
// Opens an address such as "mailto:..." or "https://...".
void OpenAddress(const std::string& address);

// While a hook is installed, OpenDocument and OpenAddress only call it with their argument.
// An empty hook restores the real opening. Returns the hook that was installed before.
using OpenHook = std::function<void(const std::string& target)>;
OpenHook SetOpenHook(OpenHook hook);

// Shows a text file in the viewer named by $SLIVVER_VIEWER (a program found through PATH, or
// its path), else xdg-open, and waits until that program has ended. Returns its exit status,
// or -1 when it could not be started.
int ViewAndWait(const std::string& path);
// True when no viewer of the user's choice is set, so xdg-open is used.
bool ViewerIsDesktopDefault();

}  // namespace shell
