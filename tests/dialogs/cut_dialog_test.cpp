/*
 * Tests the dialog that picks the character at which smaller files end. rb1 takes a typed
 * character, rb2 a numeric code, and rb3 to rb6 set fixed codes; rbOn and rbOff switch the feature
 * on or off. OK stores the code as "Ascii", the button number as "KeyBtn" and the switch as
 * "Enabled" in the KeySlivvAtSpecChar group. Cancel leaves the settings file byte-for-byte
 * unchanged. Each Exec reads the stored values back into the dialog.
 */
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "dialog_test.h"
#include "dialogs/CutCharacter.h"
#include "dialogs/up_down.h"

namespace {

class CutDialogTest : public DialogTest {
 protected:
  QLineEdit* Character() { return Child<QLineEdit>(&cut, "txtText"); }
  QLineEdit* Code() { return Child<QLineEdit>(&cut, "txtAscii"); }
  QRadioButton* Radio(const char* name) { return Child<QRadioButton>(&cut, name); }
  // Clicks the button and returns the dialog's result, which the scripted dialog then passes on as
  // Exec's return value.
  int Press(const char* button) {
    Child<QPushButton>(&cut, button)->click();
    return cut.result();
  }
  int32_t Stored(const char* name, int32_t fallback) {
    return StoredInt(store.KeySlivvAtSpecChar, name, fallback);
  }
  bool StoredEnabled() {
    bool on = false;
    store.ReadBoolValue(store.KeySlivvAtSpecChar, "Enabled", on, false);
    return on;
  }

