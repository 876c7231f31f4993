#include <QCoreApplication>
#include <QPixmap>
#include <cstdlib>

#include "app/main_window_fixture.h"

// Pictures of the window for the README, taken only when scripts/screenshots asks for them.
class Screenshots : public MainWindowTest {
 protected:
  // A window just started in the stored language, with a big file chosen and planned.
  void Take(const std::string& file) {
    TMain& window = Start();
    convert.BigFileBytes = 3000000;
    window.BigFileName->setText(QString::fromStdString(Dir() + "/holiday-video.mkv"));
    window.SmallFileNames->setText(QString::fromStdString(Dir() + "/holiday-video.mkv.Slivved_*"));
    window.ShowBigFileSize(3);
    ASSERT_TRUE(window.MakeSizePlan(0));
    window.SmallerSizesLB->setCurrentRow(2);
    window.SmallerSizesLBClick();
    window.show();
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
