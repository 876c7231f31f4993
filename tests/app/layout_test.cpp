/*
 * Checks that the fixed-size window puts its groups at set pixel places and that no caption is
 * clipped in either language. It also checks that a long path is cut in the middle, with the whole
 * path in a tooltip, and that the base size list fits every built-in caption. ExpectNothingClipped
 * walks every visible named caption widget and compares the size it needs with the size it got.
 */
#include <QCoreApplication>
#include <QHelpEvent>
#include <QProgressBar>
#include <QStyleOptionComboBox>
#include <QToolTip>

#include "app/main_window_fixture.h"
#include "app/status_panels.h"
#include "planning/base_sizes.h"

// Guards against captions cut off by the fixed window, in either language.
class WindowLayout : public MainWindowTest {
 protected:
  void ExpectNothingClipped(const std::string& language) {
    // Events are processed first so that layout changes after a show or a language switch are
    // applied before any size is measured.
    QCoreApplication::processEvents();
    for (QWidget* widget : W().findChildren<QWidget*>()) {
      if (!widget->isVisibleTo(&W()) || widget->objectName().isEmpty()) continue;
      // Paths and status texts are data of any length; these hold captions.
      const bool caption =
          qobject_cast<QAbstractButton*>(widget) != nullptr ||
          (qobject_cast<QLabel*>(widget) != nullptr && widget != W().BigFileName &&
           widget != W().SmallFileNames && widget->parentWidget() != W().StatusBar);
      if (!caption) continue;
      // A wrapping label's needed height depends on its width, so it is measured at its current
      // width; other widgets use their size hint.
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
    // The group boxes are checked on their own, against their minimum size hints.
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
  // Each block is 420 wide at x 5; the gaps are 7 pixels: the first group ends at 105 and the
  // second starts at 112, the second ends at 257 and the bar starts at 264.
  EXPECT_EQ(w.BigFileGB->geometry(), QRect(5, 40, 420, 65));
  EXPECT_EQ(w.ActualSizeGB->geometry(), QRect(5, 112, 420, 145));
  EXPECT_EQ(w.PBar->geometry(), QRect(5, 264, 420, 12));
  ExpectNothingClipped("English");

  w.LanguageSwedish->trigger();
  ExpectNothingClipped("Swedish");
}

// Guards against a long path losing its file name at the label's right edge.
TEST_F(WindowLayout, LongPathsAreCutInTheMiddleWithTheWholePathInATooltip) {
  TMain& w = Start();
  w.show();
  const QString longPath = QStringLiteral(
      "/home/anna/Videos/Holidays/2023/Summer in the mountains with the whole family/"
      "day three/the long walk.mkv");
  for (PathLabel* label : {w.BigFileName, w.SmallFileNames}) {
    SCOPED_TRACE(label->objectName().toStdString());
    label->setText(longPath);
    QCoreApplication::processEvents();
    // text() keeps the whole path, while ShownText is what is drawn, cut with an ellipsis (U+2026)
    // to fit the contents width.
    EXPECT_EQ(label->text(), longPath);
    const QString shown = label->ShownText();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("/home/"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("the long walk.mkv"))) << shown.toStdString();
    EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width());

    // The help event is sent directly, so the tooltip appears without moving a mouse.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), label->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(label, &help);
    EXPECT_EQ(QToolTip::text(), longPath);
    // Hidden so that the next label's tooltip check cannot read this one's text.
    QToolTip::hideText();

    // A short path is drawn whole.
    label->setText(QStringLiteral("/tmp/a.bin"));
    EXPECT_EQ(label->ShownText(), QStringLiteral("/tmp/a.bin"));
  }
}

TEST_F(WindowLayout, BaseSizeListShowsEveryBuiltInCaptionWhole) {
  TMain& w = Start();
  w.show();
  QCoreApplication::processEvents();
  QStyleOptionComboBox option;
  option.initFrom(w.CBBaseSize);
  option.rect = w.CBBaseSize->rect();
  // The style gives the width of the edit field alone, without the arrow, and each description
  // must fit that width.
  const QRect field = w.CBBaseSize->style()->subControlRect(
      QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, w.CBBaseSize);
  for (const BaseSizeRow& row : kDefaultBaseSizes) {
    EXPECT_LE(w.CBBaseSize->fontMetrics().horizontalAdvance(QString::fromUtf8(row.description)),
              field.width())
        << row.description;
  }
}
