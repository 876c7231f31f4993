#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include "app/main_window_fixture.h"
#include "common/globals.h"
#include "planning/base_sizes.h"

namespace {

const char* kKey = "[HKEY_CURRENT_USER\\Software\\Velund\\Slivver\\v3.6\\";

// A settings file in the store's own format: one subkey with one line of values.
std::string Section(const std::string& subkey, const std::string& lines) {
  return std::string(kKey) + subkey + "]\n" + lines + "\n\n";
}

std::string SettingsText(const std::string& sections) {
  return "REGEDIT4\n\n" + sections;
}

}  // namespace

class Startup : public MainWindowTest {};

TEST_F(Startup, FirstStartWithNothingStored) {
  TMain& w = Start();

  EXPECT_EQ(w.x(), 100);
  EXPECT_EQ(w.y(), 50);
  EXPECT_EQ(CurrentLanguage, 0);
  EXPECT_TRUE(w.LanguageEnglish->isChecked());
  EXPECT_FALSE(w.LanguageSwedish->isChecked());
  for (QAction* off : {w.CutAtChar, w.RemoveSmall, w.RemoveBig, w.RemoveSelf, w.EraseFloppies,
                       w.ChooseFiletype, w.ChangeAlways, w.ChangeNever}) {
    EXPECT_FALSE(off->isChecked()) << off->objectName().toStdString();
  }
  EXPECT_TRUE(w.ChangeSometimes->isChecked());
  EXPECT_TRUE(w.BigFileRB3->isChecked());
  EXPECT_TRUE(w.rbSizeBase->isChecked());
  EXPECT_FALSE(w.rbSizeFree->isChecked());
  EXPECT_EQ(State().MaxRamPercent, 10);
  EXPECT_EQ(State().MaxFilePercent, 100);
  EXPECT_EQ(State().SizeUnit, 3u);
  EXPECT_EQ(State().PauseMode, 1);
  EXPECT_EQ(State().AddedFileType, ".Slivved_");
  EXPECT_EQ(State().CutAscii, 10);
  EXPECT_EQ(State().CutKeyBtn, 3);

  // Only the commands that need no selection can be used.
  for (QToolButton* on : {w.SplitAFileBtn, w.JoinFilesBtn, w.ExitBtn, w.HintBtn}) {
    EXPECT_TRUE(on->isEnabled()) << on->objectName().toStdString();
  }
  for (QToolButton* off : {w.FindPlaceToSmallFilesBtn, w.DoSplitBtn, w.SelfUnitBtn,
                           w.FindPlaceToBigFileBtn, w.DoJoinBtn, w.StopBtn}) {
    EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
  }
  for (QAction* off : {w.DoSplit, w.FindPlaceToSmallFiles, w.DoJoin, w.VerifySmallFiles,
                       w.RepairSmallFiles, w.FindPlaceToBigFile, w.CreateUnslivverFile}) {
    EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
  }

  EXPECT_EQ(Panel(0), "Welcome to Slivver, version 3.6");
  EXPECT_EQ(w.windowTitle().toStdString(), "Slivver");
  EXPECT_EQ(w.ChangeItem->text().toStdString(), "File Number ");
  EXPECT_EQ(w.File1->title().toStdString(), "&File");

  // The built-in base sizes are written, and nothing else.
  ASSERT_EQ(w.CBBaseSize->count(), 13);
  EXPECT_EQ(w.CBBaseSize->currentIndex(), 1);
  EXPECT_EQ(w.CBBaseSize->currentText().toStdString(), "1.44 MB 3.5'' double");
  EXPECT_EQ(StoredInt("BaseSize", "BaseSizes", 0), 13);
  EXPECT_EQ(StoredInt("BaseSize", "BaseSizeIndex", -1), 1);
  for (int n = 0; n < 13; ++n) {
    EXPECT_EQ(StoredText("BaseSize", "BaseSizeText_" + std::to_string(n), ""),
              kDefaultBaseSizes[static_cast<size_t>(n)].description);
    EXPECT_EQ(StoredText("BaseSize", "BaseSizeValue_" + std::to_string(n), ""),
              std::to_string(kDefaultBaseSizes[static_cast<size_t>(n)].bytes));
  }
  for (const auto& [subkey, name] : {std::pair{"Language", "Language"},
                                     {"BaseSize", "UseFreeSpace"},
                                     {"Position", "mainTop"},
                                     {"BigUnit", "BigUnit"}}) {
    EXPECT_EQ(StoredInt(subkey, name, -7), -7) << name << " was written at start-up";
  }
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(RunResult, 0);
}

