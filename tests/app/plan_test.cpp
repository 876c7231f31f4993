/*
 * Tests how the main window plans a big file's pieces: it splits the byte count into lines of the
 * base size, lets one line's size be edited, enforces the piece limit, and handles free-space
 * mode, the base-size choice and the big file's size in each unit. The SizePlanWindow fixture
 * starts the window, puts a byte count on convert.BigFileBytes and a file name in the box, and
 * then calls MakeSizePlan(0). Results are read back through PieceLines, convert's fields, the
 * status panels and the fake dialogs. Planned runs Shown first, and ApplyToLine acts on W(), so it
 * needs a window that has already been planned.
 */
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLocale>

#include "app/main_window_fixture.h"
#include "gui_support/list_click.h"

// Fixture helpers that start the window, show a big file on it and plan it. Each helper hands back
// the window from Start, or acts on it.
class SizePlanWindow : public MainWindowTest {
 protected:
  // A big file of bytes on display, planned from the selected base size (1457664).
  TMain& Planned(int64_t bytes) {
    TMain& w = Shown(bytes);
    // A plan must succeed here. Tests that expect a refused plan call Shown and MakeSizePlan
    // themselves.
    EXPECT_TRUE(w.MakeSizePlan(0));
    return w;
  }
  // The same before it is planned.
  TMain& Shown(int64_t bytes) {
    TMain& w = Start();
    w.show();
    // The byte count comes from convert, not from a real file. Only the name is put in the box.
    convert.BigFileBytes = bytes;
    w.BigFileName->setText(QString::fromStdString(Path("big.bin")));
    return w;
  }

  // The user picks line row and applies text as its new size.
  void ApplyToLine(int row, const char* text) {
    // The row is picked as a user would pick it, so its size is offered in txtNewSize before being
    // overwritten.
    ClickListRow(W().SmallerSizesLB, row);
    W().txtNewSize->setText(QString::fromLatin1(text));
    // An ASSERT in a void helper returns only from the helper, so the click is skipped when the
    // apply button is off.
    ASSERT_TRUE(W().ApplyNewSize->isEnabled());
    W().ApplyNewSize->click();
  }
};

TEST_F(SizePlanWindow, BaseSizePlanShowsEveryPiece) {
  TMain& w = Planned(3000000);
  // Worked: 3000000 = 2 × 1457664 (2915328) + 84672.
  EXPECT_EQ(PieceLines(), (std::vector<int64_t>{1457664, 1457664, 84672}));
  EXPECT_EQ(convert.PieceCount, 3);
  // PieceSizes holds a 0 before the sizes, so piece n sits at index n, while PieceLines starts at
  // index 0.
  EXPECT_EQ(convert.PieceSizes, (std::vector<int64_t>{0, 1457664, 1457664, 84672}));
  EXPECT_EQ(w.lblNrFiles->text().toStdString(), "Nr. of files: 3");
  // The tip's upper bound is the piece count.
  EXPECT_EQ(w.ActualSizeGB->statusTip().toStdString(),
            "The * in the names is an integer from 1 to 3");
  EXPECT_EQ(Panel(1), "Ready to split the file(s)!");
  EXPECT_EQ(Panel(0), "");
  EXPECT_TRUE(w.DoSplit->isEnabled());
  EXPECT_TRUE(w.DoSplitBtn->isEnabled());
  EXPECT_TRUE(w.FindPlaceToSmallFiles->isEnabled());
  EXPECT_TRUE(w.SmallerSizesLB->isEnabled());
  // No line has been picked yet, so nothing is offered for editing.
  EXPECT_FALSE(w.ApplyNewSize->isEnabled());
}

TEST_F(SizePlanWindow, ExactMultipleHasNoEmptyLastPiece) {
  // 2915328 divides exactly into two pieces, so no third line of 0 bytes appears.
  Planned(2 * 1457664);
  EXPECT_EQ(PieceLines(), (std::vector<int64_t>{1457664, 1457664}));
}

