#include <QCoreApplication>
#include <QListWidget>
#include <QProgressBar>

#include "app/MainFrm.h"
#include "app/screen_cursor.h"
#include "app/status_panels.h"
#include "engine/prompts.h"

void TMain::SetProgressRange(int minimum, int maximum) {
  PBar->setRange(minimum, maximum);
}

void TMain::SetProgress(int position) {
  PBar->setValue(position);
}

void TMain::SetStatus(int panel, const std::string& text) {
  StatusBar->SetPanelText(panel, QString::fromUtf8(text));
}

QString TMain::StatusText(int panel) const {
  return StatusBar->PanelText(panel);
}

void TMain::AddPieceLine(const std::string& line) {
  SmallerSizesLB->addItem(QString::fromUtf8(line));
}

void TMain::SelectPieceLine(int index) {
  if (index < 0) {
    SmallerSizesLB->setCurrentRow(-1);
    SmallerSizesLB->clearSelection();
    return;
  }
  SmallerSizesLB->setCurrentRow(index);
  if (QListWidgetItem* item = SmallerSizesLB->currentItem()) SmallerSizesLB->scrollToItem(item);
}

void TMain::RepaintPieceList() {
  SmallerSizesLB->repaint();
}

Answer TMain::MessageBox(const std::string& text, const std::string& caption, Buttons buttons,
                         Icon icon) {
  return prompts_.MessageBox(text, caption, buttons, icon);
}

Answer TMain::DetailedMessageBox(const std::string& text, const std::string& caption,
                                 Buttons buttons, Icon icon, const std::string& detail) {
  return prompts_.DetailedMessageBox(text, caption, buttons, icon, detail);
}

void TMain::PumpMessages() {
  QCoreApplication::processEvents();
}

void TMain::ShowHourglass() {
  SetScreenCursor(Qt::WaitCursor);
}

void TMain::RepaintMainWindow() {
  repaint();
}
