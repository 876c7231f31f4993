#include <QCoreApplication>
#include <QEnterEvent>
#include <QPixmap>
#include <QProgressBar>
#include <cstdlib>

#include "app/main_window_fixture.h"

// Pictures of the window for the README and the help page, taken only when
// scripts/screenshots asks for them (SLIVVER_SCREENSHOT_DIR).
class Screenshots : public MainWindowTest {
 protected:
  // A window just started in the stored language, with a big file chosen and planned, a
  // piece picked and the pointer over the progress bar.
  void Take(const std::string& file) {
    TMain& window = Start();
    window.show();
    convert.BigFileBytes = 3000000;
    window.BigFileName->setText(QStringLiteral("/home/anna/Videos/holiday.mkv"));
    window.SmallFileNames->setText(QStringLiteral("/media/anna/STICK/holiday.mkv.Slivved_*"));
    window.ShowBigFileSize(3);
    ASSERT_TRUE(window.MakeSizePlan(0));
    window.SmallerSizesLB->setCurrentRow(2);
    window.SmallerSizesLBClick();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(window.PBar, &enter);
    QCoreApplication::processEvents();
    EXPECT_TRUE(
        window.grab().save(QString::fromUtf8(folder_) + "/" + QString::fromStdString(file)));
  }

  const char* folder_ = std::getenv("SLIVVER_SCREENSHOT_DIR");
};

TEST_F(Screenshots, MainWindowInBothLanguages) {
  if (folder_ == nullptr) GTEST_SKIP() << "SLIVVER_SCREENSHOT_DIR is not set";
  Take("main_en.png");
  W().LanguageSwedish->trigger();
  Take("main_sv.png");
}
