#include <QCoreApplication>
#include <QProgressBar>

#include "app/main_window_fixture.h"
#include "app/status_panels.h"

// Guards against captions cut off by the fixed window, in either language.
class WindowLayout : public MainWindowTest {
 protected:
  void ExpectNothingClipped(const std::string& language) {
    QCoreApplication::processEvents();
    for (QWidget* widget : W().findChildren<QWidget*>()) {
      if (!widget->isVisibleTo(&W()) || widget->objectName().isEmpty()) continue;
      // Paths and status texts are data of any length; these hold captions.
      const bool caption =
          qobject_cast<QAbstractButton*>(widget) != nullptr ||
          (qobject_cast<QLabel*>(widget) != nullptr && widget != W().BigFileName &&
           widget != W().SmallFileNames && widget->parentWidget() != W().StatusBar);
      if (!caption) continue;
      const QSize needed =
          widget->hasHeightForWidth()
              ? QSize(widget->minimumSizeHint().width(), widget->heightForWidth(widget->width()))
              : widget->sizeHint();
      EXPECT_LE(needed.width(), widget->width())
          << widget->objectName().toStdString() << " in " << language;
      EXPECT_LE(needed.height(), widget->height())
          << widget->objectName().toStdString() << " in " << language;
      // Inside its parent, so no group box or bar cuts it either.
      EXPECT_TRUE(widget->parentWidget()->rect().contains(widget->geometry()))
          << widget->objectName().toStdString() << " in " << language;
    }
    for (QGroupBox* group : {W().BigFileGB, W().ActualSizeGB}) {
      EXPECT_LE(group->minimumSizeHint().width(), group->width()) << language;
      EXPECT_LE(group->minimumSizeHint().height(), group->height()) << language;
    }
  }
};

TEST_F(WindowLayout, FixedClientAreaAndNothingClipped) {
  TMain& w = Start();
  convert.BigFileBytes = 3000000;
  ASSERT_TRUE(w.MakeSizePlan(0));
  w.show();
  EXPECT_EQ(w.centralWidget()->size(), QSize(431, 300));
  EXPECT_EQ(w.minimumSize(), w.maximumSize());
  EXPECT_EQ(w.SpeedBar->height(), 32);
  EXPECT_EQ(w.BigFileGB->geometry(), QRect(5, 40, 420, 65));
  EXPECT_EQ(w.ActualSizeGB->geometry(), QRect(5, 112, 420, 145));
  EXPECT_EQ(w.PBar->geometry(), QRect(5, 264, 420, 12));
  ExpectNothingClipped("English");

  w.LanguageSwedish->trigger();
  ExpectNothingClipped("Swedish");
}
