// Guards against status texts cut off by the fixed window: the two panels share the bar by
// what they show at the moment, in either language, at 96 pixels per inch.
#include <QCoreApplication>
#include <QLabel>
#include <QStatusTipEvent>
#include <QToolButton>
#include <span>

#include "app/main_window_fixture.h"
#include "app/message_texts.h"
#include "app/panel_split.h"
#include "app/status_panels.h"
#include "engine/progress_meter.h"

namespace {

struct SplitRow {
  const char* name;
  PanelNeeds needs;
  int hint;
};

class PanelSplit : public testing::TestWithParam<SplitRow> {};

TEST_P(PanelSplit, GivesTheHintPanelItsWidth) {
  EXPECT_EQ(HintWidthFor(GetParam().needs), GetParam().hint);
}

// room 424, designed 276, messages made for 270.
INSTANTIATE_TEST_SUITE_P(
    Table, PanelSplit,
    testing::Values(SplitRow{"BothFitBesideTheDesignedBorder", {424, 276, 200, 140, 270}, 276},
                    SplitRow{"NothingShown", {424, 276, 0, 0, 270}, 276},
                    SplitRow{"ALongHintBesideAShortMessage", {424, 276, 330, 60, 270}, 330},
                    SplitRow{"ALongMessageBesideAShortHint", {424, 276, 100, 260, 270}, 164},
                    SplitRow{"AMessageAloneTakesWhatItNeeds", {424, 276, 0, 270, 270}, 154},
                    SplitRow{"TheMessageFirstWhenBothCannotFit", {424, 276, 300, 250, 270}, 174},
                    SplitRow{"NoMoreThanTheWidestMessage", {424, 276, 300, 500, 270}, 154},
                    SplitRow{"ALongerTextTakesWhatTheHintLeaves", {424, 276, 50, 500, 270}, 50},
                    SplitRow{
                        "TheProgressLineFirstInATransfer", {424, 276, 300, 250, 270, true}, 300},
                    SplitRow{"NeverWiderThanTheBar", {424, 276, 900, 100, 270, true}, 424},
                    SplitRow{"ADesignedWidthBeyondTheBar", {200, 276, 50, 50, 270}, 150}),
    [](const auto& info) { return std::string(info.param.name); });

class StatusBar : public MainWindowTest {
 protected:
  TMain& Shown() {
    TMain& w = Start();
    w.show();
    QCoreApplication::processEvents();
    return w;
  }
  // The panel shows the text whole, with no tooltip standing in for it.
  void ExpectWhole(int panel, const QString& text) {
    auto* label = W().StatusBar->findChild<QLabel*>(
        QString::fromLatin1(panel == 0 ? "HintPanel" : "MessagePanel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text().toStdString(), text.toStdString()) << "panel " << panel;
    EXPECT_TRUE(label->toolTip().isEmpty()) << text.toStdString();
    EXPECT_LE(W().StatusBar->PanelWidthFor({text}), label->width()) << text.toStdString();
  }
  void StatusTip(const QString& tip) {
    QStatusTipEvent event(tip);
    QCoreApplication::sendEvent(&W(), &event);
  }
};

TEST_F(StatusBar, TheStartLineIsWholeBesideTheDesignedBorder) {
  for (const bool swedish : {false, true}) {
    SCOPED_TRACE(swedish ? "Swedish" : "English");
    if (swedish) {
      W().LanguageSwedish->trigger();
    }
    TMain& w = Shown();
    ASSERT_EQ(w.logicalDpiX(), 96);
    // 345 x 96 / 120, as the window was laid out.
    EXPECT_EQ(w.StatusBar->HintPanelWidth(), 276);
    EXPECT_EQ(
        w.StatusBar->HintPanelWidth() + w.StatusBar->Spacing() + w.StatusBar->MessagePanelWidth(),
        w.StatusBar->width());
    const QString start = w.StatusText(0);
    EXPECT_TRUE(start.startsWith(swedish ? QStringLiteral("Välkommen till Slivver, version 3.")
                                         : QStringLiteral("Welcome to Slivver, version 3.")))
        << start.toStdString();
    ExpectWhole(0, start);
  }
}

// Every message, in both languages, is read whole in the message panel beside the start line
// of either language, which gives way to it (a hint takes the width it needs while it shows;
// see below). A text added to the lists that is too wide fails here.
TEST_F(StatusBar, EveryMessageFitsBesideTheStartLine) {
  for (const bool swedish : {false, true}) {
    SCOPED_TRACE(swedish ? "beside the Swedish start line" : "beside the English start line");
    if (swedish) W().LanguageSwedish->trigger();
    TMain& w = Shown();
    ASSERT_EQ(w.logicalDpiX(), 96);
    for (int language : {0, 1}) {
      for (const std::span<const int> list :
           {std::span<const int>(kMessageTexts), std::span<const int>(kTransferMessages)}) {
        for (int n : list) {
          SCOPED_TRACE("text " + std::to_string(n) + " in language " + std::to_string(language));
          const QString message = MessageText(language, n);
          w.SetStatus(1, message.toStdString());
          ExpectWhole(1, message);
          // Beside any message the start line keeps about what it had when the message panel
          // was sized once for all.
          EXPECT_GE(w.StatusBar->HintPanelWidth(), 150);
        }
      }
    }
  }
}

// Guards against a hint cut whenever a message stood beside it. Every hint of the window, in
// both languages, is read whole while it shows, beside the widest message; the message gives
// way meanwhile, whole in its tooltip, and is whole again when the pointer leaves. A hint
// wider than the whole bar fills it, and is whole in the tooltip and accessible description.
TEST_F(StatusBar, EveryHintIsWholeWhileItShows) {
  for (const bool swedish : {false, true}) {
    SCOPED_TRACE(swedish ? "Swedish" : "English");
    if (swedish) W().LanguageSwedish->trigger();
    TMain& w = Shown();
    const int language = swedish ? 1 : 0;
    QString widestMessage;
    for (int n : kMessageTexts) {
      const QString message = MessageText(language, n);
      if (w.StatusBar->PanelWidthFor({message}) > w.StatusBar->PanelWidthFor({widestMessage}))
        widestMessage = message;
    }
    QStringList hints;
    for (const QWidget* widget : w.findChildren<QWidget*>()) hints << widget->statusTip();
    for (const QAction* action : w.findChildren<QAction*>()) hints << action->statusTip();
    hints.removeAll(QString());
    hints.removeDuplicates();
    ASSERT_GT(hints.size(), 20);
    const int bar = w.StatusBar->width() - w.StatusBar->Spacing();
    auto* hintPanel = w.StatusBar->findChild<QLabel*>(QStringLiteral("HintPanel"));
    for (const QString& hint : hints) {
      SCOPED_TRACE(hint.toStdString());
      w.SetStatus(1, widestMessage.toStdString());
      StatusTip(hint);
      if (w.StatusBar->PanelWidthFor({hint}) <= bar) {
        ExpectWhole(0, hint);
      } else {
        EXPECT_EQ(w.StatusBar->HintPanelWidth(), bar);
        EXPECT_EQ(hintPanel->toolTip(), hint);
        EXPECT_EQ(hintPanel->accessibleDescription(), hint);
      }
      StatusTip(QString());
      ExpectWhole(1, widestMessage);
    }
  }
}

// During a transfer the progress line is whole, and so is every message of the transfer
// beside it: a line of a long run, in its own language.
TEST_F(StatusBar, TransferMessagesFitBesideTheProgressLine) {
  TMain& w = Shown();
  constexpr double kMiB = 1024.0 * 1024.0;
  w.StopBtn->setEnabled(true);  // as a transfer has it
  for (int language : {0, 1}) {
    CurrentLanguage = language;
    const QString line = QString::fromUtf8(ProgressLine(128, 256, 123.4 * kMiB, 3723));
    w.ShowProgressLine(line.toStdString());
    for (int n : kTransferMessages) {
      SCOPED_TRACE("text " + std::to_string(n) + " in language " + std::to_string(language));
      const QString message = MessageText(language, n);
      w.SetStatus(1, message.toStdString());
      ExpectWhole(0, line);
      ExpectWhole(1, message);
    }
    // A message too long for any panel gives way to the line.
    const QString longText(300, QLatin1Char('x'));
    w.SetStatus(1, longText.toStdString());
    ExpectWhole(0, line);
  }
  CurrentLanguage = 0;
  w.StopBtn->setEnabled(false);
}

}  // namespace
