#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusTipEvent>
#include <QToolButton>

#include "app/MainFrm.h"
#include "app/screen_cursor.h"
#include "app/status_panels.h"
#include "texts/help.h"

namespace {

// The hint's part before the first '|' is the tooltip, the part after it the long hint that
// the hint panel shows; a hint without '|' is both.
struct HintParts {
  QString tip;
  QString status;
};

HintParts SplitHint(const std::string& hint) {
  const QString text = QString::fromUtf8(hint);
  const qsizetype bar = text.indexOf(QLatin1Char('|'));
  if (bar < 0) return {text, text};
  return {text.left(bar), text.mid(bar + 1)};
}

}  // namespace

void TMain::SetHint(QWidget* widget, const std::string& hint) {
  const HintParts parts = SplitHint(hint);
  widget->setToolTip(parts.tip);
  widget->setStatusTip(parts.status);
}

void TMain::SetHint(QAction* action, const std::string& hint) {
  const HintParts parts = SplitHint(hint);
  action->setToolTip(parts.tip);
  action->setStatusTip(parts.status);
}

void TMain::EnableGroup(int group, bool on) {
  switch (group) {
    case 0:
      DoSplit->setEnabled(on);
      DoSplitBtn->setEnabled(on);
      SmallerSizesLB->setEnabled(on);
      break;
    case 1:
      FindPlaceToSmallFiles->setEnabled(on);
      FindPlaceToSmallFilesBtn->setEnabled(on);
      break;
    case 2:
      DoJoin->setEnabled(on);
      DoJoinBtn->setEnabled(on);
      // Restoring a series has no use for the sizing controls.
      rbSizeBase->setEnabled(!on);
      rbSizeFree->setEnabled(!on);
      ApplyBaseSize->setEnabled(!on);
      CBBaseSize->setEnabled(!on && !UseFreeSpace);
      break;
    case 3:
      FindPlaceToBigFile->setEnabled(on);
      FindPlaceToBigFileBtn->setEnabled(on);
      break;
    case 4:
      CBBaseSize->setEnabled(on);
      break;
    case 5:
      ApplyNewSize->setEnabled(on);
      txtNewSize->setEnabled(on);
      ChangeItem->setEnabled(on);
      break;
    case 6:
      SmallerSizesLB->setEnabled(on);
      break;
    default:
      break;
  }
}

// The lock's controls in their fixed order; a menu is locked through its entry in the menu bar.
void TMain::SetLockedControlEnabled(int index, bool enabled) {
  QWidget* const widgets[] = {SplitAFileBtn, FindPlaceToSmallFilesBtn, DoSplitBtn, SelfUnitBtn,
                              JoinFilesBtn,  FindPlaceToBigFileBtn,    DoJoinBtn,  ExitBtn,
                              HintBtn};
  QMenu* const menus[] = {File1, ChangeOfDisk, Memory1, Language1, Options, Help1};
  QWidget* const plan[] = {CBBaseSize,     rbSizeBase, rbSizeFree,  ApplyBaseSize,
                           SmallerSizesLB, txtNewSize, ApplyNewSize};
  if (index < 9) {
    widgets[index]->setEnabled(enabled);
  } else if (index < 15) {
    // Switching the menu bar's entry switches the shortcuts of the menu's items with it.
    menus[index - 9]->menuAction()->setEnabled(enabled);
  } else {
    plan[index - 15]->setEnabled(enabled);
  }
}

bool TMain::LockedControlEnabled(int index) const {
  const QWidget* const widgets[] = {
      SplitAFileBtn, FindPlaceToSmallFilesBtn, DoSplitBtn, SelfUnitBtn,
      JoinFilesBtn,  FindPlaceToBigFileBtn,    DoJoinBtn,  ExitBtn,
      HintBtn};
  const QMenu* const menus[] = {File1, ChangeOfDisk, Memory1, Language1, Options, Help1};
  const QWidget* const plan[] = {CBBaseSize,     rbSizeBase, rbSizeFree,  ApplyBaseSize,
                                 SmallerSizesLB, txtNewSize, ApplyNewSize};
  if (index < 9) return widgets[index]->isEnabled();
  if (index < 15) return menus[index - 9]->menuAction()->isEnabled();
  return plan[index - 15]->isEnabled();
}

void TMain::LockForTransfer() {
  for (int i = 0; i < static_cast<int>(SavedEnabled.size()); ++i) {
    SavedEnabled[static_cast<size_t>(i)] = LockedControlEnabled(i);
    SetLockedControlEnabled(i, false);
  }
}

void TMain::UnlockAfterTransfer() {
  for (int i = 0; i < static_cast<int>(SavedEnabled.size()); ++i) {
    SetLockedControlEnabled(i, SavedEnabled[static_cast<size_t>(i)]);
  }
}

int16_t TMain::BeginBusy(const std::string& text) {
  const auto own = static_cast<int16_t>(cursor().shape());
  SetScreenCursor(Qt::WaitCursor);
  StatusBar->SetPanelText(1, QString::fromUtf8(text));
  StatusBar->repaint();
  return own;
}

void TMain::EndBusy(const std::string& text, int16_t cursor) {
  stopping_ = false;
  transferLine_.clear();
  transferMessage_.clear();
  SetScreenCursor(static_cast<Qt::CursorShape>(cursor));
  StatusBar->SetPanelText(0, QString());
  StatusBar->SetPanelText(1, QString::fromUtf8(text));
}

void TMain::ReportMissingFile(const std::string& path) {
  prompts_.MessageBox(Text(102) + path, Text(90), Buttons::Ok, Icon::Stop);
  StatusBar->SetPanelText(1, QString::fromUtf8(Text(90)));
  SetScreenCursor(static_cast<Qt::CursorShape>(SavedCursor));
}

void TMain::ShowHintInStatus() {
  StatusBar->SetPanelText(0, ApplicationHint);
}

void TMain::OnMouseCircling() {
  if (StopBtn->isEnabled()) SetScreenCursor(Qt::WaitCursor);
}

void TMain::OnMouseMove(int x, int y) {
  const bool overButton = x >= 1 && x <= 28 && y >= 1 && y <= 28;
  SetScreenCursor(overButton ? Qt::PointingHandCursor : Qt::WaitCursor);
}

bool TMain::event(QEvent* event) {
  // Long hints of widgets and menu items arrive as status tips.
  if (event->type() == QEvent::StatusTip) {
    ApplicationHint = static_cast<QStatusTipEvent*>(event)->tip();
    // During a transfer the pointer leaving a control gives the panel back to the transfer.
    if (ApplicationHint.isEmpty() && Transferring()) {
      StatusBar->SetPanelText(0, transferLine_);
    } else {
      ShowHintInStatus();
    }
    return true;
  }
  return QMainWindow::event(event);
}

bool TMain::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseMove) {
    if (watched == StopBtn) {
      const QPointF at = static_cast<QMouseEvent*>(event)->position();
      OnMouseMove(static_cast<int>(at.x()), static_cast<int>(at.y()));
    } else {
      OnMouseCircling();
    }
  }
  return QMainWindow::eventFilter(watched, event);
}
