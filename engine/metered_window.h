/*
 * Over must be called before any other method, because window_ starts null and every call goes
 * through it. Over returns *this so it can be chained onto construction. MessageBox,
 * DetailedMessageBox and ChooseFolder wait for a person, so they pause the meter before the call
 * and resume it after. Every other method passes straight to the window. meter_ is held by
 * reference, so the meter must outlive this window.
 */
#pragma once
#include "engine/progress_meter.h"
#include "engine/transfer_window.h"

// The transfer's window as the loop sees it: everything goes to the real window, and the time
// a question is open (a retry, Stop, the next medium) is kept out of the measured speed.
class MeteredWindow final : public TransferWindow {
 public:
  explicit MeteredWindow(ProgressMeter& meter) : meter_(meter) {}
  // Can be called again to put the same meter over another window.
  MeteredWindow& Over(TransferWindow& window) {
    window_ = &window;
    return *this;
  }

  void SetProgressRange(int minimum, int maximum) override {
    window_->SetProgressRange(minimum, maximum);
  }
  void SetProgress(int position) override { window_->SetProgress(position); }
  void SetStatus(int panel, const std::string& text) override { window_->SetStatus(panel, text); }
  void ShowProgressLine(const std::string& line) override { window_->ShowProgressLine(line); }
  void ClearPieceList() override { window_->ClearPieceList(); }
  void AddPieceLine(const std::string& line) override { window_->AddPieceLine(line); }
  void SelectPieceLine(int index) override { window_->SelectPieceLine(index); }
  void RepaintPieceList() override { window_->RepaintPieceList(); }
  Answer MessageBox(const std::string& text, const std::string& caption, Buttons buttons,
                    Icon icon) override {
    meter_.Pause();
    // The answer is held so that Resume runs before it is returned.
    const Answer answer = window_->MessageBox(text, caption, buttons, icon);
    meter_.Resume();
    return answer;
  }
  Answer DetailedMessageBox(const std::string& text, const std::string& caption, Buttons buttons,
                            Icon icon, const std::string& detail) override {
    meter_.Pause();
    const Answer answer = window_->DetailedMessageBox(text, caption, buttons, icon, detail);
    meter_.Resume();
    return answer;
  }
  void PumpMessages() override { window_->PumpMessages(); }
  void ShowHourglass() override { window_->ShowHourglass(); }
  void RepaintMainWindow() override { window_->RepaintMainWindow(); }
  std::optional<std::string> ChooseFolder(const std::string& title,
                                          const std::string& startFolder) override {
    meter_.Pause();
    // A cancelled choice (nullopt) still resumes the meter.
    std::optional<std::string> folder = window_->ChooseFolder(title, startFolder);
    meter_.Resume();
    return folder;
  }
  bool AnswersForNobody() const override { return window_->AnswersForNobody(); }

 private:
  ProgressMeter& meter_;
  // Not owned; the window must outlive every call made through it.
  TransferWindow* window_ = nullptr;
};
