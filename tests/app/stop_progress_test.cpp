// Stop as the window shows it (the button, Escape, the stopping text) and the progress line in
// the hint panel.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QStatusTipEvent>
#include <functional>
#include <regex>

#include "app/commands_fixture.h"
#include "app/status_panels.h"

namespace {

constexpr int64_t MiB = int64_t{1} << 20;

class StopAndProgress : public CommandsTest {
 protected:
  void PressEscape() {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&W(), &escape);
  }
  void StatusTip(const QString& tip) {
    QStatusTipEvent event(tip);
    QCoreApplication::sendEvent(&W(), &event);
  }
};

TEST_F(StopAndProgress, EscapeStopsAtOnceAndGoingOnShowsTheWorkAgain) {
  TMain& w = Started(8 * MiB);
  const std::string a = WriteRandomFile("a.bin", 16 * MiB, 1);
  ChooseBigFiles({a});
  // Without a transfer Escape stops nothing.
  PressEscape();
  EXPECT_FALSE(StopRequested);

  dialogs.ExpectMessage(Answer::Yes, "Would you like to go on?");
  bool pressed = false;
  AtEveryPumpUntil([&] {
    if (!pressed) {
      pressed = true;
      PressEscape();
      EXPECT_TRUE(StopRequested);
      EXPECT_EQ(Panel(1), "Stopping...");
      return false;
    }
    // What the transfer shows meanwhile waits until the question is answered.
    if (dialogs.messages.empty()) {
      EXPECT_EQ(Panel(1), "Stopping...");
      return false;
    }
    EXPECT_EQ(Panel(1), "Writing...");
    return true;
  });
  Use(w.DoSplit);

  EXPECT_TRUE(Joined(a, 2) == ReadWholeFile(a));
  EXPECT_EQ(Panel(1), "The file(s) have been split!");
  EXPECT_EQ(RunResult, 0);
}

TEST_F(StopAndProgress, StopIsTakenWithinASliceOfALongPiece) {
  TMain& w = Started(8 * MiB);
  const std::string a = WriteRandomFile("a.bin", 16 * MiB, 1);
  ChooseBigFiles({a});
  dialogs.ExpectMessage(Answer::No, "Would you like to go on?");
  dialogs.ExpectMessage(Answer::Ok, "The splitting/restoring was not finished!");
  AtEveryPumpUntil([&] {
    w.StopBtn->click();
    EXPECT_EQ(Panel(1), "Stopping...");
    return true;
  });
  Use(w.DoSplit);

  const int64_t first = Convert::FileSize(PieceName(a, kDefaultEnding, 1));
  EXPECT_GT(first, 0);
  EXPECT_LT(first, 8 * MiB);
  EXPECT_FALSE(Exists(PieceName(a, kDefaultEnding, 2)));
  EXPECT_EQ(RunResult, 1);
  EXPECT_FALSE(StopRequested);
}

TEST_F(StopAndProgress, TheProgressLineGivesWayToAHintAndComesBack) {
  TMain& w = Started(8 * MiB);
  // Every look at the clock finds it a fifth of a second later: a line is due at every slice.
  double now = 0;
  convert.SetClock([&] { return now += 0.2; });
  const std::string a = WriteRandomFile("a.bin", 16 * MiB, 1);
  ChooseBigFiles({a});
  int pumps = 0;
  AtEveryPumpUntil([&] {
    ++pumps;
    if (pumps == 1) {
      StatusTip(QStringLiteral("A control's hint"));
    } else if (pumps < 6) {
      EXPECT_EQ(Panel(0), "A control's hint");
    } else {
      // The pointer leaves the control.
      StatusTip(QString());
      EXPECT_EQ(Panel(0).rfind("Piece 1 of 2 \u00B7 ", 0), 0u) << Panel(0);
      EXPECT_NE(Panel(0).find("/s"), std::string::npos) << Panel(0);
      return true;
    }
    return false;
  });
  Use(w.DoSplit);

  EXPECT_EQ(pumps, 6);
  EXPECT_TRUE(Joined(a, 2) == ReadWholeFile(a));
  // The line goes with the transfer.
  EXPECT_EQ(Panel(0), "");
  StatusTip(QString());
  EXPECT_EQ(Panel(0), "");
}

// Guards against a progress line cut off at the hint panel's edge, so that the time left
// never showed: what the panel draws, not only its tooltip, holds the piece, the speed and the
// time left, in both languages.
TEST_F(StopAndProgress, TheHintPanelShowsTheWholeProgressLineInBothLanguages) {
  struct Row {
    const char* language;
    const char* file;
    std::regex line;
  };
  const Row rows[] = {
      {"English", "en.bin",
       std::regex("Piece [1-4] of 4 \u00B7 [0-9.]+ [kMG]B/s \u00B7 [0-9]+:[0-5][0-9] left")},
      {"Swedish", "sv.bin",
       std::regex("Del [1-4] av 4 \u00B7 [0-9,]+ [kMG]B/s \u00B7 [0-9]+:[0-5][0-9] kvar")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.language);
    TMain& w = Started(8 * MiB);
    if (std::string(row.language) == "Swedish") w.LanguageSwedish->trigger();
    ASSERT_EQ(w.logicalDpiX(), 96);
    // Every look at the clock finds it a tenth of a second later.
    double now = 0;
    convert.SetClock([&] { return now += 0.1; });
    const std::string big = WriteRandomFile(row.file, 32 * MiB, 1);
    ChooseBigFiles({big});
    auto* hint = Child<QLabel>(w.StatusBar, "HintPanel");
    auto* message = Child<QLabel>(w.StatusBar, "MessagePanel");
    std::string seen;
    AtEveryPumpUntil([&] {
      if (!w.StopBtn->isEnabled()) return true;  // over without a full line
      const std::string shown = hint->text().toStdString();
      if (!std::regex_match(shown, row.line)) return false;
      seen = shown;
      EXPECT_TRUE(hint->toolTip().isEmpty());
      // The message beside it is whole too.
      EXPECT_EQ(message->text(), w.StatusText(1));
      return true;
    });
    Use(w.DoSplit);
    EXPECT_FALSE(seen.empty()) << "the hint panel never showed a whole progress line";
    EXPECT_TRUE(Joined(big, 4) == ReadWholeFile(big));
  }
}

TEST_F(StopAndProgress, TheBarKeepsItsDesignedSizeAndShowsItsPercentageOnlyWhereItFits) {
  TMain& w = Started();
  if (w.logicalDpiX() != 96) GTEST_SKIP() << "the window's fixed size is set at 96 pixels per inch";
  EXPECT_EQ(w.PBar->geometry(), QRect(5, 264, 420, 12));
  // A line of the window's 8-point face needs more than the 12 pixels of the bar.
  EXPECT_GT(w.PBar->fontMetrics().height() + 2, 12);
  EXPECT_FALSE(w.PBar->isTextVisible());
}

}  // namespace