TEST_F(SizePlanWindow, PickingALineOffersItsSize) {
  TMain& w = Planned(3000000);
  // Row 2 is the third line, because ChangeItem numbers lines from 1.
  ClickListRow(w.SmallerSizesLB, 2);
  EXPECT_EQ(w.ChangeItem->text().toStdString(), "File Number 3");
  EXPECT_EQ(w.txtNewSize->text().toStdString(), "84672");
  EXPECT_TRUE(w.ApplyNewSize->isEnabled());
  EXPECT_TRUE(w.txtNewSize->isEnabled());
  EXPECT_TRUE(w.ChangeItem->isEnabled());
}

TEST_F(SizePlanWindow, NewSizeReplansThePiecesAfterIt) {
  Planned(3000000);
  // Worked: 3000000 − 1457664 − 1000000 = 542336, which is below the base size and so fits in one
  // last piece.
  ApplyToLine(1, "1000000");
  EXPECT_EQ(PieceLines(), (std::vector<int64_t>{1457664, 1000000, 542336}));
  // Applying clears the label back to its prefix and turns the button off again.
  EXPECT_EQ(W().ChangeItem->text().toStdString(), "File Number ");
  EXPECT_FALSE(W().ApplyNewSize->isEnabled());
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(SizePlanWindow, NewSizeThatCoversTheFileEndsThePlan) {
  Planned(3000000);
  ApplyToLine(1, "1542336");
  EXPECT_EQ(PieceLines(), (std::vector<int64_t>{1457664, 1542336}));
  EXPECT_EQ(W().lblNrFiles->text().toStdString(), "Nr. of files: 2");
}

TEST_F(SizePlanWindow, TooBigNewSizeFallsBackToTheBaseSize) {
  Planned(3000000);
  // The fake dialogs answer Ok to the coming message, and the given text is what that message
  // should say.
  dialogs.ExpectMessage(Answer::Ok, "The program chose to apply the base size instead");
  ApplyToLine(0, "5000000");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].caption, "Too Big New Size!");
  EXPECT_EQ(dialogs.messages[0].icon, Icon::Exclamation);
  EXPECT_EQ(PieceLines(), (std::vector<int64_t>{1457664, 1457664, 84672}));
  EXPECT_EQ(Panel(1), "Ready to split the file(s)!");
}

TEST_F(SizePlanWindow, NewSizeMustBeAPositiveNumber) {
  // The empty string is refused as well. Each pass replans, and clears the messages at its end, so
  // each refusal sees only its own message.
  for (const char* refused : {"abc", "0", "-5", ""}) {
    Planned(3000000);
    dialogs.ExpectMessage(Answer::Ok, "The program ignored the new size");
    ApplyToLine(1, refused);
    ASSERT_EQ(dialogs.messages.size(), 1u) << refused;
    EXPECT_EQ(dialogs.messages[0].caption, "The new size can not be used!");
    EXPECT_EQ(dialogs.messages[0].icon, Icon::Exclamation);
    EXPECT_EQ(PieceLines(), (std::vector<int64_t>{1457664, 1457664, 84672})) << refused;
    EXPECT_FALSE(W().ApplyNewSize->isEnabled());
    dialogs.messages.clear();
  }
}

TEST_F(SizePlanWindow, NewSizeReadsItsLeadingDigits) {
  Planned(3000000);
  ApplyToLine(0, " 12abc");
  // Worked: " 12abc" reads as 12, and 3000000 − 12 = 2999988 = 2 × 1457664 + 84660.
  EXPECT_EQ(PieceLines(), (std::vector<int64_t>{12, 1457664, 1457664, 84660}));
}

