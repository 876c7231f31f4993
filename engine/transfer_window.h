#pragma once
#include <optional>
#include <string>

#include "engine/prompts.h"

// What a transfer needs from the main window. The window implements it with Qt; tests use a
// scripted fake that records what was shown.
class TransferWindow {
 public:
  virtual ~TransferWindow() = default;
  virtual void SetProgressRange(int minimum, int maximum) = 0;
  virtual void SetProgress(int position) = 0;
  // Panel 0 is the hint panel, panel 1 the message panel.
  virtual void SetStatus(int panel, const std::string& text) = 0;
  virtual void ClearPieceList() = 0;
  virtual void AddPieceLine(const std::string& line) = 0;
  virtual void SelectPieceLine(int index) = 0;  // -1 clears the selection
  virtual void RepaintPieceList() = 0;
  virtual Answer MessageBox(const std::string& text, const std::string& caption, Buttons buttons,
                            Icon icon) = 0;
  // The same message with a detail text: which file failed and the system's reason.
  virtual Answer DetailedMessageBox(const std::string& text, const std::string& caption,
                                    Buttons buttons, Icon icon, const std::string& detail) = 0;
  // The transfer's progress line for the hint panel; a window may hold it back while the
  // panel shows a control's hint.
  virtual void ShowProgressLine(const std::string& line) { SetStatus(0, line); }
  // Lets the window handle pending events (repaint, the Stop button).
  virtual void PumpMessages() = 0;
  virtual void ShowHourglass() = 0;
  virtual void RepaintMainWindow() = 0;
  // A folder the user chooses for files that cannot go beside the pieces; nullopt when
  // cancelled, or when nobody can choose.
  virtual std::optional<std::string> ChooseFolder(const std::string& title,
                                                  const std::string& startFolder) {
    (void)title;
    (void)startFolder;
    return std::nullopt;
  }
  // True when nobody is there to answer (an unattended run).
  virtual bool AnswersForNobody() const { return false; }
};
