/*
 * Four queues, one per kind of question, are filled by the Expect methods and emptied from the
 * front as the code under test asks; each question is also recorded in messages or fileDialogs. An
 * unexpected question fails the test and gets a fallback answer: No or Ok for a message box, a
 * cancel for a dialog. The destructor checks that every queue is empty unless VerifyAllUsed
 * already ran.
 */
#include "support/scripted_prompts.h"

#include <gtest/gtest.h>

ScriptedPrompts::~ScriptedPrompts() {
  if (!verified_) VerifyAllUsed();
}

void ScriptedPrompts::ExpectMessage(Answer answer, std::string textContains) {
  expectedMessages_.push_back({answer, std::move(textContains)});
}

void ScriptedPrompts::ExpectOpen(std::optional<std::vector<std::string>> paths) {
  expectedOpens_.push_back(std::move(paths));
}

void ScriptedPrompts::ExpectSave(std::optional<std::string> path) {
  expectedSaves_.push_back(std::move(path));
}

void ScriptedPrompts::ExpectFolder(std::optional<std::string> folder) {
  expectedFolders_.push_back(std::move(folder));
}

Answer ScriptedPrompts::MessageBox(const std::string& text, const std::string& caption,
                                   Buttons buttons, Icon icon) {
  // Plain boxes go through the detailed path with an empty detail, so both kinds are recorded and
  // answered the same way.
  return DetailedMessageBox(text, caption, buttons, icon, {});
}

Answer ScriptedPrompts::DetailedMessageBox(const std::string& text, const std::string& caption,
                                           Buttons buttons, Icon icon, const std::string& detail) {
  messages.push_back({text, caption, buttons, icon, detail});
  const Answer fallback = buttons == Buttons::Ok ? Answer::Ok : Answer::No;
  if (expectedMessages_.empty()) {
    // OK boxes get Ok whatever answer was set.
    if (answerAll_) return buttons == Buttons::Ok ? Answer::Ok : *answerAll_;
    ADD_FAILURE() << "unexpected message box: [" << caption << "] " << text;
    return fallback;
  }
  ExpectedMessage expected = expectedMessages_.front();
  expectedMessages_.pop_front();
  // A mismatch fails the test but still returns the scripted answer, so the run goes on.
  if (!expected.textContains.empty() && text.find(expected.textContains) == std::string::npos) {
    ADD_FAILURE() << "message box [" << caption << "] " << text << " does not contain "
                  << expected.textContains;
  }
  return expected.answer;
}

std::optional<std::vector<std::string>> ScriptedPrompts::OpenFiles(
    const FileDialogRequest& request) {
  // Recorded before the check, so an unexpected dialog's request can still be inspected.
  fileDialogs.push_back(request);
  if (expectedOpens_.empty()) {
    ADD_FAILURE() << "unexpected open dialog: " << request.title;
    return std::nullopt;
  }
  // A nullopt entry returns as a cancel, just as an empty queue does.
  auto paths = expectedOpens_.front();
  expectedOpens_.pop_front();
  return paths;
}

std::optional<std::string> ScriptedPrompts::SaveFile(const FileDialogRequest& request) {
  fileDialogs.push_back(request);
  if (expectedSaves_.empty()) {
    ADD_FAILURE() << "unexpected save dialog: " << request.title;
    return std::nullopt;
  }
  auto path = expectedSaves_.front();
  expectedSaves_.pop_front();
  return path;
}

std::optional<std::string> ScriptedPrompts::ChooseFolder(const FileDialogRequest& request) {
  fileDialogs.push_back(request);
  if (expectedFolders_.empty()) {
    ADD_FAILURE() << "unexpected folder dialog: " << request.title;
    return std::nullopt;
  }
  auto folder = expectedFolders_.front();
  expectedFolders_.pop_front();
  return folder;
}

// Zero means every scripted answer has been used.
size_t ScriptedPrompts::Pending() const {
  return expectedMessages_.size() + expectedOpens_.size() + expectedSaves_.size() +
         expectedFolders_.size();
}

void ScriptedPrompts::VerifyAllUsed() {
  // Set first, so the destructor does not run the checks a second time.
  verified_ = true;
  EXPECT_EQ(expectedMessages_.size(), 0u) << "scripted message answers were not asked for";
  EXPECT_EQ(expectedOpens_.size(), 0u) << "scripted open dialogs were not shown";
  EXPECT_EQ(expectedSaves_.size(), 0u) << "scripted save dialogs were not shown";
  EXPECT_EQ(expectedFolders_.size(), 0u) << "scripted folder dialogs were not shown";
}