  TfrmCutChar cut;
};

// With no stored settings the dialog opens on rb3 with code 10 and switched off. Both boxes and
// the arrows stay disabled until rb1 or rb2 is chosen.
TEST_F(CutDialogTest, FirstUseShowsLinefeedTenAndOff) {
  dialogs.ExpectDialog([&](QDialog&) {
    EXPECT_EQ(cut.windowTitle(), "Force splitting to occur after given character");
    EXPECT_EQ(Child<QGroupBox>(&cut, "GroupBox1")->title(),
              "Choose preferable character to end the smaller files");
    EXPECT_EQ(Radio("rb3")->text(), "Linefeed <LF>");
    EXPECT_EQ(Radio("rb4")->text(), "Return <CR>");
    EXPECT_EQ(Radio("rbOff")->text(), "Off");
    EXPECT_TRUE(Radio("rb3")->isChecked());
    EXPECT_TRUE(Radio("rbOff")->isChecked());
    EXPECT_EQ(Code()->text(), "10");
    EXPECT_EQ(Character()->text(), QString(QChar(10)));
    EXPECT_FALSE(Character()->isEnabled());
    EXPECT_FALSE(Code()->isEnabled());
    EXPECT_FALSE(Child<UpDown>(&cut, "udAscii")->isEnabled());
    EXPECT_EQ(Child<QPushButton>(&cut, "btnCancel")->cursor().shape(), Qt::PointingHandCursor);
    return Press("btnCancel");
  });
  dialogs.Exec(cut);
}

TEST_F(CutDialogTest, TypedCharacterReplacesThePreviousOneAndIsSaved) {
  dialogs.ExpectDialog([&](QDialog&) {
    Radio("rb1")->click();
    EXPECT_TRUE(Character()->isEnabled());
    EXPECT_FALSE(Code()->isEnabled());
    // end(false) puts the cursor after the current text, so "a" and then "b" are typed after it.
    // The box keeps only the last character: "b", code 98.
    Character()->end(false);
    Type(Character(), "a");
    Type(Character(), "b");
    EXPECT_EQ(Character()->text(), "b");
    EXPECT_EQ(Code()->text(), "98");
    Radio("rbOn")->click();
    return Press("btnOk");
  });
  EXPECT_EQ(dialogs.Exec(cut), QDialog::Accepted);
  EXPECT_EQ(Stored("Ascii", -1), 98);
  // KeyBtn stores the number of the chosen button, 1 for rb1.
  EXPECT_EQ(Stored("KeyBtn", -1), 1);
  EXPECT_TRUE(StoredEnabled());

  // Opening the dialog again must show exactly what OK saved.
  dialogs.ExpectDialog([&](QDialog&) {
    EXPECT_TRUE(Radio("rb1")->isChecked());
    EXPECT_TRUE(Radio("rbOn")->isChecked());
    EXPECT_EQ(Character()->text(), "b");
    EXPECT_EQ(Code()->text(), "98");
    return Press("btnCancel");
  });
  dialogs.Exec(cut);
}

TEST_F(CutDialogTest, CharacterCodes) {
  struct Case {
    const char* name;
    QString typed;
    int32_t code;
  };
  // Characters up to 255 give their own value. Anything higher gives 0, and a surrogate pair
  // counts as one character.
  const Case cases[] = {
      {"e acute is 233", QString(QChar(0xE9)), 233},
      {"highest Latin-1 character", QString(QChar(0xFF)), 255},
      {"a character beyond 255 has no code", QString(QChar(0x20AC)), 0},
      {"a pair of surrogates is one character", QString::fromUcs4(U"\U0001F600"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.ExpectDialog([&](QDialog&) {
      Radio("rb1")->click();
      // "x" and the character arrive in one edit. The "x" must be dropped, leaving only the last
      // character.
      PasteOver(Character(), "x" + c.typed);
      EXPECT_EQ(Character()->text(), c.typed) << "only the last character stays";
      EXPECT_EQ(Code()->text(), QString::number(c.code));
      return Press("btnOk");
    });
    dialogs.Exec(cut);
    EXPECT_EQ(Stored("Ascii", -1), c.code);
  }
}

TEST_F(CutDialogTest, CodeBoxKeepsCodesUpTo255) {
  dialogs.ExpectDialog([&](QDialog&) {
    Radio("rb2")->click();
    EXPECT_TRUE(Code()->isEnabled());
    EXPECT_FALSE(Character()->isEnabled());
    // Codes above 255 reset the box to 0, which shows no character. The up arrow stops at 255, so
    // pressing it there keeps 255 and down then gives 254.
    TypeOver(Code(), "65");
    EXPECT_EQ(Character()->text(), "A");
    TypeOver(Code(), "300");
    EXPECT_EQ(Code()->text(), "0");
    EXPECT_EQ(Character()->text(), "") << "code 0 has no character to show";
    TypeOver(Code(), "255");
    Child<UpDown>(&cut, "udAscii")->UpButton()->click();
    EXPECT_EQ(Code()->text(), "255");
    Child<UpDown>(&cut, "udAscii")->DownButton()->click();
    EXPECT_EQ(Code()->text(), "254");
    EXPECT_EQ(Character()->text(), QString(QChar(254)));
    return Press("btnOk");
  });
  dialogs.Exec(cut);
  EXPECT_EQ(Stored("Ascii", -1), 254);
  EXPECT_EQ(Stored("KeyBtn", -1), 2);
}

TEST_F(CutDialogTest, FixedChoicesSetTheirCodes) {
  struct Case {
    const char* button;
    int32_t code;
  };
  // Each fixed button must replace the code 7 typed just before it.
  for (const Case c : {Case{"rb3", 10}, Case{"rb4", 13}, Case{"rb5", 32}, Case{"rb6", 46}}) {
    SCOPED_TRACE(c.button);
    dialogs.ExpectDialog([&](QDialog&) {
      Radio("rb2")->click();
      TypeOver(Code(), "7");
      Radio(c.button)->click();
      EXPECT_EQ(Code()->text(), QString::number(c.code));
      EXPECT_EQ(Character()->text(), QString(QChar(c.code)));
      return Press("btnOk");
    });
    dialogs.Exec(cut);
    EXPECT_EQ(Stored("Ascii", -1), c.code);
    // The button number is the name's last digit, for example "rb5" gives '5' - '0' = 5.
    EXPECT_EQ(Stored("KeyBtn", -1), std::string(c.button).back() - '0');
  }
}

TEST_F(CutDialogTest, CancelAfterChangingEverythingWritesNothing) {
  store.WriteBoolValue(store.KeySlivvAtSpecChar, "Enabled", true);
  store.WriteIntValue(store.KeySlivvAtSpecChar, "Ascii", 46);
  store.WriteIntValue(store.KeySlivvAtSpecChar, "KeyBtn", 6);
  // The whole settings text is captured so that a cancel can be shown to write nothing at all.
  const std::string before = SettingsText();
  dialogs.ExpectDialog([&](QDialog&) {
    EXPECT_TRUE(Radio("rb6")->isChecked());
    EXPECT_TRUE(Radio("rbOn")->isChecked());
    EXPECT_EQ(Character()->text(), ".");
    Radio("rb1")->click();
    PasteOver(Character(), "z");
    Radio("rbOff")->click();
    return Press("btnCancel");
  });
  EXPECT_EQ(dialogs.Exec(cut), QDialog::Rejected);
  EXPECT_EQ(SettingsText(), before);
}

TEST_F(CutDialogTest, StoredChoiceOutsideTheButtonsChecksNone) {
  // KeyBtn 9 matches no button, so none is checked, but code 44 is still shown. After OK the
  // stored KeyBtn becomes 3 while Ascii keeps 44.
  store.WriteIntValue(store.KeySlivvAtSpecChar, "KeyBtn", 9);
  store.WriteIntValue(store.KeySlivvAtSpecChar, "Ascii", 44);
  dialogs.ExpectDialog([&](QDialog&) {
    for (const char* name : {"rb1", "rb2", "rb3", "rb4", "rb5", "rb6"}) {
      EXPECT_FALSE(Radio(name)->isChecked()) << name;
    }
    EXPECT_EQ(Character()->text(), ",");
    return Press("btnOk");
  });
  dialogs.Exec(cut);
  EXPECT_EQ(Stored("KeyBtn", -1), 3);
  EXPECT_EQ(Stored("Ascii", -1), 44);
}

}  // namespace

namespace {

// Guards against the user typing into nothing after choosing a choice that needs typing.
TEST_F(CutDialogTest, ChoosingCharacterOrAsciiValuePutsTheFocusInItsBox) {
  // Choosing rb1 or rb2 moves focus into the matching box. A fixed choice such as rb5 must leave
  // focus outside the character box.
  dialogs.ExpectDialog([&](QDialog&) {
    cut.show();
    Radio("rb1")->click();
    EXPECT_EQ(cut.focusWidget(), Character());
    Radio("rb2")->click();
    EXPECT_EQ(cut.focusWidget(), Code());
    Radio("rb5")->click();
    EXPECT_NE(cut.focusWidget(), Character());
    return Press("btnCancel");
  });
  dialogs.Exec(cut);
}

}  // namespace
