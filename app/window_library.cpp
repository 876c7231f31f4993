#include "app/window_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/window_main.h"
#include "naming/naming.h"
#include "shell/shell_output.h"
#include "texts/help.h"
#include "texts/text_numbers.h"

namespace {

int ReportNoWindow(const std::string& reason) {
  // No window and no settings: the terminal's language, as the shell commands speak it.
  CurrentLanguage = LanguageOfLocale([](const char* name) { return std::getenv(name); });
  Help().FillTexts(kDefaultEnding);
  PrintError(Text(kTextWindowNotLoaded) + reason);
  return kExitFailed;
}

}  // namespace

int RunWindowLibrary(int argc, char** argv) {
  // The library's place is fixed relative to the program's own file (a link to the program
  // leads there too); no search path is asked, so no other folder can offer a library.
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return ReportNoWindow(std::string("/proc/self/exe: ") + std::strerror(errno));
  std::string path(self, static_cast<size_t>(length));
  path.erase(path.rfind('/') + 1);
  path += std::string(SLIVVER_WINDOW_FOLDER) + "/" + kWindowLibraryName;
  // RTLD_LOCAL: the window's copy of the core keeps to itself. The library is never unloaded;
  // its objects live until the process ends, as a linked window's would.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return ReportNoWindow(dlerror());
  void* entry = dlsym(library, kWindowEntryName);
  if (entry == nullptr) return ReportNoWindow(dlerror());
  return reinterpret_cast<int (*)(int, char**)>(entry)(argc, argv);
}
