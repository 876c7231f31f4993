/*
 * Checks that each language switch rewrites the main window's captions and long hints, that the
 * choice shows at once, is stored and comes back after a restart, and that choosing the already
 * checked language changes nothing. Caption and LongHint find a control by object name and read
 * what the user sees on it. LongPart cuts a text down to its long hint. The tests compare these
 * readings with the texts of the current language, so a menu item, its speed button and the hint
 * panel are held to the same table entries.
 */
#include <QProgressBar>

#include "app/main_window_fixture.h"
#include "app/status_panels.h"

class Languages : public MainWindowTest {
 protected:
  // What the user reads on a control: a menu's title, an item's or a button's caption, a
  // label's text or a group's title.
  std::string Caption(const char* name) {
    // A name is tried as a menu first, then as an action, and only then as a widget, so the first
    // kind that has the name decides which text is read.
    if (auto* menu = W().findChild<QMenu*>(QString::fromLatin1(name))) {
      return menu->title().toStdString();
    }
    if (auto* action = W().findChild<QAction*>(QString::fromLatin1(name))) {
      return action->text().toStdString();
    }
    // A found widget is read as a label, then a button, then a group box; any other kind records a
    // failure without stopping the test and yields an empty string, so the comparison that follows
    // fails too.
    QWidget* widget = Child<QWidget>(&W(), name);
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text().toStdString();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      return button->text().toStdString();
    }
    if (auto* group = qobject_cast<QGroupBox*>(widget)) return group->title().toStdString();
    ADD_FAILURE() << name << " has no caption";
    return {};
  }
  // The long hint, as the hint panel shows it.
  std::string LongHint(const char* name) {
    // Actions and widgets both keep their long hint as the status tip, which the hint panel shows.
    if (auto* action = W().findChild<QAction*>(QString::fromLatin1(name))) {
      return action->statusTip().toStdString();
    }
    return Child<QWidget>(&W(), name)->statusTip().toStdString();
  }
  // Only the first '|' splits the text, and a text without one is returned whole: "Split|Split the
  // chosen file" gives "Split the chosen file".
  std::string LongPart(int n) {
    const std::string& text = Text(n);
    const size_t bar = text.find('|');
    return bar == std::string::npos ? text : text.substr(bar + 1);
  }
};

