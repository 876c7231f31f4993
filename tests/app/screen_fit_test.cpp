// Guards against dialogs that leave a scaled screen: at a scale factor of 2 on a 1280 x 1024
// screen the file dialogs opened at 1560 x 960 pixels with Open and Cancel off the screen,
// and the Recovery files dialog grew to the right, past the screen's edge, as its share
// appeared. The scale factor is read once, when the application starts, so the probes below
// run in a process of their own, started by the test at the end of the file.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QListView>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "app/file_dialog_size.h"
#include "app/options_fixture.h"
#include "app/qt_prompts.h"
#include "dialogs/Recovery.h"
#include "texts/filled_text.h"

namespace {

// Set, to the scale factor, only in the probes' own process.
const char* const kProbeScale = "SLIVVER_SCREEN_PROBE";
// Where the probes leave pictures of the dialogs, to be looked at by eye; none when unset.
const char* const kPictureFolder = "SLIVVER_DIALOG_PICTURES";
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

struct ExtentRow {
  const char* name;
  DialogExtent current;
  int dpi;
  DialogExtent room;
  DialogExtent expected;
};

TEST(FileDialogExtent, TheDesignedSizeWithinTheRoomTheScreenLeaves) {
  const ExtentRow rows[] = {
      {"TheDesignedSizeOnARoomyScreen", {624, 408}, 96, {1276, 990}, {780, 480}},
      {"ScaledWithTheDotsPerInch", {624, 408}, 120, {1276, 990}, {975, 600}},
      {"NeverSmallerThanItIs", {900, 500}, 96, {1276, 990}, {900, 500}},
      {"AScreenScaledTwiceHasLessRoom", {624, 408}, 96, {636, 482}, {636, 480}},
      {"ALargerDialogIsBroughtWithinTheRoom", {900, 700}, 96, {636, 482}, {636, 482}},
  };
  for (const ExtentRow& row : rows) {
    EXPECT_EQ(OpeningExtent(row.current, row.dpi, row.room), row.expected) << row.name;
  }
}

TEST(FileDialogExtent, ColumnsWidenTheDialogOnlyAsFarAsTheRoomGoes) {
  struct Row {
    const char* name;
    int current, missing, room, expected;
  };
  const Row rows[] = {
      {"AllTheyMiss", 780, 40, 1276, 820},
      {"UpToTheRoom", 600, 80, 636, 636},
      {"NothingMissing", 780, 0, 1276, 780},
      {"AWiderDialogIsBroughtWithinTheRoom", 780, 10, 636, 636},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(GrownWidth(row.current, row.missing, row.room), row.expected) << row.name;
  }
}

TEST(FileDialogExtent, AGrownDialogStaysCentredWithinTheScreen) {
  struct Row {
    const char* name;
    int left, frameWidth, growth, areaLeft, areaWidth, expected;
  };
  const Row rows[] = {
      {"TheSameOnEitherSide", 200, 784, 40, 0, 1280, 180},
      {"NotPastTheRightEdge", 480, 784, 40, 0, 1280, 456},
      {"NotPastTheLeftEdge", 10, 784, 40, 0, 1280, 0},
      {"OnAScreenRightOfAnother", 1300, 784, 40, 1280, 1920, 1300 - 20},
      {"AsWideAsTheScreenTakesItsLeftEdge", 0, 600, 40, 0, 640, 0},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(GrownLeft(row.left, row.frameWidth, row.growth, row.areaLeft, row.areaWidth),
              row.expected)
        << row.name;
  }
}

int ProbeScale() {
  const char* scale = std::getenv(kProbeScale);
  return scale == nullptr ? 0 : std::atoi(scale);
}

class ScreenFitProbe : public OptionsTest {
 protected:
  void SetUp() override {
    if (ProbeScale() == 0) GTEST_SKIP() << "run by ScreenFit in a process of its own";
    OptionsTest::SetUp();
  }

  // The screen the process was given, in the widgets' pixels.
  static QRect Room() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen == nullptr ? QRect() : screen->availableGeometry();
  }

  static void ExpectOnScreen(const QWidget& dialog) {
    EXPECT_TRUE(Room().contains(dialog.frameGeometry()))
        << "frame " << dialog.frameGeometry().x() << "," << dialog.frameGeometry().y() << " "
        << dialog.frameGeometry().width() << "x" << dialog.frameGeometry().height()
        << " on a screen of " << Room().width() << "x" << Room().height();
  }

  static void Picture(QWidget& dialog, const std::string& name, bool swedish) {
    const char* folder = std::getenv(kPictureFolder);
    if (folder == nullptr) return;
    const std::string file = std::string(folder) + "/" + name + (swedish ? "-sv" : "-en") +
                             "-scale" + std::to_string(ProbeScale()) + ".png";
    EXPECT_TRUE(dialog.grab().save(QString::fromStdString(file))) << file;
  }

  TMain& InLanguage(bool swedish) {
    TMain& w = Started(1000);
    Use(swedish ? w.LanguageSwedish : w.LanguageEnglish);
    // As a user's next command would, the dialogs come after the switch has gone through.
    QCoreApplication::processEvents();
    return w;
  }
};

// The probes' screen is the one asked for, so that a probe never passes on another.
TEST_F(ScreenFitProbe, TheScreenIsTheOneAskedFor) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->devicePixelRatio(), ProbeScale());
  EXPECT_EQ(screen->geometry(),
            QRect(0, 0, kScreenWidth / ProbeScale(), kScreenHeight / ProbeScale()));
}

