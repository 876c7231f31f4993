#pragma once
#include <cstdio>
#include <string>

#include "app/dialog_runner.h"
#include "engine/prompts.h"

// The prompts of a run that nobody watches: every message box goes to standard error with its
// caption, a question is answered No and a notice OK, file dialogs are cancelled and modal
// dialogs rejected without being shown. Such a run can never wait for a person.
// The text as lines of standard error: each of its lines starts with "slivver: ", so a
// reader can tell the program's lines from those of others, and each ends with a line break.
std::string WithProgramPrefix(const std::string& text);

class HeadlessPrompts : public Prompts, public DialogRunner {
 public:
  explicit HeadlessPrompts(std::FILE* out = stderr) : out_(out) {}

  Answer MessageBox(const std::string& text, const std::string& caption, Buttons buttons,
                    Icon icon) override;
  Answer DetailedMessageBox(const std::string& text, const std::string& caption, Buttons buttons,
                            Icon icon, const std::string& detail) override;
  std::optional<std::vector<std::string>> OpenFiles(const FileDialogRequest& request) override;
  std::optional<std::string> SaveFile(const FileDialogRequest& request) override;
  std::optional<std::string> ChooseFolder(const FileDialogRequest& request) override;
  int Exec(QDialog& dialog) override;
  bool AnswersForNobody() const override { return true; }

 private:
  void Write(const std::string& line);

  std::FILE* out_;
};
