/*
 * Checks the memory dialog, which edits two percentages stored under KeyMemory: MaxFromRAM, shown
 * as 20 by default, and MaxFromFile, shown as 100. Every showing reads the store again and puts
 * captions in the current language. The boxes check each keystroke and put the default back when
 * the text is empty, not a number, or out of range. DialogRamPercent and DialogFilePercent hold
 * the values the caller uses after either button, while saving writes EnteredRamPercent and
 * EnteredFilePercent to the store.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <filesystem>

#include "dialog_test.h"
#include "dialogs/MemoryFrm.h"
#include "dialogs/up_down.h"

namespace {

class MemoryDialogTest : public DialogTest {
 protected:
  QLineEdit* RamBox() { return Child<QLineEdit>(&memory, "txtMaxAllowedRAM"); }
  QLineEdit* FileBox() { return Child<QLineEdit>(&memory, "txtMaxAllowedFile"); }
  int Close(const char* button) {
    Child<QPushButton>(&memory, button)->click();
    return memory.result();
  }

  TMemory memory;
};

TEST_F(MemoryDialogTest, FirstRunShowsDefaultsAndCancelWritesNothing) {
  dialogs.ExpectDialog([&](QDialog&) {
    EXPECT_EQ(memory.windowTitle(), "Memory Usage");
    EXPECT_EQ(Child<QLabel>(&memory, "lblMaxAllowedRAM")->text(),
              "For each smaller file, memory usage may be at least");
    EXPECT_EQ(Child<QLabel>(&memory, "lblMaxFile")->text(),
              "% of the size of this file, but never more than");
    EXPECT_EQ(Child<QLabel>(&memory, "lblMaxRAM")->text(), "% of physical memory (RAM).");
    EXPECT_EQ(Child<QPushButton>(&memory, "OkButton")->text(), "Save");
    EXPECT_EQ(FileBox()->text(), "100");
    EXPECT_EQ(RamBox()->text(), "20");
    TypeOver(RamBox(), "7");
    return Close("CancelButton");
  });
  EXPECT_EQ(dialogs.Exec(memory), QDialog::Rejected);
  // The caller takes these whatever the result.
  EXPECT_EQ(memory.DialogRamPercent, 20);
  EXPECT_EQ(memory.DialogFilePercent, 100);
  // Nothing was saved, so the settings file never comes into being.
  EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
}

TEST_F(MemoryDialogTest, BoxesKeepOnlyNumbersInRange) {
  struct Case {
    const char* name;
    bool ramBox;
    QString typed;  // over the whole box, key by key
    QString shown;
    int32_t entered;
  };
  // "60" is typed key by key: "6" is accepted, then "60" is above the highest RAM value of 50, so
  // the box falls back to the default 20, not to the 6 before it. A file value of 0 is refused in
  // the same way and gives 100.
  const Case cases[] = {
      {"ram single digit stays", true, "6", "6", 6},
      {"ram 6 then 0 is above 50", true, "60", "20", 20},
      {"ram highest", true, "50", "50", 50},
      {"ram emptied", true, "", "20", 20},
      {"ram letter first", true, "x", "20", 20},
      {"ram letters after a default keep it", true, "xy", "20", 20},
      {"file emptied", false, "", "100", 100},
      {"file letter first", false, "q", "100", 100},
      {"file 12 then a letter", false, "12a", "12", 12},
      {"file zero", false, "0", "100", 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.ExpectDialog([&](QDialog&) {
      QLineEdit* box = c.ramBox ? RamBox() : FileBox();
      TypeOver(box, c.typed);
      EXPECT_EQ(box->text(), c.shown);
      EXPECT_EQ(c.ramBox ? memory.EnteredRamPercent : memory.EnteredFilePercent, c.entered);
      return Close("OkButton");
    });
    dialogs.Exec(memory);
    // The fallback -1 shows when no value was written.
    EXPECT_EQ(StoredInt(store.KeyMemory, c.ramBox ? "MaxFromRAM" : "MaxFromFile", -1), c.entered);
    // The file is removed so the next case starts from the defaults.
    std::filesystem::remove(SettingsPath());
  }
}

TEST_F(MemoryDialogTest, StoredValuesSavedUnchangedAreWrittenAgain) {
  store.WriteIntValue(store.KeyMemory, "MaxFromFile", 5);
  store.WriteIntValue(store.KeyMemory, "MaxFromRAM", 1);
  dialogs.ExpectDialog([&](QDialog&) {
    EXPECT_EQ(FileBox()->text(), "5");
    EXPECT_EQ(RamBox()->text(), "1");
    // Whatever is in the file now comes from the save.
    std::filesystem::remove(SettingsPath());
    return Close("OkButton");
  });
  EXPECT_EQ(dialogs.Exec(memory), QDialog::Accepted);
  EXPECT_EQ(StoredInt(store.KeyMemory, "MaxFromRAM", -1), 1);
  EXPECT_EQ(StoredInt(store.KeyMemory, "MaxFromFile", -1), 5);
  EXPECT_EQ(memory.DialogRamPercent, 1);
  EXPECT_EQ(memory.DialogFilePercent, 5);
}

TEST_F(MemoryDialogTest, UpDownStepsWithinRangeAndSavesTheStep) {
  dialogs.ExpectDialog([&](QDialog&) {
    auto* ramArrows = Child<UpDown>(&memory, "UpDown1");
    auto* fileArrows = Child<UpDown>(&memory, "UpDown2");
    // The arrows step by one and stop at the ends: RAM cannot go above 50, and the file value
    // cannot go above 100 or below 1. The Up key in the box steps the same way as the arrow
    // button.
    ramArrows->UpButton()->click();
    EXPECT_EQ(RamBox()->text(), "21");
    TypeOver(RamBox(), "50");
    ramArrows->UpButton()->click();
    EXPECT_EQ(RamBox()->text(), "50");
    fileArrows->UpButton()->click();
    EXPECT_EQ(FileBox()->text(), "100");
    TypeOver(FileBox(), "1");
    fileArrows->DownButton()->click();
    EXPECT_EQ(FileBox()->text(), "1");
    PressKey(FileBox(), Qt::Key_Up);
    EXPECT_EQ(FileBox()->text(), "2");
    return Close("OkButton");
  });
  dialogs.Exec(memory);
  EXPECT_EQ(StoredInt(store.KeyMemory, "MaxFromRAM", -1), 50);
  EXPECT_EQ(StoredInt(store.KeyMemory, "MaxFromFile", -1), 2);
}

TEST_F(MemoryDialogTest, EveryShowingReadsTheStoreAgainInTheCurrentLanguage) {
  dialogs.ExpectDialog([&](QDialog&) {
    TypeOver(RamBox(), "33");
    return Close("CancelButton");
  });
  dialogs.Exec(memory);
  // The cancelled 33 is not kept; the 40 written to the store between showings is what the next
  // showing shows.
  store.WriteIntValue(store.KeyMemory, "MaxFromRAM", 40);
  CurrentLanguage = 1;
  dialogs.ExpectDialog([&](QDialog&) {
    EXPECT_EQ(memory.windowTitle(), "Minnesanvändning");
    EXPECT_EQ(Child<QPushButton>(&memory, "CancelButton")->text(), "Avbryt");
    EXPECT_EQ(RamBox()->text(), "40");
    return Close("CancelButton");
  });
  dialogs.Exec(memory);
  EXPECT_EQ(memory.DialogRamPercent, 40);
}

// Guards against a stored number outside a box's range being saved again unseen.
TEST_F(MemoryDialogTest, StoredNumberOutsideRangeIsReplacedBeforeSaving) {
  store.WriteIntValue(store.KeyMemory, "MaxFromRAM", 77);
  dialogs.ExpectDialog([&](QDialog&) {
    // 77 is above 50, so the box shows the default, and saving then writes that 20 over the stored
    // 77.
    EXPECT_EQ(RamBox()->text(), "20");
    return Close("OkButton");
  });
  dialogs.Exec(memory);
  EXPECT_EQ(StoredInt(store.KeyMemory, "MaxFromRAM", -1), 20);
}

}  // namespace