TEST_F(Languages, EveryControlGetsItsTextInEitherLanguage) {
  // before and after wrap the table text as the control shows it: {"MemoryUsage", 17, "&", "..."}
  // expects "&" + Text(17) + "...".
  struct CaptionRow {
    const char* control;
    int text;
    const char* before;
    const char* after;
  };
  const CaptionRow captions[] = {
      {"File1", 7, "", ""},
      {"ChooseSplitAFile", 8, "", ""},
      {"DoSplit", 9, "", ""},
      {"JoinFiles", 10, "", ""},
      {"DoJoin", 11, "", ""},
      {"VerifySmallFiles", 273, "", ""},
      {"RepairSmallFiles", 350, "", ""},
      {"Exit", 12, "", ""},
      {"Language1", 13, "", ""},
      {"LanguageEnglish", 14, "", ""},
      {"LanguageSwedish", 15, "", ""},
      {"Options", 167, "", ""},
      {"RemoveSmall", 138, "", ""},
      {"RemoveBig", 137, "", ""},
      {"RemoveSelf", 170, "", ""},
      {"EraseFloppies", 168, "", ""},
      {"WriteChecksums", 262, "", ""},
      {"Extract", 173, "", "..."},
      {"CutAtChar", 212, "", "..."},
      {"Memory1", 16, "", ""},
      {"MemoryUsage", 17, "&", "..."},
      {"Help1", 21, "", ""},
      {"About", 22, "", "..."},
      {"BigFileGB", 29, "", ""},
      {"lblBigFileName", 30, "", ""},
      {"lblBigFileSize", 31, "", ""},
      {"ActualSizeGB", 32, "", ""},
      {"lblSmallFileNames", 33, "", ""},
      {"BaseSizeHeadline", 34, "", ""},
      {"ApplyBaseSize", 35, "", ""},
      {"SmallerSize", 36, "", ""},
      {"ChangeItem", 64, "", ""},
      {"lblNewSize", 65, "", ""},
      {"ApplyNewSize", 66, "", ""},
      {"FindPlaceToSmallFiles", 67, "", ""},
      {"FindPlaceToBigFile", 69, "", ""},
      {"ClearRegistry", 108, "", ""},
      {"Hint", 125, "", "..."},
      {"ChangeOfDisk", 153, "", ""},
      {"ChangeAlways", 154, "", ""},
      {"ChangeSometimes", 155, "", ""},
      {"ChangeNever", 156, "", ""},
      {"ChooseFiletype", 188, "&", "..."},
      {"rbSizeFree", 201, "", ""},
      {"rbSizeBase", 200, "", ""},
      {"CreateUnslivverFile", 148, "&", ""},
  };
  // Several controls share one text: a menu item and its speed button (ChooseSplitAFile and
  // SplitAFileBtn, 24), and items of one group (both language items, 184).
  struct HintRow {
    const char* control;
    int text;
  };
  const HintRow hints[] = {
      {"ChooseSplitAFile", 24},
      {"DoSplit", 25},
      {"JoinFiles", 26},
      {"DoJoin", 27},
      {"VerifySmallFiles", 274},
      {"Exit", 28},
      {"PBar", 60},
      {"LanguageEnglish", 184},
      {"LanguageSwedish", 184},
      {"RemoveSmall", 136},
      {"RemoveBig", 136},
      {"RemoveSelf", 136},
      {"EraseFloppies", 136},
      {"WriteChecksums", 263},
      {"MemoryUsage", 19},
      {"ChangeAlways", 20},
      {"ChangeSometimes", 20},
      {"ChangeNever", 20},
      {"SplitAFileBtn", 24},
      {"DoSplitBtn", 25},
      {"JoinFilesBtn", 26},
      {"DoJoinBtn", 27},
      {"SelfUnitBtn", 151},
      {"ExitBtn", 28},
      {"StopBtn", 165},
      {"BigFileGB", 121},
      {"ApplyBaseSize", 48},
      {"CBBaseSize", 59},
      {"ApplyNewSize", 46},
      {"FindPlaceToSmallFiles", 68},
      {"FindPlaceToSmallFilesBtn", 68},
      {"FindPlaceToBigFile", 70},
      {"FindPlaceToBigFileBtn", 70},
      {"SmallerSizesLB", 73},
      {"txtNewSize", 74},
      {"ClearRegistry", 120},
      {"Hint", 146},
      {"HintBtn", 146},
      {"ChooseFiletype", 162},
  };
  TMain& w = Start();
  // Swedish goes first, so the English pass also checks texts that were rewritten back from
  // Swedish, and not just the ones set when the window was built.
  for (QAction* language : {w.LanguageSwedish, w.LanguageEnglish}) {
    language->trigger();
    // Read after the trigger, so a failure message names the language that was actually set.
    const int current = CurrentLanguage;
    for (const CaptionRow& row : captions) {
      EXPECT_EQ(Caption(row.control), row.before + Text(row.text) + row.after)
          << row.control << " in language " << current;
    }
    for (const HintRow& row : hints) {
      EXPECT_EQ(LongHint(row.control), LongPart(row.text))
          << row.control << " in language " << current;
    }
    // The hint button's caption is the text without its ampersands, and its tooltip is a separate
    // text from its long hint.
    EXPECT_EQ(Caption("HintBtn"), RemoveAmpersand(Text(kTextHowToUseIt)));
    EXPECT_EQ(w.HintBtn->toolTip().toStdString(), Text(kTextExplainsProgram));
  }
}

