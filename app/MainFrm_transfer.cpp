/*
 * Connects a running transfer to the main window: it moves the progress bar, fills the status
 * panels and the list of pieces, puts up prompts, keeps events flowing and shows the busy cursor.
 * SetStatus and EndStoppingUnlessPending share four values: transferLine_ and transferMessage_
 * keep the last text sent to each panel during a transfer, and stopping_ and StopRequested decide
 * whether the message panel may show it. Each prompt ends with EndStoppingUnlessPending, so
 * answering a stop question with "go on" puts the remembered message back.
 */
#include <QCoreApplication>
#include <QListWidget>
#include <QProgressBar>

#include "app/MainFrm.h"
#include "app/screen_cursor.h"
#include "app/status_panels.h"
#include "engine/convert.h"
#include "engine/prompts.h"

void TMain::SetProgressRange(int minimum, int maximum) {
  PBar->setRange(minimum, maximum);
}

void TMain::SetProgress(int position) {
  PBar->setValue(position);
}

// Panel 0 holds the progress line and panel 1 the message. During a transfer both texts are
// remembered even when they are held back, so a later hint or a finished stop question can bring
// back the latest one.
void TMain::SetStatus(int panel, const std::string& text) {
  const QString shown = QString::fromUtf8(text);
  if (Transferring()) {
    if (panel == 0) {
      transferLine_ = shown;
      // The pointer is over a control: its hint stays until the pointer leaves.
      if (!ApplicationHint.isEmpty()) return;
    } else if (panel == 1) {
      transferMessage_ = shown;
      if (stopping_) return;
    }
  }
  // A transfer's progress line stays whole; the message panel has the rest.
  if (panel == 0) StatusBar->SetHintLeads(Transferring());
  StatusBar->SetPanelText(panel, shown);
}

void TMain::ShowProgressLine(const std::string& line) {
  SetStatus(0, line);
}

QString TMain::StatusText(int panel) const {
  return StatusBar->PanelText(panel);
}

void TMain::AddPieceLine(const std::string& line) {
  SmallerSizesLB->addItem(QString::fromUtf8(line));
}

// A negative index clears the current row and also the selection, because setting the row to -1
// alone may leave a row highlighted.
void TMain::SelectPieceLine(int index) {
  if (index < 0) {
    SmallerSizesLB->setCurrentRow(-1);
    SmallerSizesLB->clearSelection();
    return;
  }
  SmallerSizesLB->setCurrentRow(index);
  // currentItem is null when the index is past the last row, so nothing scrolls; otherwise the
  // chosen row is scrolled into view.
  if (QListWidgetItem* item = SmallerSizesLB->currentItem()) SmallerSizesLB->scrollToItem(item);
}

void TMain::RepaintPieceList() {
  SmallerSizesLB->repaint();
}

// The prompt runs first and the panel is put back afterwards, so the restored message does not
// show while the question is still open.
Answer TMain::MessageBox(const std::string& text, const std::string& caption, Buttons buttons,
                         Icon icon) {
  const Answer answer = prompts_.MessageBox(text, caption, buttons, icon);
  EndStoppingUnlessPending();
  return answer;
}

Answer TMain::DetailedMessageBox(const std::string& text, const std::string& caption,
                                 Buttons buttons, Icon icon, const std::string& detail) {
  const Answer answer = prompts_.DetailedMessageBox(text, caption, buttons, icon, detail);
  EndStoppingUnlessPending();
  return answer;
}

std::optional<std::string> TMain::ChooseFolder(const std::string& title,
                                               const std::string& startFolder) {
  std::optional<std::string> folder = prompts_.ChooseFolder(
      {.title = title, .filter = {}, .startFolder = startFolder, .proposedName = {}});
  EndStoppingUnlessPending();
  return folder;
}

bool TMain::AnswersForNobody() const {
  return prompts_.AnswersForNobody();
}

// When a stop is still pending, stopping_ stays set, so SetStatus goes on holding the message
// panel for the stop.
void TMain::EndStoppingUnlessPending() {
  // The transfer has asked whether to stop and the user chose to go on: the message panel
  // says again what the transfer is doing.
  if (!stopping_ || StopRequested) return;
  stopping_ = false;
  StatusBar->SetPanelText(1, transferMessage_);
}

// Handles queued events, such as paints and clicks, while the caller's loop holds the thread. This
// is what lets the window redraw during a transfer.
void TMain::PumpMessages() {
  QCoreApplication::processEvents();
}

void TMain::ShowHourglass() {
  SetScreenCursor(Qt::WaitCursor);
}

void TMain::RepaintMainWindow() {
  repaint();
}
