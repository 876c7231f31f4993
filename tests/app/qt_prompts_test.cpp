/*
 * Tests the Qt side of the prompts. It checks how QtFileFilter turns "description|pattern" filters
 * into Qt's form, and it builds real QFileDialog and QMessageBox objects with PrepareFileDialog
 * and PrepareMessageBox without waiting on them. Those dialogs are checked for the files they
 * list, the filter caption in force, their button and label texts in each language, their column
 * widths, and which save filter entry QtPrompts reports. The QtDialogs fixture fills the texts in
 * SetUp and sets both languages back to 0 in TearDown, because the tests change them. Child
 * widgets are found through the object names of Qt's non-native dialog.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <cstdio>
#include <set>

#include "app/qt_language.h"
#include "app/qt_prompts.h"
#include "naming/naming.h"
#include "support/temp_dir.h"
#include "texts/help.h"

TEST(QtFileFilter, DescriptionAndPatternBecomeQtsFilter) {
  struct Row {
    const char* given;
    const char* expected;
  };
  const Row rows[] = {
      // "*.*" means every file, also one without a dot in its name.
      {"All Files (*.*)|*.*", "All Files (*.*) (*)"},
      {"Split Files (*.Slivved_1)|*.Slivved_1", "Split Files (*.Slivved_1) (*.Slivved_1)"},
      {"Will be added at the end: .Slivved_*|*.*", "Will be added at the end: .Slivved_* (*)"},
      {"Two|*.a;*.b", "Two (*.a *.b)"},
      {"Text|*.txt|All|*", "Text (*.txt);;All (*)"},
      {"", ""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(QtFileFilter(row.given).toStdString(), row.expected) << row.given;
  }
}

// The real dialogs, set up by the program's own code and shown without waiting on them.
namespace {

class QtDialogs : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // The titles and filters below come from Text, so the texts are filled before each test.
    Help().FillTexts(kDefaultEnding);
  }
  void TearDown() override {
    // Both the program's language and Qt's are reset, so the next test starts in language 0.
    CurrentLanguage = 0;
    UseQtLanguage(0);
    TempDirTest::TearDown();
  }

  // The names the dialog's list shows once it has read the folder.
  static std::set<std::string> Listed(QFileDialog& dialog) {
    auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
    std::set<std::string> names;
    // Without the list view there is nothing to read, and the empty set fails the comparison.
    if (view == nullptr) return names;
    // The folder is read in the background, so this polls up to 100 rounds of 50 ms of events plus
    // 20 ms of sleep until two names show. When fewer than two can appear, it runs all 100 rounds.
    // The set is rebuilt each round, so it holds the latest rows.
    for (int i = 0; i < 100 && names.size() < 2; ++i) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      QThread::msleep(20);
      names.clear();
      const QModelIndex root = view->rootIndex();
      for (int row = 0; row < view->model()->rowCount(root); ++row) {
        names.insert(view->model()->index(row, 0, root).data().toString().toStdString());
      }
    }
    return names;
  }

  static QString Label(QFileDialog& dialog, const char* name) {
    auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
    // A label that is not found gives an empty string.
    return label != nullptr ? label->text() : QString();
  }
};

// Guards against "*.*" being read as names with a dot only, which hid "backup" and the like.
TEST_F(QtDialogs, AllFilesListsNamesWithoutADotUnderItsOwnCaption) {
  // "backup" has no dot, so only a filter of "*" lists it.
  WriteFile("backup", "b");
  WriteFile("movie.avi", "m");
  WriteFile("movie.avi.Slivved_1", "p");
  struct Row {
    int filter;
    QFileDialog::AcceptMode mode;
    const char* caption;
    std::set<std::string> listed;
  };
  // The first two filters list every file, and the split filter lists only the piece.
  const Row rows[] = {
      {38,
       QFileDialog::AcceptOpen,
       "All Files (*.*)",
       {"backup", "movie.avi", "movie.avi.Slivved_1"}},
      {58,
       QFileDialog::AcceptSave,
       "Will be added at the end: .Slivved_*",
       {"backup", "movie.avi", "movie.avi.Slivved_1"}},
      {40, QFileDialog::AcceptOpen, "Split Files (*.Slivved_1)", {"movie.avi.Slivved_1"}},
  };
  for (const Row& row : rows) {
    FileDialogRequest request;
    request.title = Text(kTextSelectFilesToSplitTitle);
    request.filter = Text(row.filter);
    request.startFolder = Dir();
    QFileDialog dialog;
    PrepareFileDialog(dialog, request, row.mode);
    dialog.show();
    // The non-native dialog is what makes its child widgets findable by name.
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(Listed(dialog), row.listed) << row.caption;
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->currentText().toStdString(), row.caption);
  }
}

TEST_F(QtDialogs, QuestionsAndFileDialogsSpeakTheChosenLanguage) {
  FileDialogRequest request;
  request.title = Text(kTextSelectFilesToSplitTitle);
  request.filter = Text(kTextAllFilesFilter);
  request.startFolder = Dir();
  struct Row {
    int language;
    const char* yes;
    const char* no;
    const char* cancel;
  };
  // Language 1 expects Swedish buttons and 0 expects English. Language 0 runs last.
  for (const Row& row : {Row{1, "&Ja", "&Nej", "Avbryt"}, Row{0, "&Yes", "&No", "Cancel"}}) {
    SCOPED_TRACE(row.language);
    CurrentLanguage = row.language;
    // UseQtLanguage reports whether Qt's translation loaded. The message box texts are checked
    // either way, and the file dialog labels only when it loaded or in English.
    const bool qtTranslated = UseQtLanguage(row.language);

    QMessageBox question;
    PrepareMessageBox(question, "?", "Slivver", Buttons::YesNo, Icon::Question);
    EXPECT_EQ(question.button(QMessageBox::Yes)->text().toStdString(), row.yes);
    EXPECT_EQ(question.button(QMessageBox::No)->text().toStdString(), row.no);
    QMessageBox notice;
    PrepareMessageBox(notice, "!", "Slivver", Buttons::Ok, Icon::Information);
    // OK reads the same in both languages.
    EXPECT_EQ(notice.button(QMessageBox::Ok)->text().toStdString(), "OK");

    QFileDialog dialog;
    PrepareFileDialog(dialog, request, QFileDialog::AcceptOpen);
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text().toStdString(), row.cancel);
    // The dialog may have no Open button, and an empty string stands for that case.
    const std::string accept = buttons->button(QDialogButtonBox::Open) != nullptr
                                   ? buttons->button(QDialogButtonBox::Open)->text().toStdString()
                                   : std::string();
    if (row.language == 0) {
      EXPECT_EQ(Label(dialog, "fileTypeLabel").toStdString(), "Files of type:");
      EXPECT_EQ(Label(dialog, "fileNameLabel").toStdString(), "File &name:");
      EXPECT_EQ(accept, "&Open");
    } else if (qtTranslated) {
      EXPECT_EQ(Label(dialog, "fileTypeLabel").toStdString(), "Filer av typen:");
      EXPECT_EQ(Label(dialog, "fileNameLabel").toStdString(), "Fil&namn:");
      EXPECT_EQ(accept, "&Öppna");
    } else {
      // A missing translation prints a note instead of failing.
      std::printf("Qt's Swedish translation is not installed; its labels stay English\n");
    }
  }
}

// Guards against a Swedish file dialog that still said "Look in:" and "Computer", which Qt's
// Swedish translation on Debian 12 lacks, and against Size, Type and Date columns cut at the
// dialog's edge.
TEST_F(QtDialogs, FileDialogsShowTheirLabelsAndColumnsWholeInBothLanguages) {
  // Two files, so the two-name wait in Listed can finish early.
  WriteFile("movie.avi.Slivved_1", "p");
  WriteFile("notes.txt", "n");
  struct Row {
    int language;
    const char* lookIn;
    const char* computer;
  };
  for (const Row& row : {Row{1, "Leta i:", "Dator"}, Row{0, "Look in:", "Computer"}}) {
    SCOPED_TRACE(row.language);
    CurrentLanguage = row.language;
    UseQtLanguage(row.language);
    FileDialogRequest request;
    request.title = Text(kTextSelectFilesToSplitTitle);
    request.filter = Text(kTextAllFilesFilter);
    request.startFolder = Dir();
    QFileDialog dialog;
    PrepareFileDialog(dialog, request, QFileDialog::AcceptOpen);
    dialog.show();
    ASSERT_EQ(Listed(dialog).size(), 2u);
    // Pending events are handled once more before the widgets are read and measured.
    QCoreApplication::processEvents();

    EXPECT_EQ(Label(dialog, "lookInLabel").toStdString(), row.lookIn);
    auto* sidebar = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    ASSERT_NE(sidebar, nullptr);
    std::set<std::string> places;
    for (int i = 0; i < sidebar->model()->rowCount(); ++i) {
      places.insert(sidebar->model()->index(i, 0).data().toString().toStdString());
    }
    // On failure, the first place found is printed as a hint.
    EXPECT_TRUE(places.contains(row.computer)) << *places.begin();

    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(tree, nullptr);
    const QHeaderView* header = tree->header();
    const QAbstractItemView& view = *tree;
    // Each of columns 1 to 3 must be at least as wide as both its header's hint and its contents'
    // hint.
    for (int column = 1; column <= 3; ++column) {
      SCOPED_TRACE(header->model()->headerData(column, Qt::Horizontal).toString().toStdString());
      EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column));
      EXPECT_GE(header->sectionSize(column), view.sizeHintForColumn(column));
    }
    // The last column must end inside the viewport, with no horizontal scroll bar.
    EXPECT_LE(header->sectionViewportPosition(3) + header->sectionSize(3),
              tree->viewport()->width());
    EXPECT_FALSE(tree->horizontalScrollBar()->isVisible());
  }
}

// Guards against the shell entry of the self-uniting file's dialog being lost on the way back:
// the dialog hides the filters' patterns, and the entry is looked up among them.
TEST_F(QtDialogs, ASaveDialogTellsWhichFilterEntryWasInForce) {
  FileDialogRequest request;
  request.title = Text(kTextCreateSelfUnitingFile);
  // Two entries, each with its pattern as its own description, which the dialog does not show.
  request.filter = "*.bat|*.bat|*.sh|*.sh";
  request.startFolder = Dir();
  request.proposedName = "SelfUnit";
  QtPrompts prompts;
  // Entry 1 comes first, so a report of 0 by default cannot pass.
  for (const int entry : {1, 0}) {
    SCOPED_TRACE(entry);
    bool answered = false;
    // The timer fires inside SaveFile's modal run. It takes the active modal dialog, picks the
    // entry and accepts it, and answered keeps it from acting twice.
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr || answered) return;
      answered = true;
      dialog->selectNameFilter(dialog->nameFilters().value(entry));
      static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept checks the name
    });
    timer.start();
    const std::optional<std::string> path = prompts.SaveFile(request);
    timer.stop();
    ASSERT_TRUE(answered);
    ASSERT_TRUE(path);
    // The returned path is the name as typed, with no ending added.
    EXPECT_EQ(*path, Dir() + "/SelfUnit");
    EXPECT_EQ(prompts.LastSaveFilter(), entry);
  }
}

}  // namespace