TEST_F(Languages, SwitchingToSwedishShowsItAtOnceAndIsStored) {
  TMain& w = Start();
  // A size plan gives the file count label a number, so the switch has to rebuild that label as
  // well as the plain captions.
  convert.BigFileBytes = 3000000;
  ASSERT_TRUE(w.MakeSizePlan(0));
  // Both panels are filled so the test can show that the switch empties them.
  w.SetStatus(0, "a hint");
  w.SetStatus(1, "a message");

  w.LanguageSwedish->trigger();

  EXPECT_EQ(CurrentLanguage, 1);
  EXPECT_TRUE(w.LanguageSwedish->isChecked());
  EXPECT_FALSE(w.LanguageEnglish->isChecked());
  EXPECT_EQ(w.File1->title().toStdString(), "&Arkiv");
  EXPECT_EQ(w.Help1->title().toStdString(), "&Hjälp");
  EXPECT_EQ(w.About->text().toStdString(), "&Om...");
  EXPECT_EQ(w.lblNrFiles->text().toStdString(), "Antal filer: 3");
  EXPECT_EQ(w.HintBtn->text().toStdString(), "Hur det fungerar");
  EXPECT_EQ(w.ChangeItem->text().toStdString(), TextIn(1, kTextFileNumber));
  // The window title is the same in both languages.
  EXPECT_EQ(w.windowTitle().toStdString(), "Slivver");
  EXPECT_EQ(Panel(0), "");
  EXPECT_EQ(Panel(1), "");
  // -1 as the fallback tells a missing value apart from a stored 0 for English.
  EXPECT_EQ(StoredInt("Language", "Language", -1), 1);

  // A restart comes up in Swedish.
  TMain& again = Start();
  // A second Start builds a new window over the same settings, as a restart would.
  EXPECT_TRUE(again.LanguageSwedish->isChecked());
  EXPECT_FALSE(again.LanguageEnglish->isChecked());
  EXPECT_EQ(again.File1->title().toStdString(), "&Arkiv");
}

// In free-space mode no count is known, so the label stays empty and the size group's hint ends in
// "?" where a range would stand.
TEST_F(Languages, SwitchInFreeSpaceModeLeavesTheCountOpen) {
  TMain& w = Start();
  w.BigFileName->setText(QStringLiteral("/data/big.bin"));
  w.rbSizeFree->click();
  w.LanguageSwedish->trigger();
  EXPECT_EQ(w.lblNrFiles->text().toStdString(), "");
  EXPECT_EQ(w.ActualSizeGB->statusTip().toStdString(), TextIn(1, kTextNamesNumberRange) + "?");
}

// The welcome text and the message survive, and -1 shows that nothing was written to the settings.
TEST_F(Languages, ChoosingTheCheckedLanguageChangesNothing) {
  TMain& w = Start();
  w.SetStatus(1, "a message");
  w.LanguageEnglish->trigger();
  EXPECT_TRUE(w.LanguageEnglish->isChecked());
  EXPECT_FALSE(w.LanguageSwedish->isChecked());
  EXPECT_EQ(Panel(0), "Welcome to Slivver, version 3.6");
  EXPECT_EQ(Panel(1), "a message");
  EXPECT_EQ(StoredInt("Language", "Language", -1), -1);

  w.LanguageSwedish->trigger();
  // The message is set again after the real switch, because that switch empties the panels.
  w.SetStatus(1, "a message");
  w.LanguageSwedish->trigger();
  EXPECT_TRUE(w.LanguageSwedish->isChecked());
  EXPECT_EQ(Panel(1), "a message");
}

// Guards against speed buttons that a screen reader could only call "button": each is named
// by its short hint, in the window's language.
TEST_F(Languages, SpeedButtonsAreNamedByTheirShortHints) {
  TMain& w = Start();
  struct Row {
    const char* language;
    const char* split;
    const char* stop;
  };
  // The English row triggers nothing and relies on SetUp starting every test in English.
  for (const Row& row : {Row{"English", "Select one or more files to be split", "Pause"},
                         Row{"Swedish", "Välj fil(er) som ska delas upp", "Paus"}}) {
    SCOPED_TRACE(row.language);
    if (std::string(row.language) == "Swedish") w.LanguageSwedish->trigger();
    EXPECT_EQ(w.SplitAFileBtn->accessibleName().toStdString(), row.split);
    EXPECT_EQ(w.StopBtn->accessibleName().toStdString(), row.stop);
    for (QToolButton* button :
         {w.SplitAFileBtn, w.FindPlaceToSmallFilesBtn, w.DoSplitBtn, w.SelfUnitBtn, w.JoinFilesBtn,
          w.FindPlaceToBigFileBtn, w.DoJoinBtn, w.StopBtn, w.ExitBtn}) {
      SCOPED_TRACE(button->objectName().toStdString());
      EXPECT_FALSE(button->accessibleName().isEmpty());
      // A speed button's accessible name is its short hint (the tooltip) and its description is
      // its long hint (the status tip), so both follow each language switch.
      EXPECT_EQ(button->accessibleName(), button->toolTip());
      EXPECT_EQ(button->accessibleDescription(), button->statusTip());
    }
    // The button with a caption is named by it.
    EXPECT_TRUE(w.HintBtn->accessibleName().isEmpty());
  }
}
