/*
 * Checks the extract dialog, which edits a TransferRange (offset, length, extract and append
 * choices) within the limit SplitLimit, and the RecheckedRange function that trims typed numbers
 * to that limit. Each dialog test queues a script with dialogs.ExpectDialog that runs while the
 * dialog is shown, then runs the dialog with dialogs.Exec and checks what it wrote back. The
 * fixture builds one dialog from its own range and SplitLimit, so all showings within a test share
 * the values earlier showings saved. BitBtn1 is the saving button and BitBtn2 the cancelling one,
 * as the captions and results checked below show.
 */
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "dialog_test.h"
#include "dialogs/Extract.h"
#include "dialogs/dialog_support.h"
#include "dialogs/extract_range.h"
#include "engine/convert.h"

namespace {

class ExtractDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // The fixture is constructed before SetUp runs, so the dialog exists before these numbers are
    // set; the expected "0" and "1000" in the first showing show that it reads the range when
    // shown, not when built.
    SetRange(0, 1000, 1000, false, false);
  }
  // What the window hands the dialog.
  void SetRange(int64_t offset, int64_t length, int64_t limit, bool extract, bool append) {
    range = {
        .SplitOffset = offset, .SplitLength = length, .ExtractOn = extract, .AppendOn = append};
    SplitLimit = limit;
  }
  QLineEdit* Skip() { return Child<QLineEdit>(&extract, "edtSkip"); }
  QLineEdit* Length() { return Child<QLineEdit>(&extract, "edtExtract"); }
  QRadioButton* Radio(const char* name) { return Child<QRadioButton>(&extract, name); }
  // Clicking the button closes the dialog, and the result is handed back as the script's return
  // value, which Exec then returns.
  int Press(const char* button) {
    Child<QPushButton>(&extract, button)->click();
    return extract.result();
  }

  TransferRange range;
  int64_t SplitLimit = 0;
  // Declared after range and SplitLimit, so both are initialised before the dialog is constructed
  // from them.
  TfrmExtract extract{range, SplitLimit};
};