TEST_F(SizePlanWindow, PieceLimitIs32736) {
  // The base size must be stored before Planned calls Start.
  StoreBaseSize(1000);
  TMain& w = Planned(3000000);

  // 32736 × 1000 bytes gives exactly 32736 pieces of 1000, which is the largest count allowed.
  convert.BigFileBytes = int64_t{32736} * 1000;
  EXPECT_TRUE(w.MakeSizePlan(0));
  EXPECT_EQ(w.SmallerSizesLB->count(), 32736);
  EXPECT_EQ(w.lblNrFiles->text().toStdString(), "Nr. of files: 32736");

  // One more byte would need piece 32737, so the plan is refused and every display of it is
  // cleared.
  convert.BigFileBytes += 1;
  dialogs.ExpectMessage(Answer::Ok,
                        "Choose a bigger Base Size, otherwise too many files have to be created");
  EXPECT_FALSE(w.MakeSizePlan(0));
  EXPECT_EQ(dialogs.messages.back().caption, "Too many files!");
  EXPECT_EQ(w.SmallerSizesLB->count(), 0);
  EXPECT_EQ(w.lblNrFiles->text().toStdString(), "");
  EXPECT_EQ(w.ActualSizeGB->statusTip().toStdString(), "");
  EXPECT_EQ(Panel(1), "Too many files!");
  EXPECT_FALSE(w.DoSplit->isEnabled());
  EXPECT_FALSE(w.FindPlaceToSmallFiles->isEnabled());
  EXPECT_FALSE(w.ApplyNewSize->isEnabled());
}

// Guards against a hand-edited base size of 0 looping without end.
TEST_F(SizePlanWindow, BaseSizeOfZeroStopsAtThePieceLimit) {
  StoreBaseSize(0);
  // Shown is used here, not Planned, because Planned expects MakeSizePlan to succeed.
  TMain& w = Shown(3000000);
  // No text is given, so any message is answered Ok.
  dialogs.ExpectMessage(Answer::Ok);
  EXPECT_FALSE(w.MakeSizePlan(0));
  EXPECT_EQ(dialogs.messages.back().caption, "Too many files!");
}

TEST_F(SizePlanWindow, EmptyFileGivesNoPlan) {
  // MakeSizePlan succeeds for 0 bytes, yet it lists no line and enables nothing.
  TMain& w = Planned(0);
  EXPECT_EQ(w.SmallerSizesLB->count(), 0);
  EXPECT_FALSE(w.DoSplit->isEnabled());
  EXPECT_FALSE(w.FindPlaceToSmallFiles->isEnabled());
  EXPECT_EQ(Panel(1), "");
}

TEST_F(SizePlanWindow, FreeSpaceModeLeavesTheSizesToTheTransfer) {
  TMain& w = Planned(3000000);
  w.rbSizeFree->click();
  EXPECT_EQ(w.SmallerSizesLB->count(), 0);
  EXPECT_EQ(w.lblNrFiles->text().toStdString(), "");
  EXPECT_EQ(w.ActualSizeGB->statusTip().toStdString(),
            "The * in the names is an integer from 1 to ?");
  EXPECT_FALSE(w.CBBaseSize->isEnabled());
  EXPECT_FALSE(w.ApplyBaseSize->isEnabled());
  // The defaults passed to StoredInt here and below are the opposite of the expected values, so an
  // absent key fails the check.
  EXPECT_EQ(StoredInt("BaseSize", "UseFreeSpace", 0), 1);
  EXPECT_EQ(Panel(1), "Ready to split the file(s)!");

  w.rbSizeBase->click();
  EXPECT_EQ(PieceLines(), (std::vector<int64_t>{1457664, 1457664, 84672}));
  EXPECT_TRUE(w.CBBaseSize->isEnabled());
  EXPECT_EQ(StoredInt("BaseSize", "UseFreeSpace", 1), 0);

  // Restarting in free-space mode selects it without writing anything.
  w.rbSizeFree->click();
  TMain& again = Start();
  EXPECT_TRUE(again.rbSizeFree->isChecked());
  EXPECT_FALSE(again.CBBaseSize->isEnabled());
}

TEST_F(SizePlanWindow, ChoosingABaseSizeReplansAndIsStored) {
  TMain& w = Planned(3000000);
  w.CBBaseSize->setCurrentIndex(0);
  // setCurrentIndex alone runs no handler, as the next test shows, so the user's pick is imitated
  // by emitting activated. Worked: 4 × 730112 = 2920448, and 3000000 − 2920448 = 79552.
  emit w.CBBaseSize->activated(0);
  EXPECT_EQ(PieceLines(), (std::vector<int64_t>{730112, 730112, 730112, 730112, 79552}));
  EXPECT_EQ(StoredInt("BaseSize", "BaseSizeIndex", -1), 0);
  EXPECT_EQ(State().BaseSizeIndex, 0);
  EXPECT_EQ(Panel(1), "Ready to split the file(s)!");
}

