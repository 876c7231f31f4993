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
#include "engine/convert.h"
#include "naming/other_series.h"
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
  // A speed button shows only a picture: a screen reader says its short hint, and its long
  // one on request. A button with a caption is named by it.
  if (auto* button = qobject_cast<QToolButton*>(widget);
      button != nullptr && button->text().isEmpty()) {
    button->setAccessibleName(parts.tip);
    button->setAccessibleDescription(parts.status);
  }
}

void TMain::SetHint(QAction* action, const std::string& hint) {
  const HintParts parts = SplitHint(hint);
  action->setToolTip(parts.tip);
  action->setStatusTip(parts.status);
}

void TMain::EnableGroup(ControlGroup group, bool on) {
  switch (group) {
    case ControlGroup::Split:
      DoSplit->setEnabled(on);
      DoSplitBtn->setEnabled(on);
      SmallerSizesLB->setEnabled(on);
      break;
    case ControlGroup::PlaceForPieces:
      FindPlaceToSmallFiles->setEnabled(on);
      FindPlaceToSmallFilesBtn->setEnabled(on);
      break;
    case ControlGroup::Join:
      DoJoin->setEnabled(on);
      DoJoinBtn->setEnabled(on);
      // Checking a series needs the same selection as restoring it.
      VerifySmallFiles->setEnabled(on);
      RepairSmallFiles->setEnabled(on);
      // Restoring a series has no use for the sizing controls.
      rbSizeBase->setEnabled(!on);
      rbSizeFree->setEnabled(!on);
      ApplyBaseSize->setEnabled(!on);
      CBBaseSize->setEnabled(!on && !UseFreeSpace);
      break;
    case ControlGroup::PlaceForBigFile:
      FindPlaceToBigFile->setEnabled(on);
      FindPlaceToBigFileBtn->setEnabled(on);
      break;
    case ControlGroup::BaseSizeChoice:
      CBBaseSize->setEnabled(on);
      break;
    case ControlGroup::PieceEdit:
      ApplyNewSize->setEnabled(on);
      txtNewSize->setEnabled(on);
      ChangeItem->setEnabled(on);
      break;
    case ControlGroup::PieceList:
      SmallerSizesLB->setEnabled(on);
      break;
    default:
      break;
  }
}

void TMain::EnableGroups(std::span<const ControlGroup> groups, bool on) {
  for (const ControlGroup group : groups) EnableGroup(group, on);
}

bool TMain::LockedControl::IsEnabled() const {
  return widget != nullptr ? widget->isEnabled() : action->isEnabled();
}

void TMain::LockedControl::SetEnabled(bool enabled) const {
  if (widget != nullptr) {
    widget->setEnabled(enabled);
  } else {
    action->setEnabled(enabled);
  }
}

// The lock's controls in their fixed order. A menu is locked through its entry in the menu
// bar, which switches the shortcuts of the menu's items with it.
std::array<TMain::LockedControl, TMain::kLockedControlCount> TMain::LockedControls() const {
  return {{{SplitAFileBtn, nullptr},
           {FindPlaceToSmallFilesBtn, nullptr},
           {DoSplitBtn, nullptr},
           {SelfUnitBtn, nullptr},
           {JoinFilesBtn, nullptr},
           {FindPlaceToBigFileBtn, nullptr},
           {DoJoinBtn, nullptr},
           {ExitBtn, nullptr},
           {HintBtn, nullptr},
           {nullptr, File1->menuAction()},
           {nullptr, ChangeOfDisk->menuAction()},
           {nullptr, Memory1->menuAction()},
           {nullptr, Language1->menuAction()},
           {nullptr, Options->menuAction()},
           {nullptr, Help1->menuAction()},
           {CBBaseSize, nullptr},
           {rbSizeBase, nullptr},
           {rbSizeFree, nullptr},
           {ApplyBaseSize, nullptr},
           {SmallerSizesLB, nullptr},
           {txtNewSize, nullptr},
           {ApplyNewSize, nullptr}}};
}

void TMain::LockForTransfer() {
  const auto controls = LockedControls();
  for (size_t i = 0; i < controls.size(); ++i) {
    SavedEnabled[i] = controls[i].IsEnabled();
    controls[i].SetEnabled(false);
  }
}

void TMain::UnlockAfterTransfer() {
  const auto controls = LockedControls();
  for (size_t i = 0; i < controls.size(); ++i) controls[i].SetEnabled(SavedEnabled[i]);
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
  StatusBar->SetHintLeads(false);
  StatusBar->SetPanelText(0, QString());
  StatusBar->SetPanelText(1, QString::fromUtf8(text));
}

void TMain::ReportMissingFile(const std::string& path) {
  prompts_.MessageBox(Text(kTextFileIsMissing) + path, Text(kTextAbnormalTermination), Buttons::Ok,
                      Icon::Stop);
  StatusBar->SetPanelText(1, QString::fromUtf8(Text(kTextAbnormalTermination)));
  SetScreenCursor(static_cast<Qt::CursorShape>(SavedCursor));
}

bool TMain::ReportNoSeriesForm(const std::string& path, const SeriesForm& form) {
  if (Convert::FileSize(path) < 0 || !FitsNoSeriesForm(form, path, AddedFileType)) return false;
  prompts_.MessageBox(Text(kTextFitsNoSeriesForm) + path, Text(kTextAbnormalTermination),
                      Buttons::Ok, Icon::Stop);
  StatusBar->SetPanelText(1, QString::fromUtf8(Text(kTextAbnormalTermination)));
  SetScreenCursor(static_cast<Qt::CursorShape>(SavedCursor));
  return true;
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
    const bool progress = ApplicationHint.isEmpty() && Transferring();
    // A hint shows only while the pointer is over its control, and is read whole meanwhile;
    // the message gives way until the pointer leaves.
    StatusBar->SetHintLeads(progress || !ApplicationHint.isEmpty());
    if (progress) {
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