TEST_F(Startup, StoredSettingsComeBack) {
  reg.WriteIntValue("BigUnit", "BigUnit", 5);
  reg.WriteIntValue("ChangeDisk", "ChangeDisk", 2);
  reg.WriteIntValue("Language", "Language", 1);
  reg.WriteBoolValue("DelFile", "RemoveBigFile", true);
  reg.WriteBoolValue("DelFile", "EraseFloppyDisks", true);
  reg.WriteBoolValue("SlivvAtSpecChar", "Enabled", true);
  reg.WriteTextValue("AddedFileType", "AddedFileType", ".part");
  reg.WriteIntValue("Memory", "MaxFromRAM", 30);
  reg.WriteIntValue("Memory", "MaxFromFile", 40);
  reg.WriteIntValue("Position", "mainLeft", 210);
  reg.WriteIntValue("Position", "mainTop", 140);

  TMain& w = Start();

  EXPECT_TRUE(w.BigFileRB5->isChecked());
  EXPECT_TRUE(w.ChangeNever->isChecked());
  EXPECT_FALSE(w.ChangeSometimes->isChecked());
  EXPECT_TRUE(w.LanguageSwedish->isChecked());
  EXPECT_EQ(w.File1->title().toStdString(), "&Arkiv");
  EXPECT_TRUE(w.RemoveBig->isChecked());
  EXPECT_TRUE(w.EraseFloppies->isChecked());
  EXPECT_FALSE(w.RemoveSmall->isChecked());
  EXPECT_TRUE(w.CutAtChar->isChecked());
  EXPECT_TRUE(w.ChooseFiletype->isChecked());
  EXPECT_EQ(State().AddedFileType, ".part");
  EXPECT_EQ(State().MaxRamPercent, 30);
  EXPECT_EQ(State().MaxFilePercent, 40);
  EXPECT_EQ(w.x(), 210);
  EXPECT_EQ(w.y(), 140);
  EXPECT_EQ(Panel(0), TextIn(1, kTextWelcomeTo) + " Slivver, " + "version 3.6");
}

// Guards against a window that nobody can reach: a stored position that puts the title bar
// off every screen brings the window back onto the nearest one.
TEST_F(Startup, PositionOffEveryScreenComesBackOntoTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  struct Row {
    int left, top;
  };
  for (const Row row : {Row{5000, -3000}, Row{-5000, 200}, Row{300, 90000}, Row{100, -5}}) {
    reg.WriteIntValue("Position", "mainLeft", row.left);
    reg.WriteIntValue("Position", "mainTop", row.top);
    TMain& w = Start();
    w.show();
    const std::string stored = std::to_string(row.left) + "," + std::to_string(row.top);
    const QRect f = w.frameGeometry();
    EXPECT_TRUE(screen.contains(f))
        << stored << " " << f.x() << "," << f.y() << " " << f.width() << "x" << f.height();
    // Room above the client area for the title bar.
    EXPECT_GT(w.geometry().top(), screen.top()) << stored;
    // The stored value is the user's until the next exit.
    EXPECT_EQ(StoredInt("Position", "mainLeft", 0), row.left);
  }
  // A window partly off the screen whose title bar can still be grabbed stays where it was.
  reg.WriteIntValue("Position", "mainLeft", -200);
  reg.WriteIntValue("Position", "mainTop", 100);
  TMain& w = Start();
  EXPECT_EQ(w.geometry().topLeft(), QPoint(-200, 100));
}