TEST(RecheckedRange, BringsTypedNumbersIntoTheFile) {
  struct Case {
    const char* name;
    int64_t offset, length, limit;
    int64_t wantOffset, wantLength;
  };
  // The offset is trimmed first and the length then gets what is left: 900 plus 1000 passes the
  // limit 1000, so the length becomes 1000 minus 900, which is 100. An offset of 5000 becomes the
  // limit and leaves length 0. With INT64_MAX everywhere the length still comes out 0, so offset
  // plus length is never formed in a way that overflows. A limit of 0 or -1 gives 0 and 0.
  const Case cases[] = {
      {"inside", 100, 200, 1000, 100, 200},
      {"length gives way to the offset", 900, 1000, 1000, 900, 100},
      {"length above the limit first", 900, 2000, 1000, 900, 100},
      {"offset above the limit", 5000, 10, 1000, 1000, 0},
      {"negatives become 0", -5, -7, 1000, 0, 0},
      {"empty big file", 3, 3, 0, 0, 0},
      {"beyond 32 bits", 5'000'000'000, 4'000'000'000, 8'000'000'000, 5'000'000'000, 3'000'000'000},
      {"largest numbers", INT64_MAX, INT64_MAX, INT64_MAX, INT64_MAX, 0},
      {"no readable big file", 0, 10, -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ExtractRange range = RecheckedRange(c.offset, c.length, c.limit);
    EXPECT_EQ(range.offset, c.wantOffset);
    EXPECT_EQ(range.length, c.wantLength);
  }
}

TEST_F(ExtractDialogTest, TypedOffsetAndLengthStayInsideTheFile) {
  dialogs.ExpectDialog([&](QDialog&) {
    EXPECT_EQ(Skip()->text(), "0");
    EXPECT_EQ(Length()->text(), "1000");
    // The boxes are disabled until extraction is switched on, so typing is only possible after
    // this click.
    Radio("rbActivate")->click();
    TypeOver(Skip(), "900");
    EXPECT_EQ(Length()->text(), "100");
    // Pasting and typing the same over-long number must both end at the 100 that still fits after
    // the offset 900.
    PasteOver(Length(), "2000");
    EXPECT_EQ(Length()->text(), "100");
    TypeOver(Length(), "2000");
    EXPECT_EQ(Length()->text(), "100");
    EXPECT_EQ(Skip()->text(), "900");
    return Press("BitBtn1");
  });
  EXPECT_EQ(dialogs.Exec(extract), QDialog::Accepted);
  EXPECT_EQ(range.SplitOffset, 900);
  EXPECT_EQ(range.SplitLength, 100);
  EXPECT_EQ(SplitLimit, 1000);
  EXPECT_TRUE(range.ExtractOn);
  EXPECT_FALSE(range.AppendOn);
}

TEST_F(ExtractDialogTest, BoxesShowCleanNumbers) {
  struct Case {
    const char* name;
    bool paste;
    QString entered;
    QString shown;
  };
  const Case cases[] = {
      {"negative offset pasted", true, "-5", "0"},
      {"digits then letters typed", false, "12abc", "12"},
      {"blanks and sign pasted", true, "  +40", "40"},
      {"beyond the file", true, "1001", "1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.ExpectDialog([&](QDialog&) {
      Radio("rbActivate")->click();
      if (c.paste) {
        PasteOver(Skip(), c.entered);
      } else {
        TypeOver(Skip(), c.entered);
      }
      EXPECT_EQ(Skip()->text(), c.shown);
      // Cancelling leaves the fixture's range unchanged, so each case starts again from offset 0
      // and length 1000.
      return Press("BitBtn2");
    });
    dialogs.Exec(extract);
  }
}

TEST_F(ExtractDialogTest, SaveSetsTheGlobalsAndCancelChangesNothing) {
  const auto edit = [&] {
    Radio("rbActivate")->click();
    TypeOver(Skip(), "100");
    Radio("rbAppend")->click();
  };
  dialogs.ExpectDialog([&](QDialog&) {
    edit();
    return Press("BitBtn2");
  });
  // A cancelled showing writes nothing back, even though both radio choices and the offset were
  // changed.
  EXPECT_EQ(dialogs.Exec(extract), QDialog::Rejected);
  EXPECT_EQ(range.SplitOffset, 0);
  EXPECT_EQ(range.SplitLength, 1000);
  EXPECT_FALSE(range.ExtractOn);
  EXPECT_FALSE(range.AppendOn);

  dialogs.ExpectDialog([&](QDialog&) {
    EXPECT_TRUE(Radio("rbDeactivate")->isChecked()) << "cancelled choices are not kept";
    EXPECT_TRUE(Radio("rbNotAppend")->isChecked());
    edit();
    return Press("BitBtn1");
  });
  EXPECT_EQ(dialogs.Exec(extract), QDialog::Accepted);
  EXPECT_EQ(range.SplitOffset, 100);
  // Only the offset was typed, so the length shown is the 900 left between offset 100 and the
  // limit 1000.
  EXPECT_EQ(range.SplitLength, 900);
  EXPECT_EQ(SplitLimit, 1000);
  EXPECT_TRUE(range.ExtractOn);
  EXPECT_TRUE(range.AppendOn);

  dialogs.ExpectDialog([&](QDialog&) {
    EXPECT_TRUE(Radio("rbActivate")->isChecked());
    EXPECT_TRUE(Radio("rbAppend")->isChecked());
    EXPECT_EQ(Skip()->text(), "100");
    EXPECT_EQ(Length()->text(), "900");
    Radio("rbDeactivate")->click();
    Radio("rbNotAppend")->click();
    return Press("BitBtn1");
  });
  dialogs.Exec(extract);
  EXPECT_FALSE(range.ExtractOn);
  EXPECT_FALSE(range.AppendOn);
  // Turning extraction off saves only the two choices; the offset and length from the earlier save
  // stay in the range.
  EXPECT_EQ(range.SplitOffset, 100) << "the range is kept while extraction is off";
}

TEST_F(ExtractDialogTest, ExtractionChoiceSwitchesTheBoxes) {
  dialogs.ExpectDialog([&](QDialog&) {
    EXPECT_EQ(extract.windowTitle(), "Extract from, or append to, the big file");
    EXPECT_EQ(Child<QGroupBox>(&extract, "GroupBox1")->title(), "Extraction");
    EXPECT_EQ(Child<QGroupBox>(&extract, "GroupBox2")->title(), "Appending");
    EXPECT_EQ(Child<QLabel>(&extract, "Label2")->text(),
              "Number of bytes skipped at the beginning");
    EXPECT_EQ(Child<QPushButton>(&extract, "BitBtn1")->text(), "Save");
    EXPECT_EQ(Child<QPushButton>(&extract, "BitBtn1")->cursor().shape(), Qt::PointingHandCursor);
    for (QLineEdit* box : {Skip(), Length()}) {
      EXPECT_FALSE(box->isEnabled());
      EXPECT_EQ(box->palette().color(QPalette::Base), ColourOf(BoxColour::ButtonFace));
    }
    Radio("rbActivate")->click();
    for (QLineEdit* box : {Skip(), Length()}) {
      EXPECT_TRUE(box->isEnabled());
      EXPECT_EQ(box->palette().color(QPalette::Base), ColourOf(BoxColour::Window));
    }
    EXPECT_TRUE(extract.DlgExtractOn);
    Radio("rbDeactivate")->click();
    EXPECT_FALSE(Skip()->isEnabled());
    EXPECT_FALSE(extract.DlgExtractOn);
    return Press("BitBtn2");
  });
  dialogs.Exec(extract);
  // Without different colours, the colour checks above could not tell a disabled box from an
  // enabled one.
  EXPECT_NE(ColourOf(BoxColour::ButtonFace), ColourOf(BoxColour::Window));
}

// Guards against the first keystroke after a showing going unchecked when the dialog wrote
// the same numbers it already showed.
TEST_F(ExtractDialogTest, FirstKeystrokeOfALaterShowingIsChecked) {
  // The first showing is cancelled unchanged, so the second opens with the very numbers already in
  // the boxes.
  dialogs.ExpectDialog([&](QDialog&) { return Press("BitBtn2"); });
  dialogs.Exec(extract);
  dialogs.ExpectDialog([&](QDialog&) {
    Radio("rbActivate")->click();
    TypeOver(Skip(), "5");
    EXPECT_EQ(Length()->text(), "995");
    return Press("BitBtn1");
  });
  dialogs.Exec(extract);
  EXPECT_EQ(range.SplitOffset + range.SplitLength, 1000);
}

TEST_F(ExtractDialogTest, SwedishCaptions) {
  // Language 1 gives the Swedish captions.
  CurrentLanguage = 1;
  dialogs.ExpectDialog([&](QDialog&) {
    EXPECT_EQ(Radio("rbActivate")->text(), "Aktivera");
    EXPECT_EQ(Child<QPushButton>(&extract, "BitBtn2")->text(), "Avbryt");
    return Press("BitBtn2");
  });
  dialogs.Exec(extract);
}

}  // namespace
