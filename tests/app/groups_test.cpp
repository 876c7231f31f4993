/*
 * Tests the main window's control states: switching named controls by group, freezing and
 * restoring them around a transfer, the busy cursor with the status panels, hints, and the pointer
 * over the Stop button. The tests also cover the callbacks a transfer uses and status text too
 * long for its panel. The WindowStates fixture reads and sets controls by objectName. It looks for
 * an action first and then a widget, so one name table covers both menu actions and buttons. Each
 * test starts the window, then calls the window's methods directly and checks the controls, panels
 * or recorded dialogs.
 */
#include <QCoreApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStatusTipEvent>
#include <map>

#include "app/main_window_fixture.h"
#include "app/screen_cursor.h"
#include "app/status_panels.h"

namespace {

// Every control that some group switches, by objectName.
const char* const kGroupControls[] = {"DoSplit",
                                      "DoSplitBtn",
                                      "SmallerSizesLB",
                                      "FindPlaceToSmallFiles",
                                      "FindPlaceToSmallFilesBtn",
                                      "DoJoin",
                                      "DoJoinBtn",
                                      "VerifySmallFiles",
                                      "RepairSmallFiles",
                                      "rbSizeBase",
                                      "rbSizeFree",
                                      "ApplyBaseSize",
                                      "CBBaseSize",
                                      "FindPlaceToBigFile",
                                      "FindPlaceToBigFileBtn",
                                      "ApplyNewSize",
                                      "txtNewSize",
                                      "ChangeItem"};

}  // namespace

class WindowStates : public MainWindowTest {
 protected:
  // Some group names are menu actions (DoSplit) and others widgets (DoSplitBtn); the action lookup
  // comes first, and the widget lookup is used only when no action has that name.
  bool Enabled(const char* name) {
    if (auto* action = W().findChild<QAction*>(QString::fromLatin1(name))) {
      return action->isEnabled();
    }
    return Child<QWidget>(&W(), name)->isEnabled();
  }
  void SetEnabled(const char* name, bool on) {
    if (auto* action = W().findChild<QAction*>(QString::fromLatin1(name))) {
      action->setEnabled(on);
    } else {
      Child<QWidget>(&W(), name)->setEnabled(on);
    }
  }
  std::map<std::string, bool> States() {
    std::map<std::string, bool> states;
    for (const char* name : kGroupControls) states[name] = Enabled(name);
    return states;
  }
  // Sends a move with no buttons held at a point local to the widget. sendEvent delivers it at
  // once, so the cursor can be checked on the next line.
  void SendMouseMove(QWidget* widget, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
  }
};

// For each group and both directions, every listed control is first set to the opposite state. A
// control the group touches then shows the new state, and all others must keep the opposite one.
// Groups 7 and -1 switch nothing, and group 2 is checked on its own below.
TEST_F(WindowStates, EachGroupSwitchesItsControlsOnly) {
  struct Row {
    int group;
    std::vector<std::string> controls;
  };
  const Row rows[] = {
      {0, {"DoSplit", "DoSplitBtn", "SmallerSizesLB"}},
      {1, {"FindPlaceToSmallFiles", "FindPlaceToSmallFilesBtn"}},
      {3, {"FindPlaceToBigFile", "FindPlaceToBigFileBtn"}},
      {4, {"CBBaseSize"}},
      {5, {"ApplyNewSize", "txtNewSize", "ChangeItem"}},
      {6, {"SmallerSizesLB"}},
      {7, {}},
      {-1, {}},
  };
  Start();
  for (const Row& row : rows) {
    for (const bool on : {true, false}) {
      for (const char* name : kGroupControls) SetEnabled(name, !on);
      W().EnableGroup(static_cast<ControlGroup>(row.group), on);
      for (const char* name : kGroupControls) {
        const bool inGroup =
            std::find(row.controls.begin(), row.controls.end(), name) != row.controls.end();
        EXPECT_EQ(Enabled(name), inGroup ? on : !on)
            << "group " << row.group << (on ? " on: " : " off: ") << name;
      }
    }
  }
}

TEST_F(WindowStates, JoinGroupTurnsTheSizingControlsTheOtherWay) {
  TMain& w = Start();
  const char* sizing[] = {"rbSizeBase", "rbSizeFree", "ApplyBaseSize", "CBBaseSize"};

  // Join on turns its own controls on and the four sizing controls off; Join off does the reverse.
  w.EnableGroup(ControlGroup::Join, true);
  EXPECT_TRUE(Enabled("DoJoin"));
  EXPECT_TRUE(Enabled("DoJoinBtn"));
  EXPECT_TRUE(Enabled("VerifySmallFiles"));
  EXPECT_TRUE(Enabled("RepairSmallFiles"));
  for (const char* name : sizing) EXPECT_FALSE(Enabled(name)) << name;

  w.EnableGroup(ControlGroup::Join, false);
  EXPECT_FALSE(Enabled("DoJoin"));
  EXPECT_FALSE(Enabled("DoJoinBtn"));
  EXPECT_FALSE(Enabled("VerifySmallFiles"));
  EXPECT_FALSE(Enabled("RepairSmallFiles"));
  for (const char* name : sizing) EXPECT_TRUE(Enabled(name)) << name;

  // In free-space mode the base size list stays off.
  w.rbSizeFree->click();
  w.EnableGroup(ControlGroup::Join, false);
  EXPECT_FALSE(Enabled("CBBaseSize"));
  EXPECT_TRUE(Enabled("rbSizeBase"));
  EXPECT_TRUE(Enabled("ApplyBaseSize"));
}