// Guards against a unit or pause mode out of range leaving the size blank and no pause item
// checked: they fall back to their defaults (MB, pausing only for removable media).
TEST_F(Startup, ValuesOutsideTheirRangeFallBackToTheDefaults) {
  struct Row {
    int32_t bigUnit;
    int32_t changeDisk;
    int32_t pauseMode;  // as started
  };
  for (const Row& row : {Row{9, 3, 1}, Row{-1, -1, 1}, Row{0, 0, 0}, Row{6, 2, 2}}) {
    SCOPED_TRACE(row.bigUnit);
    reg.WriteIntValue("BigUnit", "BigUnit", row.bigUnit);
    reg.WriteIntValue("ChangeDisk", "ChangeDisk", row.changeDisk);
    TMain& w = Start();
    EXPECT_TRUE(w.BigFileRB3->isChecked());
    EXPECT_EQ(State().SizeUnit, 3u);
    EXPECT_EQ(State().PauseMode, row.pauseMode);
    EXPECT_EQ(w.ChangeAlways->isChecked(), row.pauseMode == 0);
    EXPECT_EQ(w.ChangeSometimes->isChecked(), row.pauseMode == 1);
    EXPECT_EQ(w.ChangeNever->isChecked(), row.pauseMode == 2);
    convert.BigFileBytes = 3 * 1024 * 1024;
    w.ShowBigFileSize(static_cast<int>(State().SizeUnit));
    EXPECT_FALSE(w.BigFileSize->text().isEmpty());
  }
}

// Guards against a stored language other than 0 or 1 picking a row outside the text table.
TEST_F(Startup, UnknownLanguageStartsInEnglish) {
  for (int stored : {2, -1, 7}) {
    reg.WriteIntValue("Language", "Language", stored);
    TMain& w = Start();
    EXPECT_EQ(CurrentLanguage, 0) << stored;
    EXPECT_TRUE(w.LanguageEnglish->isChecked()) << stored;
    EXPECT_FALSE(w.LanguageSwedish->isChecked()) << stored;
    EXPECT_EQ(w.File1->title().toStdString(), "&File") << stored;
  }
}

// Guards against a stored base size index outside the table being used to read the table.
TEST_F(Startup, BaseSizeIndexOutsideTheTableSelectsRowZero) {
  Start();  // writes the built-in table
  for (int stored : {13, 99, -1}) {
    reg.WriteIntValue("BaseSize", "BaseSizeIndex", stored);
    TMain& w = Start();
    EXPECT_EQ(w.CBBaseSize->currentIndex(), 0) << stored;
    EXPECT_EQ(State().BaseSizeIndex, 0) << stored;
    convert.BigFileBytes = 1000000;
    ASSERT_TRUE(w.MakeSizePlan(0));
    EXPECT_EQ(PieceLines(), (std::vector<int64_t>{730112, 269888})) << stored;
    // The stored value is the user's; start-up does not rewrite it.
    EXPECT_EQ(StoredInt("BaseSize", "BaseSizeIndex", 0), stored);
  }
}

// Guards against a wrong-typed setting stopping start-up half way (a window without texts,
// base sizes or start state).
TEST_F(Startup, WrongTypedSettingIsReportedOnceAndItsDefaultUsed) {
  WriteSettingsFile(SettingsText(Section("Language", "\"Language\"=\"1\"") +
                                 Section("BigUnit", "\"BigUnit\"=dword:00000005")));
  dialogs.ExpectMessage(Answer::Ok, "Language");

  TMain& w = Start();

  ASSERT_EQ(dialogs.messages.size(), 1u);
  const ShownMessage& shown = dialogs.messages[0];
  EXPECT_EQ(shown.caption, "Faulty setting");
  EXPECT_NE(shown.text.find("\nThe default value is used instead."), std::string::npos);
  EXPECT_EQ(shown.buttons, Buttons::Ok);
  EXPECT_EQ(shown.icon, Icon::Exclamation);
  // The default language, and every later step of start-up ran.
  EXPECT_TRUE(w.LanguageEnglish->isChecked());
  EXPECT_TRUE(w.BigFileRB5->isChecked());
  EXPECT_EQ(w.CBBaseSize->count(), 13);
  EXPECT_EQ(Panel(0), "Welcome to Slivver, version 3.6");
}

