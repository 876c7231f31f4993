/*
 * Each call from the engine is recorded in a public field, message boxes and folder dialogs take
 * their answers from queues filled beforehand, and pump actions are keyed by the pump count. Every
 * entry is removed once used, so VerifyAllUsed, which the destructor runs unless it was called
 * first, only has to check that the queues are empty.
 */
#include "support/fake_window.h"

#include <gtest/gtest.h>

#include "engine/convert.h"

// Skipped when VerifyAllUsed already ran, so leftovers are not reported twice.
FakeWindow::~FakeWindow() {
  if (!verified_) VerifyAllUsed();
}

void FakeWindow::ExpectMessage(Answer answer, std::string textContains, Action before) {
  expected_.push_back({answer, std::move(textContains), std::move(before)});
}

void FakeWindow::PressStopAtPump(int n) {
  // pumpActions_ holds one action per pump, so a later AtPump call for the same n replaces this
  // one.
  AtPump(n, [] { StopRequested = true; });
}

void FakeWindow::VerifyAllUsed() {
  verified_ = true;
  EXPECT_EQ(expected_.size(), 0u) << "scripted answers were not asked for";
  EXPECT_EQ(pumpActions_.size(), 0u) << "pump actions did not run (too few pumps)";
  EXPECT_EQ(folders_.size(), 0u) << "scripted folder dialogs were not shown";
}

std::optional<std::string> FakeWindow::ChooseFolder(const std::string& title,
                                                    const std::string& startFolder) {
  // Recorded before the check, so even an unexpected dialog can be inspected afterwards.
  folderDialogs.emplace_back(title, startFolder);
  if (folders_.empty()) {
    ADD_FAILURE() << "unexpected folder dialog: " << title;
    return std::nullopt;
  }
  // A nullopt entry returns as a cancelled dialog.
  std::optional<std::string> folder = std::move(folders_.front());
  folders_.pop_front();
  return folder;
}

std::vector<std::string> FakeWindow::StatusTexts(int panel) const {
  std::vector<std::string> texts;
  for (const auto& [at, text] : statusLog) {
    if (at == panel) texts.push_back(text);
  }
  return texts;
}

void FakeWindow::SetProgressRange(int minimum, int maximum) {
  progressMinimum = minimum;
  progressMaximum = maximum;
}

void FakeWindow::SetProgress(int position) {
  progress = position;
  progressLog.push_back(position);
}

void FakeWindow::SetStatus(int panel, const std::string& text) {
  // Only panels 0 and 1 have a slot in status; every panel's text still goes to statusLog, which
  // StatusTexts reads.
  if (panel == 0 || panel == 1) status[panel] = text;
  statusLog.emplace_back(panel, text);
}

void FakeWindow::ClearPieceList() {
  pieceLines.clear();
  selectedLine = -1;
}

void FakeWindow::AddPieceLine(const std::string& line) {
  pieceLines.push_back(line);
}

void FakeWindow::SelectPieceLine(int index) {
  if (index >= static_cast<int>(pieceLines.size())) {
    ADD_FAILURE() << "selected piece line " << index << " of " << pieceLines.size();
  }
  selectedLine = index;
}

Answer FakeWindow::MessageBox(const std::string& text, const std::string& caption, Buttons buttons,
                              Icon icon) {
  return DetailedMessageBox(text, caption, buttons, icon, {});
}

Answer FakeWindow::DetailedMessageBox(const std::string& text, const std::string& caption,
                                      Buttons buttons, Icon icon, const std::string& detail) {
  messages.push_back({text, caption, buttons, icon, detail});
  // An unscripted question is answered No, or Ok when Ok is the only choice.
  const Answer fallback = buttons == Buttons::Ok ? Answer::Ok : Answer::No;
  if (expected_.empty()) {
    if (answerAll_) {
      if (answerAllBefore_) answerAllBefore_();
      // OK boxes get Ok whatever answer was set; before runs for them too.
      return buttons == Buttons::Ok ? Answer::Ok : *answerAll_;
    }
    ADD_FAILURE() << "unexpected message box: [" << caption << "] " << text;
    return fallback;
  }
  Expected next = std::move(expected_.front());
  expected_.pop_front();
  // An empty textContains matches any text; a mismatch fails the test but still returns the
  // scripted answer, so the run goes on.
  if (!next.textContains.empty() && text.find(next.textContains) == std::string::npos) {
    ADD_FAILURE() << "message box [" << caption << "] " << text << " does not contain "
                  << next.textContains;
  }
  if (next.before) next.before();
  return next.answer;
}

void FakeWindow::PumpMessages() {
  // The first pump makes the count 1, matching AtPump's numbering from 1.
  ++pumps;
  if (everyPump_) everyPump_();
  const auto action = pumpActions_.find(pumps);
  if (action == pumpActions_.end()) return;
  // Removed before it runs, so each action runs only once and no longer counts in Pending.
  Action run = std::move(action->second);
  pumpActions_.erase(action);
  run();
}
