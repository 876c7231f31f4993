/*
 * Tests the dialog that asks for a count of diskettes or files. TfrmDisk is built on the window's
 * count. On OK it writes the typed number into that count, clamped to 1 through 32760, and puts
 * the clamped number back into its box. Closing the dialog any other way leaves the count
 * unchanged. When the dialog opens again it shows the last accepted number, with its label in the
 * current language.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "dialog_test.h"
#include "dialogs/Diskette.h"
#include "dialogs/up_down.h"
#include "engine/convert.h"

namespace {

class DiskDialogTest : public DialogTest {
 protected:
  QLineEdit* Box() { return Child<QLineEdit>(&disk, "txtNr"); }
  UpDown* Arrows() { return Child<UpDown>(&disk, "UpDown1"); }
  int Ok() {
    Child<QPushButton>(&disk, "OKBtn")->click();
    return disk.result();
  }

  // This member must be declared before disk, because members are initialized in order and disk is
  // built from it.
  int32_t DiskCount = 0;  // the window's, which the dialog sets
  TfrmDisk disk{DiskCount};
};

TEST_F(DiskDialogTest, ShowsOneFirstAndOkSetsTheCount) {
  dialogs.ExpectDialog([&](QDialog&) {
    EXPECT_EQ(disk.windowTitle(), "#");
    EXPECT_EQ(Child<QLabel>(&disk, "ChooseDiskNr")->text(), "Enter number of diskettes/files");
    EXPECT_EQ(Box()->text(), "1");
    // At 1 the down arrow changes nothing; two presses of up then give 3.
    Arrows()->DownButton()->click();
    EXPECT_EQ(Box()->text(), "1");
    Arrows()->UpButton()->click();
    Arrows()->UpButton()->click();
    EXPECT_EQ(Box()->text(), "3");
    return Ok();
  });
  EXPECT_EQ(dialogs.Exec(disk), QDialog::Accepted);
  EXPECT_EQ(DiskCount, 3);
}

TEST_F(DiskDialogTest, CountStaysWithinOneTo32760) {
  struct Case {
    const char* name;
    QString typed;
    int32_t count;
  };
  // Numbers above the highest clamp to 32760. Zero, negative numbers and text without digits give
  // 1. Leading digits are read and the rest is ignored, so "12x" gives 12.
  const Case cases[] = {
      {"highest", "32760", 32760},
      {"above the highest", "40000", 32760},
      {"zero", "0", 1},
      {"negative", "-4", 1},
      {"no digits", "abc", 1},
      {"digits first", "12x", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.ExpectDialog([&](QDialog&) {
      TypeOver(Box(), c.typed);
      return Ok();
    });
    dialogs.Exec(disk);
    EXPECT_EQ(DiskCount, c.count);
    // The box keeps the number that was taken.
    EXPECT_EQ(Box()->text(), QString::number(c.count));
  }
  // At 32760 the up arrow changes nothing.
  dialogs.ExpectDialog([&](QDialog&) {
    TypeOver(Box(), "32760");
    Arrows()->UpButton()->click();
    EXPECT_EQ(Box()->text(), "32760");
    return Ok();
  });
  dialogs.Exec(disk);
}

TEST_F(DiskDialogTest, KeepsTheLastNumberAndOtherClosingLeavesTheCount) {
  dialogs.ExpectDialog([&](QDialog&) {
    TypeOver(Box(), "7");
    return Ok();
  });
  dialogs.Exec(disk);
  CurrentLanguage = 1;
  dialogs.ExpectDialog([&](QDialog&) {
    EXPECT_EQ(Child<QLabel>(&disk, "ChooseDiskNr")->text(), "Ange antal disketter/filer");
    EXPECT_EQ(Box()->text(), "7");
    TypeOver(Box(), "12");
    // Rejecting after typing 12 must leave the count at the 7 accepted before.
    disk.reject();
    return disk.result();
  });
  EXPECT_EQ(dialogs.Exec(disk), QDialog::Rejected);
  EXPECT_EQ(DiskCount, 7);
}

}  // namespace
