#include "shell/terminal_window.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "engine/convert.h"
#include "shell/interrupt.h"
#include "shell/shell_output.h"
#include "texts/filled_text.h"
#include "texts/help.h"

namespace {

bool StartsWith(const std::string& text, const std::string& start) {
  return !start.empty() && text.compare(0, start.size(), start) == 0;
}

// The number in "Ready for diskette/file number 3?".
std::string NumberBeforeQuestionMark(const std::string& text) {
  size_t end = text.size();
  if (end > 0 && text[end - 1] == '?') --end;
  size_t start = end;
  while (start > 0 && std::isdigit(static_cast<unsigned char>(text[start - 1])) != 0) --start;
  return text.substr(start, end - start);
}

}  // namespace

void TerminalWindow::StartRun(int64_t total, int64_t pieces) {
  total_ = total;
  piece_ = 0;
  position_ = 0;
  progress_.Start(total, pieces);
}

bool TerminalWindow::HasTerminal() {
  const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
  if (tty < 0) return false;
  ::close(tty);
  return true;
}

void TerminalWindow::SetProgressRange(int, int maximum) {
  maximum_ = maximum > 0 ? maximum : 1;
}

void TerminalWindow::SetProgress(int position) {
  // The engine puts the bar back to 0 when it ends; that is no progress.
  if (position <= 0) return;
  position_ = position;
  Draw();
}

void TerminalWindow::SelectPieceLine(int index) {
  if (index >= 0) piece_ = index + 1;
}

void TerminalWindow::KnowPieceSizes(const std::vector<int64_t>& sizes) {
  pieceEnds_.clear();
  int64_t end = 0;
  for (const int64_t size : sizes) pieceEnds_.push_back(end += size);
}

void TerminalWindow::Draw() {
  const auto done =
      static_cast<int64_t>(static_cast<double>(total_) * position_ / static_cast<double>(maximum_));
  int64_t piece = piece_;
  if (!pieceEnds_.empty()) {
    const auto at = std::upper_bound(pieceEnds_.begin(), pieceEnds_.end(), done);
    piece = std::min<int64_t>(at - pieceEnds_.begin() + 1, static_cast<int64_t>(pieceEnds_.size()));
  }
  progress_.Update(done, piece);
}

Answer TerminalWindow::AskForMedium(const std::string& number) {
  const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
  if (tty < 0) {
    PrintError(Text(kTextShellNoTerminal));
    return Answer::No;
  }
  progress_.Clear();
  const std::string prompt = FilledText(kTextShellInsertMedium, number) + " ";
  [[maybe_unused]] const ssize_t written = ::write(tty, prompt.data(), prompt.size());
  Answer answer = Answer::No;
  char c = 0;
  while (InterruptSignal() == 0) {
    const ssize_t got = ::read(tty, &c, 1);
    if (got <= 0) break;  // the end of the terminal's input, or a signal
    if (c == '\n') {
      answer = Answer::Yes;
      break;
    }
  }
  ::close(tty);
  return answer;
}

Answer TerminalWindow::MessageBox(const std::string& text, const std::string& caption,
                                  Buttons buttons, Icon icon) {
  return DetailedMessageBox(text, caption, buttons, icon, {});
}

Answer TerminalWindow::DetailedMessageBox(const std::string& text, const std::string& caption,
                                          Buttons buttons, Icon, const std::string& detail) {
  if (buttons == Buttons::YesNo) {
    // The next medium: before a piece, or after the last one filled its medium.
    if (caption == Text(kTextChangeDiskette)) {
      if (StartsWith(text, Text(kTextNoSpaceOnDisk))) {
        progress_.Clear();
        PrintError(Text(kTextNoSpaceOnDisk));
      }
      return AskForMedium(NumberBeforeQuestionMark(text));
    }
    // Recovery files after the pieces: each is asked for on the terminal like a piece's medium.
    if (caption == Text(kTextRecoveryFiles)) return Answer::Yes;
    // Going on after Stop, or retrying with smaller blocks: a terminal run ends instead.
    return Answer::No;
  }
  progress_.Clear();
  PrintError(text);
  if (!detail.empty()) PrintError(detail);
  return Answer::Ok;
}

void TerminalWindow::PumpMessages() {
  if (InterruptSignal() != 0) StopRequested = true;
}