TEST_F(SizePlanWindow, SelectingABaseSizeFromCodeRunsNoHandler) {
  TMain& w = Planned(3000000);
  w.CBBaseSize->setCurrentIndex(0);
  // Both the state and the store keep index 1, the base size that was in use before.
  EXPECT_EQ(State().BaseSizeIndex, 1);
  EXPECT_EQ(StoredInt("BaseSize", "BaseSizeIndex", -1), 1);
  EXPECT_EQ(PieceLines(), (std::vector<int64_t>{1457664, 1457664, 84672}));
}

TEST_F(SizePlanWindow, BigFileSizeInEachUnit) {
  struct Row {
    int64_t bytes;
    // A pointer to member, so each row can click its unit's button on the same window.
    QRadioButton* TMain::*button;
    const char* shown;
  };
  // Worked: 1536 bytes show as 1536 B, 1.5 KB, 0.001 MB (1536 / 1048576 ≈ 0.0015) and 0.000 GB,
  // and 2097152 bytes are 2 MB. A size of 0 shows a single space in any unit.
  const Row rows[] = {
      {1536, &TMain::BigFileRB1, "1536"},  {1536, &TMain::BigFileRB2, "1.5"},
      {1536, &TMain::BigFileRB3, "0.001"}, {1536, &TMain::BigFileRB4, "0.000"},
      {2097152, &TMain::BigFileRB3, "2"},  {0, &TMain::BigFileRB2, " "},
      {0, &TMain::BigFileRB1, " "},
  };
  TMain& w = Start();
  for (const Row& row : rows) {
    convert.BigFileBytes = row.bytes;
    (w.*row.button)->click();
    EXPECT_EQ(w.BigFileSize->text().toStdString(), row.shown) << row.bytes;
  }
  // The last click, on BigFileRB1, is what stays stored: unit 1.
  EXPECT_EQ(StoredInt("BigUnit", "BigUnit", 0), 1);
  EXPECT_EQ(State().SizeUnit, 1u);
}

TEST_F(SizePlanWindow, BigFileSizeUsesTheUsersDecimalSeparator) {
  TMain& w = Start();
  convert.BigFileBytes = 1536;
  QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
  w.ShowBigFileSize(2);
  // The default locale is put back before the check, so a failing check cannot leave later tests
  // in Swedish.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(w.BigFileSize->text().toStdString(), "1,5");
}

TEST_F(SizePlanWindow, TransferSelectingALineDoesNotOfferItForEditing) {
  TMain& w = Planned(3000000);
  // Selecting a line from code moves the current row but offers nothing for editing, and -1 clears
  // the selection.
  w.SelectPieceLine(1);
  EXPECT_EQ(w.SmallerSizesLB->currentRow(), 1);
  EXPECT_FALSE(w.ApplyNewSize->isEnabled());
  w.SelectPieceLine(-1);
  EXPECT_EQ(w.SmallerSizesLB->currentRow(), -1);
}

TEST_F(SizePlanWindow, MovingThroughTheLinesWithTheKeysPicksThem) {
  TMain& w = Planned(3000000);
  w.SmallerSizesLB->setFocus();
  QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
  // The focus event is sent by hand rather than relying on the window being active.
  QCoreApplication::sendEvent(w.SmallerSizesLB, &focus);
  // Arriving in the list picks nothing by itself.
  EXPECT_FALSE(w.ApplyNewSize->isEnabled());
  EXPECT_EQ(w.txtNewSize->text().toStdString(), "");

  w.SmallerSizesLB->setCurrentRow(0);
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  // Down moves from row 0 to row 1, and the key path offers that line just as a click does.
  QCoreApplication::sendEvent(w.SmallerSizesLB, &down);
  EXPECT_EQ(w.ChangeItem->text().toStdString(), "File Number 2");
  EXPECT_EQ(w.txtNewSize->text().toStdString(), "1457664");
  EXPECT_TRUE(w.ApplyNewSize->isEnabled());
}