// Every file dialog the window opens, in both languages, is on the screen whole once its
// folder is read and its columns have taken their widths; on a screen with room it opens at
// 780 x 480 as before.
TEST_F(ScreenFitProbe, FileDialogsFitTheScreen) {
  WriteFile("holiday.mkv.Slivved_1", "p");
  WriteFile("Restore.bat", "r");
  struct Row {
    const char* name;
    int title;
    std::string filter;
    std::function<void(QtPrompts&, const FileDialogRequest&)> open;
  };
  const Row rows[] = {
      {"open", kTextSelectFilesToSplitTitle, Text(kTextAllFilesFilter),
       [](QtPrompts& prompts, const FileDialogRequest& request) { prompts.OpenFiles(request); }},
      {"place", kTextChoosePlaceForPieces, Text(kTextAddedAtEndFilter),
       [](QtPrompts& prompts, const FileDialogRequest& request) { prompts.SaveFile(request); }},
      {"selfunit", kTextCreateSelfUnitingFile, "*.bat|*.bat|*.sh|*.sh",
       [](QtPrompts& prompts, const FileDialogRequest& request) { prompts.SaveFile(request); }},
  };
  for (const bool swedish : {false, true}) {
    InLanguage(swedish);
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.name) + (swedish ? " in Swedish" : " in English"));
      FileDialogRequest request;
      request.title = Text(row.title);
      request.filter = row.filter;
      request.startFolder = Dir();
      bool seen = false;
      int ticks = 0;
      int ticksListed = 0;
      QTimer timer;
      timer.setInterval(20);
      QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* list = dialog == nullptr ? nullptr : dialog->findChild<QListView*>("listView");
        if (list == nullptr || seen) return;
        // A dialog that never lists the folder fails instead of waiting for ever.
        if (++ticks == 1000) {
          ADD_FAILURE() << "the folder was never listed";
          dialog->reject();
          return;
        }
        // Looked at once the folder is read, and its columns have had their widths.
        if (list->model()->rowCount(list->rootIndex()) == 0 || ++ticksListed < 3) return;
        seen = true;
        ExpectOnScreen(*dialog);
        const auto* box = dialog->findChild<QDialogButtonBox*>();
        EXPECT_NE(box, nullptr);
        for (const QAbstractButton* button :
             box != nullptr ? box->buttons() : QList<QAbstractButton*>()) {
          EXPECT_TRUE(Room().contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())))
              << button->text().toStdString();
        }
        if (ProbeScale() == 1) {
          EXPECT_EQ(dialog->size(), QSize(780, 480));
        }
        Picture(*dialog, std::string("file-dialog-") + row.name, swedish);
        dialog->reject();
      });
      timer.start();
      QtPrompts prompts;
      row.open(prompts, request);
      timer.stop();
      EXPECT_TRUE(seen);
    }
  }
}

// The dialog opens at the width its widest share takes, so it keeps its place and size as a
// share appears: with no big file planned, and with two pieces, where 100 recovery pieces
// take 5000 % of the big file.
TEST_F(ScreenFitProbe, TheRecoveryDialogKeepsItsWidthAsTheShareAppears) {
  // The window keeps its plan across languages: the plan comes last.
  for (const bool planned : {false, true}) {
    for (const bool swedish : {false, true}) {
      SCOPED_TRACE(std::string(planned ? "planned" : "no plan") +
                   (swedish ? " in Swedish" : " in English"));
      TMain& w = InLanguage(swedish);
      if (planned) ChooseBigFiles({WriteRandomFile("a.bin", 2000, 1)});
      ThroughMenu<TRecovery>(w.RecoveryFiles, [&](TRecovery& dialog) {
        const QRect opened = dialog.frameGeometry();
        ExpectOnScreen(dialog);
        struct Share {
          const char* pieces;
          const char* percent;
        };
        for (const Share share : {Share{"1", "50"}, Share{"9", "450"}, Share{"100", "5000"}}) {
          PasteOver(dialog.txtPieces, QString::fromLatin1(share.pieces));
          QCoreApplication::processEvents();
          EXPECT_EQ(dialog.lblShare->text().toStdString(),
                    planned ? FilledText(kTextRecoveryShare, share.percent)
                            : Text(kTextRecoveryShareUnknown));
          EXPECT_EQ(dialog.frameGeometry(), opened) << share.pieces << " recovery pieces";
        }
        Picture(dialog, planned ? "recovery-planned" : "recovery", swedish);
        return Click(dialog, dialog.CancelButton);
      });
    }
  }
}

// Runs the probes above on a 1280 x 1024 screen of the offscreen platform, unscaled and
// scaled twice.
class ScreenFit : public TempDirTest {};

TEST_F(ScreenFit, DialogsFitA1280By1024ScreenUnscaledAndScaledTwice) {
  if (ProbeScale() != 0) GTEST_SKIP() << "the probes' own process";
  const std::string config = WriteFile(
      "screen.json", "{\"screens\": [{\"name\": \"Screen\", \"x\": 0, \"y\": 0, \"width\": " +
                         std::to_string(kScreenWidth) + ", \"height\": " +
                         std::to_string(kScreenHeight) + ", \"logicalDpi\": 96}]}");
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  for (const int scale : {1, 2}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    const std::string command = "QT_QPA_PLATFORM='offscreen:configfile=" + config +
                                "' QT_SCALE_FACTOR=" + std::to_string(scale) + " " + kProbeScale +
                                "=" + std::to_string(scale) + " '" + self +
                                "' --gtest_filter='ScreenFitProbe.*' --gtest_brief=1";
    EXPECT_EQ(RunShell(command), 0);
  }
}

}  // namespace
