// The Help menu through the window: the About box and the help page.
#include <QListWidget>
#include <filesystem>

#include "app/options_fixture.h"
#include "dialogs/About.h"
#include "dialogs/CutCharacter.h"
#include "dialogs/Extract.h"
#include "dialogs/MemoryFrm.h"
#include "dialogs/about_info.h"
#include "dialogs/help_page.h"
#include "dialogs/shell_open.h"
#include "gui_support/shell_recorder.h"
#include "platform/files.h"

namespace {

// Fixture that adds shell_, whose opened list holds, in order, every path or address the window
// hands to the shell; the help-page test compares against it.
class HelpMenu : public OptionsTest {
 protected:
  ShellRecorder shell_;
};

// Returns the item texts of list in row order; an empty list gives an empty vector.
std::vector<std::string> Lines(const QListWidget& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.count(); ++i) lines.push_back(list.item(i)->text().toStdString());
  return lines;
}

TEST_F(HelpMenu, AboutBoxIsShownModallyInTheCurrentLanguage) {
  TMain& w = Start();
  for (const int language : {0, 1}) {
    SCOPED_TRACE(language);
    // Language 0 is chosen through the English menu item and 1 through the Swedish one.
    Use(language == 0 ? w.LanguageEnglish : w.LanguageSwedish);
    ThroughMenu<TAboutBox>(w.About, [&](TAboutBox& about) {
      EXPECT_EQ(&about, w.AboutBox);
      EXPECT_EQ(about.windowTitle().toStdString(), TextIn(language, kTextAbout));
      const std::vector<std::string> lines = Lines(*about.ListBox1);
      EXPECT_EQ(lines,
                InfoLines(language, {kMakerName, kMakerStreet, kMakerTown, kMakerMail, kHomePage}));
      EXPECT_EQ(lines.at(0), TextIn(language, kTextAboutName) + ": Slivver");
      // Rejecting closes the modal box so the menu call returns, and its result is passed back to
      // ThroughMenu.
      about.reject();
      return about.result();
    });
  }
  // Each of the two language passes shows the About box once.
  EXPECT_EQ(dialogs.dialogsShown, 2);
}

// Every dialog of the Options and Memory menus takes the current language as it is shown.
TEST_F(HelpMenu, EveryMenuDialogTakesItsCaptionFromTheCurrentLanguage) {
  TMain& w = Start();
  const struct {
    QAction* item;
    QDialog* dialog;
    // Text number that TextIn looks up in the language in use when the dialog is shown.
    int caption;
  } cases[] = {
      {w.MemoryUsage, w.Memory, 17},
      {w.Extract, w.frmExtract, 173},
      {w.CutAtChar, w.frmCutChar, 212},
      {w.About, w.AboutBox, 23},
  };
  for (const int language : {1, 0}) {
    Use(language == 0 ? w.LanguageEnglish : w.LanguageSwedish);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.item->objectName().toStdString() + " in language " + std::to_string(language));
      ThroughMenu<QDialog>(c.item, [&](QDialog& shown) {
        EXPECT_EQ(&shown, c.dialog);
        EXPECT_EQ(shown.windowTitle().toStdString(), TextIn(language, c.caption));
        shown.reject();
        return shown.result();
      });
    }
  }
}

TEST_F(HelpMenu, LocalHelpPageOpensFromTheStartFolderElseTheFallback) {
  // The program was started in start/.
  std::filesystem::create_directory(Path("start"));
  // Changing folder before Start() makes start/ the folder the window records as StartFolder.
  platform::ChangeWorkingDirectory(Path("start"));
  TMain& w = Start();
  const std::string installed = InstalledHelpFolder() + "index.htm";
  // Used when the start folder has no index.htm: the installed page if it exists, otherwise the
  // web address.
  const std::string fallback =
      std::filesystem::exists(installed) ? installed : HelpPageWebAddress();

  // With no start/index.htm yet, this first request opens the fallback.
  Use(w.Hint);
  EXPECT_EQ(State().StartFolder, Path("start/"));
  WriteFile("start/index.htm", "<html></html>");
  // Now start/index.htm exists, so this second request opens it, and StartFolder stays the same.
  w.HintBtn->click();
  EXPECT_EQ(State().StartFolder, Path("start/"));
  EXPECT_EQ(shell_.opened, (std::vector<std::string>{fallback, Path("start/index.htm")}));
}

}  // namespace