// Guards against a settings file that cannot be read being reported for every value, or
// being overwritten by start-up.
TEST_F(Startup, UnreadableSettingsFileIsReportedOnceAndKept) {
  const std::string garbage = "this is not a registry export\n[broken\n";
  WriteSettingsFile(garbage);
  dialogs.ExpectMessage(Answer::Ok);

  TMain& w = Start();

  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].caption, "Faulty setting");
  EXPECT_EQ(ReadWholeFile(SettingsPath()), garbage);
  EXPECT_EQ(w.CBBaseSize->count(), 13);
  EXPECT_EQ(w.CBBaseSize->currentIndex(), 1);
  EXPECT_TRUE(w.BigFileRB3->isChecked());
  EXPECT_EQ(Panel(0), "Welcome to Slivver, version 3.6");

  // Leaving cannot keep the position either; that is not told a second time.
  w.ExitClick();
  EXPECT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(w.IsTerminating());
  EXPECT_EQ(ReadWholeFile(SettingsPath()), garbage);
}

TEST_F(Startup, ExitSavesThePositionAndEndsWithExitCodeZero) {
  TMain& w = Start();
  w.show();
  w.move(321, 123);
  const QRect placed = w.geometry();
  w.ExitClick();
  // The corner that the next start places, which is not the frame's.
  EXPECT_EQ(StoredInt("Position", "mainLeft", 0), placed.x());
  EXPECT_EQ(StoredInt("Position", "mainTop", 0), placed.y());
  EXPECT_TRUE(w.IsTerminating());
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(RunResult, 0);
  EXPECT_TRUE(dialogs.messages.empty());

  TMain& again = Start();
  again.show();
  EXPECT_EQ(again.geometry(), placed);
  EXPECT_EQ(again.pos(), QPoint(321, 123));
}

TEST_F(Startup, CloseBoxSavesThePositionLikeExit) {
  TMain& w = Start();
  w.show();
  w.move(222, 111);
  const QRect placed = w.geometry();
  EXPECT_TRUE(w.close());
  EXPECT_EQ(StoredInt("Position", "mainLeft", 0), placed.x());
  EXPECT_EQ(StoredInt("Position", "mainTop", 0), placed.y());
  EXPECT_TRUE(w.IsTerminating());
}

// Guards against closing the window under a running transfer, which would leave the
// transfer running in a window that is gone.
TEST_F(Startup, CloseBoxDuringATransferAsksTheTransferToStop) {
  TMain& w = Start();
  w.show();
  w.StopBtn->setEnabled(true);  // as the commands do for the time of a transfer
  EXPECT_FALSE(w.close());
  EXPECT_TRUE(StopRequested);
  EXPECT_TRUE(w.isVisible());
  EXPECT_FALSE(w.IsTerminating());
  EXPECT_EQ(StoredInt("Position", "mainLeft", -1), -1);
}

TEST_F(Startup, ResetThenRestartIsAFirstStart) {
  reg.WriteIntValue("Language", "Language", 1);
  reg.WriteIntValue("BigUnit", "BigUnit", 1);
  TMain& w = Start();
  w.move(400, 300);
  w.ClearRegistryClick();
  EXPECT_TRUE(w.IsTerminating());
  // The position is not saved, and the close handler does not run.
  EXPECT_EQ(StoredInt("Position", "mainLeft", -1), -1);
  EXPECT_EQ(StoredInt("BaseSize", "BaseSizes", -1), -1);

  TMain& again = Start();
  EXPECT_EQ(again.x(), 100);
  EXPECT_EQ(again.y(), 50);
  EXPECT_TRUE(again.LanguageEnglish->isChecked());
  EXPECT_TRUE(again.BigFileRB3->isChecked());
  EXPECT_EQ(again.CBBaseSize->currentIndex(), 1);
  EXPECT_EQ(Panel(0), "Welcome to Slivver, version 3.6");
}
