#pragma once
// The transfer's window in a terminal: progress goes to the progress line, failures to
// standard error, the next medium is asked for on /dev/tty, every other question is
// answered No, and Ctrl+C becomes the Stop button.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/transfer_window.h"
#include "shell/progress_display.h"

class TerminalWindow final : public TransferWindow {
 public:
  explicit TerminalWindow(ProgressDisplay& progress) : progress_(progress) {}

  // The run moves total bytes in pieces (0 when not known); the engine's bar of 0..1000 is
  // read as a share of total.
  void StartRun(int64_t total, int64_t pieces);
  // For a run that names no piece itself (the check of a series): the pieces' sizes in order,
  // from which the piece being read follows from the bytes done.
  void KnowPieceSizes(const std::vector<int64_t>& sizes);
  // Whether a question for the next medium can be asked at all.
  static bool HasTerminal();

  void SetProgressRange(int minimum, int maximum) override;
  void SetProgress(int position) override;
  void SetStatus(int, const std::string&) override {}
  void ShowProgressLine(const std::string&) override { Draw(); }
  void ClearPieceList() override { piece_ = 0; }
  void AddPieceLine(const std::string&) override { ++piece_; }
  void SelectPieceLine(int index) override;
  void RepaintPieceList() override {}
  Answer MessageBox(const std::string& text, const std::string& caption, Buttons buttons,
                    Icon icon) override;
  Answer DetailedMessageBox(const std::string& text, const std::string& caption, Buttons buttons,
                            Icon icon, const std::string& detail) override;
  void PumpMessages() override;
  void ShowHourglass() override {}
  void RepaintMainWindow() override {}

 private:
  void Draw();
  // Asks for medium n on the terminal; Yes once Enter is pressed, No at its end or on Ctrl+C.
  Answer AskForMedium(const std::string& number);

  ProgressDisplay& progress_;
  int64_t total_ = 0;
  int maximum_ = 1000;
  int position_ = 0;
  int64_t piece_ = 0;
  std::vector<int64_t> pieceEnds_;  // where each piece ends in the run's bytes
};
