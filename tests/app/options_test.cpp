// The deletion and erasing options, the pause menu with the disk dialog, and the memory limits,
// through the window.
#include <QPushButton>

#include "app/options_fixture.h"
#include "dialogs/Diskette.h"
#include "dialogs/MemoryFrm.h"
#include "dialogs/up_down.h"

namespace {

using Options = OptionsTest;

// A fallback that no stored value in these tests equals, so reading it back means the value is
// absent.
constexpr int32_t kUnset = -7;

// Before the dialog opens, the window holds 10 percent for RAM; the dialog shows 100 and 20 on a
// first run.
TEST_F(Options, MemoryDialogFirstRunShowsDefaultsAndCancelStillSetsTheLimits) {
  TMain& w = Start();
  ASSERT_EQ(State().MaxRamPercent, 10);
  ThroughMenu<TMemory>(w.MemoryUsage, [&](TMemory& memory) {
    // The dialog that is shown is the window's own Memory instance.
    EXPECT_EQ(&memory, w.Memory);
    EXPECT_EQ(memory.txtMaxAllowedFile->text(), "100");
    EXPECT_EQ(memory.txtMaxAllowedRAM->text(), "20");
    PasteOver(memory.txtMaxAllowedRAM, "35");
    return Click(memory, memory.CancelButton);
  });
  // The dialog's values as it read them, not what was typed before Cancel.
  EXPECT_EQ(State().MaxRamPercent, 20);
  EXPECT_EQ(State().MaxFilePercent, 100);
  // Cancel writes nothing to the settings, even though the limits were taken from the dialog.
  EXPECT_EQ(StoredInt("Memory", "MaxFromRAM", kUnset), kUnset);
  EXPECT_EQ(StoredInt("Memory", "MaxFromFile", kUnset), kUnset);
}

TEST_F(Options, SavedMemoryLimitsAreWrittenAndTakenByTheWindow) {
  const struct {
    const char* name;
    QString typedRam;  // empty: left as shown
    QString typedFile;
    int32_t ram;
    int32_t file;
  } cases[] = {
      {"saved unchanged", "", "", 1, 5},
      {"both changed", "30", "7", 30, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The values are stored before Start, so both the window and the dialog read 1 and 5.
    reg.WriteIntValue("Memory", "MaxFromRAM", 1);
    reg.WriteIntValue("Memory", "MaxFromFile", 5);
    TMain& w = Start();
    EXPECT_EQ(State().MaxRamPercent, 1);
    EXPECT_EQ(State().MaxFilePercent, 5);
    ThroughMenu<TMemory>(w.MemoryUsage, [&](TMemory& memory) {
      EXPECT_EQ(memory.txtMaxAllowedRAM->text(), "1");
      EXPECT_EQ(memory.txtMaxAllowedFile->text(), "5");
      if (!c.typedRam.isEmpty()) PasteOver(memory.txtMaxAllowedRAM, c.typedRam);
      if (!c.typedFile.isEmpty()) PasteOver(memory.txtMaxAllowedFile, c.typedFile);
      // Gone from the store while the dialog is open, so only Save can bring them back.
      reg.DeleteSubkey("Memory");
      return Click(memory, memory.OkButton);
    });
    EXPECT_EQ(StoredInt("Memory", "MaxFromRAM", kUnset), c.ram);
    EXPECT_EQ(StoredInt("Memory", "MaxFromFile", kUnset), c.file);
    EXPECT_EQ(State().MaxRamPercent, c.ram);
    EXPECT_EQ(State().MaxFilePercent, c.file);
  }
}

// Each case turns its option on, restarts, turns it off and restarts again, so every case ends
// with the option stored as 0 and the next case starts from a clean state.
TEST_F(Options, EachOptionTogglesIsStoredAndComesBackAtTheNextStart) {
  const struct {
    const char* item;
    const char* value;
    bool TMain::State::*field;
  } cases[] = {
      {"RemoveSmall", "RemoveSmallFiles", &TMain::State::RemoveSmallFiles},
      {"RemoveBig", "RemoveBigFile", &TMain::State::RemoveBigFile},
      {"RemoveSelf", "RemoveSelfUnit", &TMain::State::RemoveSelfUnit},
      {"EraseFloppies", "EraseFloppyDisks", &TMain::State::EraseFloppyDisks},
  };
  const char* const items[] = {"RemoveSmall", "RemoveBig", "RemoveSelf", "EraseFloppies"};
  // The action is looked up on each use, because every Start builds a new window.
  auto item = [&](const char* name) { return Child<QAction>(&W(), name); };
  auto stored = [&](const char* value) { return StoredInt("DelFile", value, kUnset); };

  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    Start();
    Use(item(c.item));
    EXPECT_TRUE(item(c.item)->isChecked());
    EXPECT_TRUE(State().*c.field);
    EXPECT_EQ(stored(c.value), 1);
    for (const char* other : items) {
      if (other != c.item) {
        EXPECT_FALSE(item(other)->isChecked()) << other;
      }
    }

    Start();
    EXPECT_TRUE(item(c.item)->isChecked());
    EXPECT_TRUE(State().*c.field);

    Use(item(c.item));
    EXPECT_FALSE(item(c.item)->isChecked());
    EXPECT_FALSE(State().*c.field);
    EXPECT_EQ(stored(c.value), 0);

    Start();
    EXPECT_FALSE(item(c.item)->isChecked());
    EXPECT_FALSE(State().*c.field);
  }
}

TEST_F(Options, PauseItemsActAsARadioGroupAndTheCheckedOneWritesNothing) {
  TMain& w = Start();
  auto checked = [&] {
    return std::vector<bool>{w.ChangeAlways->isChecked(), w.ChangeSometimes->isChecked(),
                             w.ChangeNever->isChecked()};
  };
  // On a first start, "sometimes" is the checked item.
  ASSERT_EQ(checked(), (std::vector<bool>{false, true, false}));

  Use(w.ChangeSometimes);
  EXPECT_EQ(checked(), (std::vector<bool>{false, true, false}));
  // Using the checked item writes nothing, not even its own mode.
  EXPECT_EQ(StoredInt("ChangeDisk", "ChangeDisk", kUnset), kUnset);

  const struct {
    QAction* item;
    int32_t mode;
    std::vector<bool> checks;
  } steps[] = {
      {w.ChangeNever, 2, {false, false, true}},
      {w.ChangeAlways, 0, {true, false, false}},
      {w.ChangeSometimes, 1, {false, true, false}},
      {w.ChangeNever, 2, {false, false, true}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.item->objectName().toStdString());
    Use(step.item);
    EXPECT_EQ(checked(), step.checks);
    EXPECT_EQ(State().PauseMode, step.mode);
    EXPECT_EQ(StoredInt("ChangeDisk", "ChangeDisk", kUnset), step.mode);
  }

  // With the value deleted, using the item that is already checked does not write it back.
  reg.DeleteValue("ChangeDisk", "ChangeDisk");
  Use(w.ChangeNever);
  EXPECT_EQ(checked(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(StoredInt("ChangeDisk", "ChangeDisk", kUnset), kUnset);
}

TEST_F(Options, PauseAlwaysAsksForTheCountInTheDiskDialogThatKeepsItsLastNumber) {
  TMain& w = Started(100);
  // In "always" mode the join asks for the number of disks in the disk dialog.
  Use(w.ChangeAlways);
  const std::string firstPiece = WriteFile("film.avi.Slivved_1", "piece");

  dialogs.ExpectOpen(std::vector<std::string>{firstPiece});
  ThroughMenu<TfrmDisk>(w.JoinFiles, [&](TfrmDisk& disk) {
    EXPECT_EQ(&disk, w.frmDisk);
    EXPECT_EQ(disk.ChooseDiskNr->text().toStdString(), Text(kTextEnterNumberOfDisks));
    EXPECT_EQ(disk.txtNr->text(), "1");
    // The count cannot go below 1, and typing 40000 sets the position to 32760.
    disk.UpDown1->DownButton()->click();
    EXPECT_EQ(disk.txtNr->text(), "1");
    PasteOver(disk.txtNr, "40000");
    EXPECT_EQ(disk.UpDown1->Position(), 32760);
    PasteOver(disk.txtNr, "3");
    return Click(disk, disk.OKBtn);
  });
  EXPECT_EQ(State().DiskCount, 3);
  // The count entered, 3, gives three rows in the piece list.
  EXPECT_EQ(w.SmallerSizesLB->count(), 3);

  // The next series starts from the number given last; closing without OK keeps the count.
  dialogs.ExpectOpen(std::vector<std::string>{firstPiece});
  ThroughMenu<TfrmDisk>(w.JoinFiles, [&](TfrmDisk& disk) {
    // The dialog starts from 3, the last number confirmed, and closing it without OK leaves the
    // count at 3.
    EXPECT_EQ(disk.txtNr->text(), "3");
    PasteOver(disk.txtNr, "9");
    disk.reject();
    return disk.result();
  });
  EXPECT_EQ(State().DiskCount, 3);
}

}  // namespace