TEST_F(WindowStates, LockFreezesTheWindowAndUnlockGivesEachControlItsState) {
  TMain& w = Start();
  const std::vector<QWidget*> widgets = {w.SplitAFileBtn, w.FindPlaceToSmallFilesBtn,
                                         w.DoSplitBtn,    w.SelfUnitBtn,
                                         w.JoinFilesBtn,  w.FindPlaceToBigFileBtn,
                                         w.DoJoinBtn,     w.ExitBtn,
                                         w.HintBtn,       w.CBBaseSize,
                                         w.rbSizeBase,    w.rbSizeFree,
                                         w.ApplyBaseSize, w.SmallerSizesLB,
                                         w.txtNewSize,    w.ApplyNewSize};
  const std::vector<QMenu*> menus = {w.File1,     w.ChangeOfDisk, w.Memory1,
                                     w.Language1, w.Options,      w.Help1};
  // Two controls are set to unusual states (the list on, the Options menu off) so unlocking is
  // shown to restore each earlier value rather than switching everything on.
  w.SmallerSizesLB->setEnabled(true);
  w.Options->menuAction()->setEnabled(false);
  std::vector<bool> before;
  for (QWidget* widget : widgets) before.push_back(widget->isEnabled());
  for (QMenu* menu : menus) before.push_back(menu->menuAction()->isEnabled());

  w.LockForTransfer();
  for (QWidget* widget : widgets) {
    EXPECT_FALSE(widget->isEnabled()) << widget->objectName().toStdString();
  }
  for (QMenu* menu : menus) {
    EXPECT_FALSE(menu->menuAction()->isEnabled()) << menu->objectName().toStdString();
  }
  // Outside the lock: the commands switch the Stop button; the units stay usable.
  EXPECT_FALSE(w.StopBtn->isEnabled());
  EXPECT_TRUE(w.BigFileRB1->isEnabled());

  w.UnlockAfterTransfer();
  std::vector<bool> after;
  for (QWidget* widget : widgets) after.push_back(widget->isEnabled());
  for (QMenu* menu : menus) after.push_back(menu->menuAction()->isEnabled());
  EXPECT_EQ(after, before);
  EXPECT_FALSE(w.DoJoinBtn->isEnabled());
  EXPECT_FALSE(w.Options->menuAction()->isEnabled());
  EXPECT_TRUE(w.File1->menuAction()->isEnabled());
}

TEST_F(WindowStates, BusyDisplayShowsTheHourglassAndGivesTheCursorBack) {
  TMain& w = Start();
  // BeginBusy returns the cursor that was showing, as an int16_t, so EndBusy can put it back.
  const int16_t saved = w.BeginBusy("Working...");
  EXPECT_EQ(saved, static_cast<int16_t>(Qt::ArrowCursor));
  EXPECT_EQ(ScreenCursor(), Qt::WaitCursor);
  EXPECT_EQ(Panel(1), "Working...");
  EXPECT_EQ(Panel(0), "Welcome to Slivver, version 3.6");

  // EndBusy clears the hint panel, writes its text to the message panel and restores the saved
  // cursor.
  w.EndBusy("Done", saved);
  EXPECT_EQ(ScreenCursor(), Qt::ArrowCursor);
  EXPECT_EQ(Panel(0), "");
  EXPECT_EQ(Panel(1), "Done");
}

// Reporting a missing file while busy shows a stop message with one OK button, writes the caption
// to the message panel and gives back the arrow cursor.
TEST_F(WindowStates, MissingFileIsReportedAndTheCursorRestored) {
  TMain& w = Start();
  w.BeginBusy("Counting files...");
  dialogs.ExpectMessage(Answer::Ok);
  w.ReportMissingFile("/no/such/file");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "File is missing: /no/such/file");
  EXPECT_EQ(dialogs.messages[0].caption, "Abnormal termination!");
  EXPECT_EQ(dialogs.messages[0].icon, Icon::Stop);
  EXPECT_EQ(dialogs.messages[0].buttons, Buttons::Ok);
  EXPECT_EQ(Panel(1), "Abnormal termination!");
  EXPECT_EQ(ScreenCursor(), Qt::ArrowCursor);
}

