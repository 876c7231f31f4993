#pragma once
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/transfer_window.h"
#include "support/scripted_prompts.h"

// A window for transfers under test: records what the engine shows (progress, status
// panels, piece list, message boxes), answers each question from a script, and runs scripted
// actions at chosen message pumps, such as pressing Stop or changing the disk. A question the
// script did not expect fails the test and is answered No (or OK), so no test hangs.
class FakeWindow : public TransferWindow {
 public:
  using Action = std::function<void()>;

  ~FakeWindow() override;

  // The next message box gets this answer. When textContains is not empty the box's text
  // must contain it; before runs just before the answer is given (while the box "is open").
  void ExpectMessage(Answer answer, std::string textContains = {}, Action before = {});
  // Answers every further message box that the script does not cover (OK boxes with OK);
  // before runs just before each such answer.
  void AnswerAllMessages(std::optional<Answer> answer, Action before = {}) {
    answerAll_ = answer;
    answerAllBefore_ = std::move(before);
  }
  // The next folder dialog returns this folder; nullopt cancels it.
  void ExpectFolder(std::optional<std::string> folder) { folders_.push_back(std::move(folder)); }
  // The window stands for an unattended run.
  void AnswerForNobody() { nobody_ = true; }
  // Runs the action at the n-th message pump, counted from 1.
  void AtPump(int n, Action action) { pumpActions_[n] = std::move(action); }
  // Runs the action at every message pump, before the pump's own action (a clock that
  // advances, a look at the files).
  void EveryPump(Action action) { everyPump_ = std::move(action); }
  // Presses the Stop button at the n-th message pump.
  void PressStopAtPump(int n);

  size_t Pending() const { return expected_.size() + pumpActions_.size() + folders_.size(); }
  // Fails the test when a scripted answer or pump action was not used.
  void VerifyAllUsed();

  // What was shown.
  int progressMinimum = 0;
  int progressMaximum = 0;
  int progress = 0;
  std::vector<int> progressLog;
  // Progress lines, kept apart from panel 0's other texts: they come with the clock.
  std::vector<std::string> progressLines;
  std::string status[2];
  std::vector<std::pair<int, std::string>> statusLog;
  std::vector<std::string> pieceLines;
  int selectedLine = -1;
  int pieceListRepaints = 0;
  std::vector<ShownMessage> messages;
  // The folder dialogs shown: title and start folder.
  std::vector<std::pair<std::string, std::string>> folderDialogs;
  int pumps = 0;
  int hourglasses = 0;
  int mainWindowRepaints = 0;

  // Status texts shown in one panel, in order.
  std::vector<std::string> StatusTexts(int panel) const;

  void SetProgressRange(int minimum, int maximum) override;
  void SetProgress(int position) override;
  void SetStatus(int panel, const std::string& text) override;
  void ShowProgressLine(const std::string& line) override { progressLines.push_back(line); }
  void ClearPieceList() override;
  void AddPieceLine(const std::string& line) override;
  void SelectPieceLine(int index) override;
  void RepaintPieceList() override { ++pieceListRepaints; }
  Answer MessageBox(const std::string& text, const std::string& caption, Buttons buttons,
                    Icon icon) override;
  Answer DetailedMessageBox(const std::string& text, const std::string& caption, Buttons buttons,
                            Icon icon, const std::string& detail) override;
  void PumpMessages() override;
  void ShowHourglass() override { ++hourglasses; }
  void RepaintMainWindow() override { ++mainWindowRepaints; }
  std::optional<std::string> ChooseFolder(const std::string& title,
                                          const std::string& startFolder) override;
  bool AnswersForNobody() const override { return nobody_; }

 private:
  struct Expected {
    Answer answer;
    std::string textContains;
    Action before;
  };
  std::deque<Expected> expected_;
  std::optional<Answer> answerAll_;
  Action answerAllBefore_;
  std::deque<std::optional<std::string>> folders_;
  bool nobody_ = false;
  std::map<int, Action> pumpActions_;
  Action everyPump_;
  bool verified_ = false;
};
