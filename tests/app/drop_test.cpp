// Files dropped on the main window.
#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "app/commands_fixture.h"
#include "platform/files.h"

namespace {

class Drop : public CommandsTest {
 protected:
  // Drops the files on the window as a file manager does; returns whether it took them.
  bool DropFiles(const std::vector<std::string>& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& path : paths) urls << QUrl::fromLocalFile(QString::fromStdString(path));
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(200, 150), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&W(), &enter);
    QDropEvent drop(QPointF(200, 150), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&W(), &drop);
    EXPECT_EQ(enter.isAccepted(), drop.isAccepted());
    return drop.isAccepted();
  }
};

TEST_F(Drop, PlainFilesAreSelectedForSplittingInTheirFolder) {
  TMain& w = Started(1000);
  const std::string big = Folder("big");
  const std::string b = WriteRandomFile("big/b.bin", 2500);
  const std::string a = WriteRandomFile("big/backup", 700);

  ASSERT_TRUE(DropFiles({b, a}));

  EXPECT_EQ(State().SelectedFiles, (std::vector<std::string>{b, a}));
  EXPECT_EQ(State().SelectedFileSizes, (std::vector<int64_t>{2500, 700}));
  EXPECT_EQ(convert.BigFilePath, b);
  EXPECT_EQ(w.BigFileName->text().toStdString(), b);
  EXPECT_EQ(PieceLines(), (std::vector<int64_t>{1000, 1000, 500}));
  // The folder of the drop, as the open dialog takes the folder where it was confirmed.
  EXPECT_EQ(State().SplitPath, big);
  EXPECT_EQ(convert.PieceBasePath, Path("b.bin"));
  EXPECT_TRUE(w.DoSplit->isEnabled());
  EXPECT_FALSE(w.DoJoin->isEnabled());
  EXPECT_TRUE(dialogs.fileDialogs.empty());
}

TEST_F(Drop, FirstPieceSelectsItsSeriesForRestoring) {
  TMain& w = Started(1000);
  const std::string bytes(2500, 'x');
  Folder("parts");
  WritePieces(Path("parts/movie.avi"), bytes, 1000, {1, 2, 3});
  // A big file chosen before is replaced.
  ChooseBigFiles({WriteRandomFile("other.bin", 3000)});
  ASSERT_TRUE(w.DoSplit->isEnabled());

  ASSERT_TRUE(DropFiles({Path("parts/movie.avi.Slivved_1")}));

  EXPECT_EQ(State().SelectedFiles, (std::vector<std::string>{Path("parts/movie.avi.Slivved_1")}));
  EXPECT_EQ(convert.PieceBasePath, Path("parts/movie.avi"));
  EXPECT_EQ(convert.PieceCount, 3);
  EXPECT_EQ(convert.BigFileBytes, 2500);
  EXPECT_EQ(State().JoinPath, Path("parts"));
  EXPECT_EQ(w.lblNrFiles->text().toStdString(), "Nr. of files: 3");
  EXPECT_TRUE(w.DoJoin->isEnabled());
  EXPECT_FALSE(w.DoSplit->isEnabled());
}

// Guards against a second piece being taken for a first one, or a folder for a file.
TEST_F(Drop, OtherPiecesAreBigFilesAndFoldersAreLeftOut) {
  Started(1000);
  Folder("parts");
  WritePieces(Path("parts/movie.avi"), std::string(2500, 'x'), 1000, {1, 2, 3});

  // A folder alone is nothing to select: the drop is refused and nothing changes.
  EXPECT_FALSE(DropFiles({Path("parts")}));
  EXPECT_TRUE(State().SelectedFiles.empty());

  ASSERT_TRUE(DropFiles({Path("parts"), Path("parts/movie.avi.Slivved_2")}));
  EXPECT_EQ(State().SelectedFiles, (std::vector<std::string>{Path("parts/movie.avi.Slivved_2")}));
  EXPECT_EQ(convert.BigFilePath, Path("parts/movie.avi.Slivved_2"));
  EXPECT_TRUE(W().DoSplit->isEnabled());
}

TEST_F(Drop, RefusedWhileATransferRuns) {
  TMain& w = Started(1000);
  const std::string a = WriteRandomFile("a.bin", 2500);
  ChooseBigFiles({a});
  const std::string b = WriteRandomFile("b.bin", 700);

  w.StopBtn->setEnabled(true);  // as the commands do for the time of a transfer
  EXPECT_FALSE(DropFiles({b}));
  EXPECT_EQ(State().SelectedFiles, (std::vector<std::string>{a}));
  EXPECT_EQ(convert.BigFilePath, a);
  EXPECT_EQ(convert.BigFileBytes, 2500);

  w.StopBtn->setEnabled(false);
  EXPECT_TRUE(DropFiles({b}));
  EXPECT_EQ(convert.BigFilePath, b);
}

}  // namespace