// The tooltip is the short hint and the status tip the long one; entering the button puts the long
// hint in panel 0.
TEST_F(WindowStates, LongHintGoesToTheHintPanelShortHintIsTheTooltip) {
  TMain& w = Start();
  w.show();
  EXPECT_EQ(w.SplitAFileBtn->toolTip().toStdString(), "Select one or more files to be split");
  EXPECT_EQ(w.SplitAFileBtn->statusTip().toStdString(),
            "Select one or more files that will be split into smaller files");

  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QCoreApplication::sendEvent(w.SplitAFileBtn, &enter);
  EXPECT_EQ(Panel(0), "Select one or more files that will be split into smaller files");

  // A menu item's hint, as when it is highlighted.
  w.LanguageSwedish->showStatusText(w.menuBar());
  EXPECT_EQ(Panel(0), "Choose preferable language");
  EXPECT_EQ(w.LanguageEnglish->statusTip().toStdString(), "Choose preferable language");

  // A hint that begins with '|' has no tooltip.
  EXPECT_EQ(w.PBar->toolTip().toStdString(), "");
  EXPECT_EQ(w.PBar->statusTip().toStdString(), "Shows how much of the work that is done");
}

// While the Stop button is off, no transfer runs and the pointer stays an arrow everywhere. Once
// it is on, it shows a hand over the button and a wait cursor elsewhere, including over the Exit
// button.
TEST_F(WindowStates, PointerChangesOnlyWhileATransferRuns) {
  TMain& w = Start();
  w.show();
  SendMouseMove(w.SpeedBar, QPoint(100, 10));
  SendMouseMove(w.ActualSizeGB, QPoint(10, 10));
  EXPECT_EQ(ScreenCursor(), Qt::ArrowCursor);

  w.StopBtn->setEnabled(true);
  SendMouseMove(w.StopBtn, QPoint(12, 12));
  EXPECT_EQ(ScreenCursor(), Qt::PointingHandCursor);
  SendMouseMove(w.BigFileGB, QPoint(10, 10));
  EXPECT_EQ(ScreenCursor(), Qt::WaitCursor);
  SendMouseMove(w.StopBtn, QPoint(1, 28));
  EXPECT_EQ(ScreenCursor(), Qt::PointingHandCursor);
  // A point at x = 0 counts as outside the hand area, while (1, 28) is inside it.
  SendMouseMove(w.StopBtn, QPoint(0, 12));
  EXPECT_EQ(ScreenCursor(), Qt::WaitCursor);
  SendMouseMove(w.StopBtn, QPoint(12, 12));
  SendMouseMove(w.ExitBtn, QPoint(5, 5));
  EXPECT_EQ(ScreenCursor(), Qt::WaitCursor);
}

// Covers the callbacks a transfer uses: the progress range and value, a status panel, piece lines,
// the hourglass, and a question whose recorded answer is returned.
TEST_F(WindowStates, TransferReachesProgressPanelsListAndQuestions) {
  TMain& w = Start();
  w.SetProgressRange(0, 40);
  w.SetProgress(10);
  EXPECT_EQ(w.PBar->maximum(), 40);
  EXPECT_EQ(w.PBar->value(), 10);
  w.SetStatus(1, "Writing...");
  EXPECT_EQ(Panel(1), "Writing...");
  w.AddPieceLine("1457664");
  w.AddPieceLine("?");
  EXPECT_EQ(w.SmallerSizesLB->count(), 2);
  w.ShowHourglass();
  EXPECT_EQ(ScreenCursor(), Qt::WaitCursor);
  dialogs.ExpectMessage(Answer::Yes, "go on");
  EXPECT_EQ(
      w.MessageBox("Would you like to go on?", "Go On or Quit", Buttons::YesNo, Icon::Question),
      Answer::Yes);
  // Clearing the piece list also turns the size change button off.
  w.ClearPieceList();
  EXPECT_EQ(w.SmallerSizesLB->count(), 0);
  EXPECT_FALSE(w.ApplyNewSize->isEnabled());
}

// Three hundred characters are kept whole as the panel's text. The label shows a shorter form
// ending in an ellipsis, with the full text as its tooltip; short text later clears that tooltip.
TEST_F(WindowStates, StatusTextLongerThanItsPanelIsShortenedButKept) {
  TMain& w = Start();
  w.show();
  const std::string longText(300, 'x');
  w.SetStatus(1, longText);
  EXPECT_EQ(Panel(1), longText);
  auto* shown = Child<QLabel>(w.StatusBar, "MessagePanel");
  EXPECT_LT(shown->text().size(), 300);
  EXPECT_TRUE(shown->text().endsWith(QChar(0x2026)));
  EXPECT_EQ(shown->toolTip().toStdString(), longText);

  w.SetStatus(1, "Done");
  EXPECT_EQ(shown->text().toStdString(), "Done");
  EXPECT_EQ(shown->toolTip().toStdString(), "");
}
