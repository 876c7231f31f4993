#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/prompts.h"

struct ShownMessage {
  std::string text;
  std::string caption;
  Buttons buttons;
  Icon icon;
  std::string detail = {};  // the detail text, empty for a plain message box
};

// Answers every question from a script and records what was asked. A question the script
// did not expect fails the test (ADD_FAILURE) and is answered No / Ok / cancelled, so a test
// never hangs on it.
class ScriptedPrompts : public Prompts {
 public:
  ~ScriptedPrompts() override;

  // The next message box gets this answer; when textContains is not empty the box's text
  // must contain it.
  void ExpectMessage(Answer answer, std::string textContains = {});
  // The next open dialog returns these paths; nullopt cancels it.
  void ExpectOpen(std::optional<std::vector<std::string>> paths);
  // The next save dialog returns this path; nullopt cancels it.
  void ExpectSave(std::optional<std::string> path);
  // The next folder dialog returns this folder; nullopt cancels it.
  void ExpectFolder(std::optional<std::string> folder);
  // Answers every further message box with this answer without failing (for runs that may
  // ask any number of times).
  void AnswerAllMessages(std::optional<Answer> answer) { answerAll_ = answer; }

  Answer MessageBox(const std::string& text, const std::string& caption, Buttons buttons,
                    Icon icon) override;
  Answer DetailedMessageBox(const std::string& text, const std::string& caption, Buttons buttons,
                            Icon icon, const std::string& detail) override;
  std::optional<std::vector<std::string>> OpenFiles(const FileDialogRequest& request) override;
  std::optional<std::string> SaveFile(const FileDialogRequest& request) override;
  std::optional<std::string> ChooseFolder(const FileDialogRequest& request) override;

  // Everything still scripted but not asked.
  size_t Pending() const;
  // Fails the test when something scripted was not asked. Also runs in the destructor.
  void VerifyAllUsed();

  std::vector<ShownMessage> messages;
  std::vector<FileDialogRequest> fileDialogs;

 private:
  struct ExpectedMessage {
    Answer answer;
    std::string textContains;
  };
  std::deque<ExpectedMessage> expectedMessages_;
  std::deque<std::optional<std::vector<std::string>>> expectedOpens_;
  std::deque<std::optional<std::string>> expectedSaves_;
  std::deque<std::optional<std::string>> expectedFolders_;
  std::optional<Answer> answerAll_;
  bool verified_ = false;
};
