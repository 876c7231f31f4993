// The Options, Pause, Memory and Help menus: the deletion and erasing options, the pause mode,
// the memory limits, extraction and appending, cutting at a character, the About box and the
// help page.
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

#include "app/MainFrm.h"
#include "app/dialog_runner.h"
#include "dialogs/About.h"
#include "dialogs/CutCharacter.h"
#include "dialogs/Extract.h"
#include "dialogs/MemoryFrm.h"
#include "dialogs/help_page.h"
#include "engine/convert.h"
#include "settings/updreg.h"

void TMain::ConnectOptionCommands() {
  connect(ChangeAlways, &QAction::triggered, this, &TMain::ChangeAlwaysClick);
  connect(ChangeSometimes, &QAction::triggered, this, &TMain::ChangeSometimesClick);
  connect(ChangeNever, &QAction::triggered, this, &TMain::ChangeNeverClick);
  connect(MemoryUsage, &QAction::triggered, this, &TMain::MemoryUsageClick);
  connect(RemoveSmall, &QAction::triggered, this, &TMain::RemoveSmallClick);
  connect(RemoveBig, &QAction::triggered, this, &TMain::RemoveBigClick);
  connect(RemoveSelf, &QAction::triggered, this, &TMain::RemoveSelfClick);
  connect(EraseFloppies, &QAction::triggered, this, &TMain::EraseFloppiesClick);
  connect(WriteChecksums, &QAction::triggered, this, &TMain::WriteChecksumsClick);
  connect(Extract, &QAction::triggered, this, &TMain::ExtractClick);
  connect(CutAtChar, &QAction::triggered, this, &TMain::CutAtCharClick);
  connect(RecoveryFiles, &QAction::triggered, this, &TMain::RecoveryFilesClick);
  connect(Hint, &QAction::triggered, this, &TMain::HintClick);
  connect(HintBtn, &QToolButton::clicked, this, &TMain::HintBtnClick);
  connect(About, &QAction::triggered, this, &TMain::AboutClick);
}

void TMain::ToggleOption(QAction* item, bool& field, const char* valueName) {
  field = !item->isChecked();
  item->setChecked(field);
  CurrentSubkey = updReg_.KeyDelFile;
  updReg_.WriteBoolValue(CurrentSubkey, valueName, field);
}

void TMain::RemoveSmallClick() {
  ToggleOption(RemoveSmall, RemoveSmallFiles, "RemoveSmallFiles");
}

void TMain::RemoveBigClick() {
  ToggleOption(RemoveBig, RemoveBigFile, "RemoveBigFile");
}

void TMain::RemoveSelfClick() {
  ToggleOption(RemoveSelf, RemoveSelfUnit, "RemoveSelfUnit");
}

void TMain::EraseFloppiesClick() {
  ToggleOption(EraseFloppies, EraseFloppyDisks, "EraseFloppyDisks");
}

void TMain::WriteChecksumsClick() {
  WriteChecksumFiles = !WriteChecksums->isChecked();
  WriteChecksums->setChecked(WriteChecksumFiles);
  CurrentSubkey = updReg_.KeyChecksums;
  updReg_.WriteIntValue(CurrentSubkey, "WriteChecksums", WriteChecksumFiles ? 1 : 0);
}

void TMain::ChoosePauseMode(QAction* item, int32_t mode) {
  if (item->isChecked()) return;
  ChangeAlways->setChecked(item == ChangeAlways);
  ChangeSometimes->setChecked(item == ChangeSometimes);
  ChangeNever->setChecked(item == ChangeNever);
  PauseMode = mode;
  CurrentSubkey = updReg_.KeyChangeDisk;
  updReg_.WriteIntValue(CurrentSubkey, "ChangeDisk", PauseMode);
}

void TMain::ChangeAlwaysClick() {
  ChoosePauseMode(ChangeAlways, 0);
}

void TMain::ChangeSometimesClick() {
  ChoosePauseMode(ChangeSometimes, 1);
}

void TMain::ChangeNeverClick() {
  ChoosePauseMode(ChangeNever, 2);
}

void TMain::MemoryUsageClick() {
  dialogRunner_.Exec(*Memory);
  // Cancel too: the dialog holds what it read from the store, which is what counts from now.
  MaxRamPercent = Memory->DialogRamPercent;
  MaxFilePercent = Memory->DialogFilePercent;
}

void TMain::ExtractClick() {
  dialogRunner_.Exec(*frmExtract);
  Extract->setChecked(Range.ExtractOn || Range.AppendOn);
  convert_.BigFileBytes =
      Range.ExtractOn ? Range.SplitLength : Convert::FileSize(convert_.BigFilePath);

  // A big file is ready to be split while the split command is on, or while only an empty
  // extraction (below) has switched it off: the pieces' place command still is on then.
  const bool bigFileReady = DoSplitBtn->isEnabled() || FindPlaceToSmallFilesBtn->isEnabled();
  if (!bigFileReady) return;
  // Whole again, the file is planned whatever length the extraction boxes last held.
  if (convert_.BigFileBytes > 0) {
    PrepareBigFile();
    return;
  }
  if (Range.ExtractOn) {
    // Nothing left to split: the plan of the whole file must not be split in its place.
    ClearPieceList();
    lblNrFiles->clear();
    SetHint(ActualSizeGB, std::string());
    convert_.PieceCount = 0;
    convert_.PieceSizes.assign(1, 0);
    EnableGroup(ControlGroup::Split, false);
  }
}

void TMain::CutAtCharClick() {
  dialogRunner_.Exec(*frmCutChar);
  // The stored values are the ones in force, however the dialog was closed.
  CurrentSubkey = updReg_.KeySlivvAtSpecChar;
  updReg_.ReadBoolValue(CurrentSubkey, "Enabled", CutEnabled, false);
  updReg_.ReadIntValue(CurrentSubkey, "Ascii", CutAscii, 10);
  updReg_.ReadIntValue(CurrentSubkey, "KeyBtn", CutKeyBtn, 3);
  CutAtChar->setChecked(CutEnabled);
}

void TMain::AboutClick() {
  dialogRunner_.Exec(*AboutBox);
}

void TMain::HintClick() {
  OpenHelpPage(StartFolder);
}

void TMain::HintBtnClick() {
  HintClick();
}
