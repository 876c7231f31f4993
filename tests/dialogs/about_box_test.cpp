/*
 * Tests the about box. It lists the program's information lines in the current language (0
 * English, 1 Swedish). It writes those lines to a text file in the current folder, hands that file
 * to a viewer and then deletes it. It sends its help page and links through the shell. The viewer
 * comes from an environment variable, or otherwise from xdg-open found on PATH. The tests swap in
 * a shell script that copies the file and its path, so the content can still be checked after the
 * file is deleted. ShellRecorder captures every address the box opens.
 */
#include <sys/stat.h>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "dialog_test.h"
#include "dialogs/About.h"
#include "dialogs/about_info.h"
#include "dialogs/help_page.h"
#include "dialogs/shell_open.h"
#include "gui_support/shell_recorder.h"

namespace fs = std::filesystem;

namespace {

// Restores an environment variable when the test ends.
class SavedVariable {
 public:
  // std::getenv's pointer may not survive a later setenv, so its value is copied into old_. name_
  // is kept only as a pointer, so the name must outlive this object; the tests pass string
  // literals.
  explicit SavedVariable(const char* name) : name_(name) {
    if (const char* value = std::getenv(name)) old_ = value;
  }
  // Puts back the value seen at construction. If the variable was unset then, it is removed again.
  ~SavedVariable() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class AboutBoxTest : public DialogTest {
 protected:
  std::vector<std::string> ListedLines() {
    std::vector<std::string> lines;
    auto* list = Child<QListWidget>(about.get(), "ListBox1");
    for (int row = 0; row < list->count(); ++row) {
      lines.push_back(list->item(row)->text().toStdString());
    }
    return lines;
  }
  // The scripted dialog rejects as soon as it opens. Tests that read the list call this first,
  // because the lines are checked only after the box has been shown.
  void ShowAndClose() {
    dialogs.ExpectDialog([&](QDialog& dialog) {
      dialog.reject();
      return dialog.result();
    });
    dialogs.Exec(*about);
  }
  // A viewer that copies the file it is given, and its path, into the test folder.
  std::string WriteCopyingViewer(const std::string& name) {
    const std::string path =
        WriteFile(name, "#!/bin/sh\ncp \"$1\" \"" + Path("seen.txt") +
                            "\"\nprintf '%s' \"$1\" > \"" + Path("seen-path.txt") + "\"\n");
    chmod(path.c_str(), 0755);
    return path;
  }
  // Sends a left-button press and then a release at the point (2, 2) inside the label, as a click
  // would.
  void ClickLabel(const char* name) {
    auto* label = Child<QLabel>(about.get(), name);
    const QPointF inside(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, inside, label->mapToGlobal(inside), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(label, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, inside, label->mapToGlobal(inside),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(label, &release);
  }

  // The box under test is created with each fixture and destroyed with it, unless a test resets it
  // earlier.
  ShellRecorder shell_;
  std::unique_ptr<TAboutBox> about = std::make_unique<TAboutBox>();
};

const std::vector<std::string> kEnglishLines = {
    "Name: Slivver",
    "Version: 3.6",
    "",
    "Author of the program:",
    "   Velund",
    "   Smedjegränd 7",
    "   SE-411 05 Ässjeby",
    "   Sweden",
    "   Phone: +46 (0)31-390 06 42",
    "   E-Mail: slivver@example.com",
    "   Home Page: https://www.example.com/velund/",
};

const std::vector<std::string> kSwedishLines = {
    "Namn: Slivver",
    "Version: 3.6",
    "",
    "Programmets författare:",
    "   Velund",
    "   Smedjegränd 7",
    "   411 05 Ässjeby",
    "   Telefon: +46 (0)31-390 06 42",
    "   E-post: slivver@example.com",
    "   Hemsida: https://www.example.com/velund/",
};

TEST_F(AboutBoxTest, ShowsTheInformationInTheCurrentLanguage) {
  ShowAndClose();
  EXPECT_EQ(about->windowTitle(), "About");
  EXPECT_EQ(ListedLines(), kEnglishLines);
  EXPECT_EQ(Child<QGroupBox>(about.get(), "gbxInfo")->title(), "Information");
  EXPECT_EQ(Child<QPushButton>(about.get(), "OnFileBtn")->text(), "Information On File");
  EXPECT_EQ(Child<QLabel>(about.get(), "lblMail")->text(), "Send email to us");
  EXPECT_EQ(Child<QLabel>(about.get(), "lblMail")->toolTip(), "slivver@example.com");
  EXPECT_EQ(Child<QLabel>(about.get(), "lblVelund")->text(), "Check out our home page");
  EXPECT_EQ(Child<QLabel>(about.get(), "lblVelund")->toolTip(), "https://www.example.com/velund/");

  // Showing the box again in the other language must replace the rows, not add to them: the list
  // must equal the Swedish lines alone.
  CurrentLanguage = 1;
  ShowAndClose();
  EXPECT_EQ(about->windowTitle(), "Om");
  EXPECT_EQ(ListedLines(), kSwedishLines);
  EXPECT_EQ(Child<QLabel>(about.get(), "lblVelund")->text(), "Besök vår hemsida");
}

TEST_F(AboutBoxTest, ActivatingTwiceShowsEachLineOnce) {
  // Two activations in a row must not repeat the rows.
  dialogs.ExpectDialog([&](QDialog& dialog) {
    for (int i = 0; i < 2; ++i) {
      QEvent activate(QEvent::WindowActivate);
      QApplication::sendEvent(&dialog, &activate);
    }
    EXPECT_EQ(ListedLines(), kEnglishLines);
    dialog.reject();
    return dialog.result();
  });
  dialogs.Exec(*about);
}

TEST_F(AboutBoxTest, InformationFileIsWrittenShownAndDeleted) {
  SavedVariable viewer("SLIVVER_VIEWER");
  setenv("SLIVVER_VIEWER", WriteCopyingViewer("viewer.sh").c_str(), 1);
  const struct {
    int language;
    const char* name;
    const std::vector<std::string>& lines;
  } cases[] = {{0, "Slivver_About.TXT", kEnglishLines}, {1, "Slivver_Om.TXT", kSwedishLines}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CurrentLanguage = c.language;
    // On the second pass "work" already exists, so create_directory just returns false. Entering
    // the folder makes the box write its file there.
    fs::create_directory(Path("work"));
    fs::current_path(Path("work"));
    ShowAndClose();
    Child<QPushButton>(about.get(), "OnFileBtn")->click();
    EXPECT_EQ(ReadWholeFile(Path("seen-path.txt")), Path("work/") + c.name);
    std::string expected;
    // Every line, the last one included, ends in CR LF.
    for (const std::string& line : c.lines) expected += line + "\r\n";
    EXPECT_EQ(ReadWholeFile(Path("seen.txt")), expected);
    EXPECT_FALSE(fs::exists(Path("work/") + c.name));
    // Once the viewer has returned, the folder must hold nothing, neither the information file nor
    // anything else.
    EXPECT_TRUE(fs::is_empty(Path("work")));
  }
}

TEST_F(AboutBoxTest, InformationFileNameFollowsTheFolder) {
  // The folder and the language's file name are joined with exactly one '/', so the root folder
  // gives a single '/' rather than two.
  EXPECT_EQ(InfoFilePath("/"), "/Slivver_About.TXT");
  EXPECT_EQ(InfoFilePath("/home/work"), "/home/work/Slivver_About.TXT");
  CurrentLanguage = 1;
  EXPECT_EQ(InfoFilePath("/home/work"), "/home/work/Slivver_Om.TXT");
}

TEST_F(AboutBoxTest, HelpPageOpensTheLocalCopyElseTheWebPage) {
  // This relies on there being no installed local copy of the help, so the first call has to fall
  // back to the web address.
  ASSERT_FALSE(fs::exists(InstalledHelpFolder() + "index.htm"));
  std::string startFolder = Dir();
  // startFolder has no trailing '/' and is passed by reference. With no index.htm present this
  // opens the web page; after index.htm is written, the second call opens the local file.
  OpenHelpPage(startFolder);
  EXPECT_EQ(HelpPageWebAddress(), "https://www.example.com/velund/slivver/index.htm");
  EXPECT_EQ(HelpPageWebAddress().rfind(kHomePage, 0), 0u) << "the page lies below the home page";
  WriteFile("index.htm", "<html></html>");
  OpenHelpPage(startFolder);
  // Two calls still leave exactly one '/' appended.
  EXPECT_EQ(startFolder, Dir() + "/") << "the start folder keeps its one '/'";
  EXPECT_EQ(shell_.opened, (std::vector<std::string>{HelpPageWebAddress(), Path("index.htm")}));

  std::string root = "/";
  OpenHelpPage(root);
  EXPECT_EQ(root, "/");
}

TEST_F(AboutBoxTest, ExistingInformationFileIsEmptiedFirst) {
  SavedVariable viewer("SLIVVER_VIEWER");
  setenv("SLIVVER_VIEWER", WriteCopyingViewer("viewer.sh").c_str(), 1);
  fs::current_path(Dir());
  // The old file is longer than the new text. No '~' in the copy means the file was emptied, not
  // just written over from its start.
  WriteFile("Slivver_About.TXT", std::string(5000, '~'));
  ShowAndClose();
  Child<QPushButton>(about.get(), "OnFileBtn")->click();
  EXPECT_EQ(ReadWholeFile(Path("seen.txt")).find('~'), std::string::npos);
  EXPECT_FALSE(fs::exists(Path("Slivver_About.TXT")));
}

TEST_F(AboutBoxTest, FileThatCannotBeCreatedShowsNothing) {
  SavedVariable viewer("SLIVVER_VIEWER");
  setenv("SLIVVER_VIEWER", WriteCopyingViewer("viewer.sh").c_str(), 1);
  fs::current_path(Dir());
  // A folder with the file's name stops the file from being created. The viewer is not run and the
  // folder is left in place.
  fs::create_directory(Path("Slivver_About.TXT"));
  ShowAndClose();
  Child<QPushButton>(about.get(), "OnFileBtn")->click();
  EXPECT_FALSE(fs::exists(Path("seen.txt")));
  EXPECT_TRUE(fs::is_directory(Path("Slivver_About.TXT")));
}

TEST_F(AboutBoxTest, ViewerThatCannotStartStillLeavesNoFile) {
  SavedVariable viewer("SLIVVER_VIEWER");
  // The viewer path does not exist, yet the file must still be removed.
  setenv("SLIVVER_VIEWER", Path("no-such-viewer").c_str(), 1);
  fs::current_path(Dir());
  ShowAndClose();
  Child<QPushButton>(about.get(), "OnFileBtn")->click();
  EXPECT_FALSE(fs::exists(Path("Slivver_About.TXT")));
}

TEST_F(AboutBoxTest, FileForTheDesktopOpenerStaysUntilTheBoxGoes) {
  SavedVariable viewer("SLIVVER_VIEWER");
  SavedVariable path("PATH");
  // With the variable unset, the box falls back to xdg-open. A copying script with that name is
  // put first on PATH.
  unsetenv("SLIVVER_VIEWER");
  fs::create_directory(Path("bin"));
  WriteCopyingViewer("bin/xdg-open");
  setenv("PATH", (Path("bin") + ":" + std::getenv("PATH")).c_str(), 1);
  fs::create_directory(Path("work"));
  fs::current_path(Path("work"));
  ShowAndClose();
  Child<QPushButton>(about.get(), "OnFileBtn")->click();
  EXPECT_EQ(ReadWholeFile(Path("seen-path.txt")), Path("work/Slivver_About.TXT"));
  // The opener has returned, but the viewer it started may not have read the file yet.
  EXPECT_TRUE(fs::exists(Path("work/Slivver_About.TXT")));
  // Destroying the box removes the file that was left behind for the desktop opener.
  about.reset();
  EXPECT_FALSE(fs::exists(Path("work/Slivver_About.TXT")));
}

TEST_F(AboutBoxTest, LinksGoThroughTheShell) {
  ShowAndClose();
  ClickLabel("lblMail");
  ClickLabel("lblVelund");
  // The mail label opens a mailto: address and the other label opens the home page, in click
  // order.
  EXPECT_EQ(shell_.opened, (std::vector<std::string>{"mailto:slivver@example.com",
                                                     "https://www.example.com/velund/"}));
}

}  // namespace
