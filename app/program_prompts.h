#pragma once
#include "app/dialog_runner.h"
#include "app/headless_prompts.h"
#include "app/qt_prompts.h"
#include "engine/prompts.h"

// The program's prompts: the real dialogs while someone can see the windows, the headless
// ones otherwise. Which it is becomes known only once the application object has chosen its
// platform, after the object that reports its exceptions already needs prompts.
class ProgramPrompts : public Prompts, public DialogRunner, public SaveFilterChoice {
 public:
  void SetUnattended(bool unattended) { unattended_ = unattended; }
  bool Unattended() const { return unattended_; }

  Answer MessageBox(const std::string& text, const std::string& caption, Buttons buttons,
                    Icon icon) override {
    return Chosen().MessageBox(text, caption, buttons, icon);
  }
  Answer DetailedMessageBox(const std::string& text, const std::string& caption, Buttons buttons,
                            Icon icon, const std::string& detail) override {
    return Chosen().DetailedMessageBox(text, caption, buttons, icon, detail);
  }
  std::optional<std::vector<std::string>> OpenFiles(const FileDialogRequest& request) override {
    return Chosen().OpenFiles(request);
  }
  std::optional<std::string> SaveFile(const FileDialogRequest& request) override {
    return Chosen().SaveFile(request);
  }
  std::optional<std::string> ChooseFolder(const FileDialogRequest& request) override {
    return Chosen().ChooseFolder(request);
  }
  bool AnswersForNobody() const override { return unattended_; }
  int Exec(QDialog& dialog) override {
    return unattended_ ? headless_.Exec(dialog) : qt_.Exec(dialog);
  }
  // A headless save dialog is always cancelled: nothing was chosen.
  int LastSaveFilter() const override { return unattended_ ? 0 : qt_.LastSaveFilter(); }

 private:
  Prompts& Chosen() { return unattended_ ? static_cast<Prompts&>(headless_) : qt_; }

  QtPrompts qt_;
  HeadlessPrompts headless_;
  bool unattended_ = false;
};
