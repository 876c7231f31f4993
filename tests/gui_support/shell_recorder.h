#pragma once
#include <string>
#include <vector>

#include "dialogs/shell_open.h"

// While it lives, records what the shell would have opened instead of starting a browser or
// a mail program; the hook installed before comes back when it ends.
class ShellRecorder {
 public:
  ShellRecorder()
      : previous_(
            shell::SetOpenHook([this](const std::string& target) { opened.push_back(target); })) {}
  ~ShellRecorder() { shell::SetOpenHook(previous_); }
  ShellRecorder(const ShellRecorder&) = delete;
  ShellRecorder& operator=(const ShellRecorder&) = delete;

  std::vector<std::string> opened;

 private:
  shell::OpenHook previous_;
};
