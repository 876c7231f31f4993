/*
 * Builds the split plan: it turns the big file's size and the chosen base size into piece sizes,
 * which it shows one per row in the list box. It also lets the user change single piece sizes and
 * keeps the size mode, base size choice and display unit in the settings. MakeSizePlan is the hub:
 * a new base size, an edited piece, the base size dialog and the size mode all run it again.
 * Free-space mode skips planning, because the transfer sizes each piece by the space it finds.
 * convert_.PieceSizes is counted from 1, so list row r is piece r+1 and element 0 is never shown.
 */
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>

#include "app/MainFrm.h"
#include "app/dialog_runner.h"
#include "common/numbers.h"
#include "dialogs/BaseSize.h"
#include "engine/convert.h"
#include "planning/base_sizes.h"
#include "planning/size_display.h"
#include "planning/size_plan.h"
#include "settings/updreg.h"
#include "texts/help.h"

namespace {

// Takes the first character of the locale's decimal point. It falls back to '.' when that text is
// empty, or when the character has no Latin-1 form and toLatin1 gives 0.
char UserDecimalSeparator() {
  const QString point = QLocale().decimalPoint();
  const char separator = point.isEmpty() ? '.' : point.front().toLatin1();
  return separator == 0 ? '.' : separator;
}

}  // namespace

// The label and the group's hint both carry the count, for example 7 gives the number-of-files
// text followed by "7".
void TMain::ShowPieceCount() {
  const std::string count = NumberText(convert_.PieceCount);
  lblNrFiles->setText(QString::fromUtf8(Text(kTextNumberOfFiles) + count));
  SetHint(ActualSizeGB, Text(kTextNamesNumberRange) + count);
}

// keep is the 1-based number of the piece whose size the user just set, or 0 when there is none.
// Returns false only when the plan is refused for having too many pieces, and sets planRefused_ in
// that case.
bool TMain::MakeSizePlan(int32_t keep) {
  planRefused_ = false;
  if (UseFreeSpace) {
    // The transfer sizes each piece by the free space it finds.
    ClearPieceList();
    SetStatus(1, Text(kTextReadyToSplit));
    return true;
  }
  // With no bytes to split, the split groups go off and the status is emptied. This is not a
  // refusal.
  if (convert_.BigFileBytes <= 0) {
    EnableGroups(kSplitGroups, false);
    SetStatus(1, std::string());
    return true;
  }

  // The base size row must lie within both the count and the vector. Otherwise 0 is passed as the
  // base size.
  const bool validRow = BaseSizeIndex >= 0 && BaseSizeIndex < BaseSizeCount &&
                        static_cast<size_t>(BaseSizeIndex) < BaseSizeValues.size();
  const int64_t baseSize = validRow ? BaseSizeValues[static_cast<size_t>(BaseSizeIndex)] : 0;
  const SizePlan plan = ::MakeSizePlan(convert_.BigFileBytes, convert_.PieceSizes, keep, baseSize);
  // These are stored before the status check, so a refused plan's count and sizes are kept in
  // convert_ too.
  convert_.PieceCount = plan.PieceCount;
  convert_.PieceSizes = plan.PieceSizes;

  ClearPieceList();
  SavedCursor = BeginBusy(Text(kTextWorking));
  // On refusal the list, the count and the hint are all emptied, and both the split and the
  // piece-edit groups go off.
  if (plan.status == PlanStatus::kTooManyPieces) {
    planRefused_ = true;
    lblNrFiles->clear();
    SetHint(ActualSizeGB, std::string());
    ClearPieceList();
    prompts_.MessageBox(Text(kTextChooseBiggerBaseSize), Text(kTextTooManyFiles), Buttons::Ok,
                        Icon::Exclamation);
    EndBusy(Text(kTextTooManyFiles), SavedCursor);
    EnableGroups(kSplitAndPieceEditGroups, false);
    return false;
  }

  // Rows come from PieceSizes[1] to PieceSizes[PieceCount], so element 0 is skipped.
  QStringList lines;
  lines.reserve(plan.PieceCount);
  for (int32_t i = 1; i <= plan.PieceCount; ++i) {
    lines << QString::number(plan.PieceSizes[static_cast<size_t>(i)]);
  }
  SmallerSizesLB->addItems(lines);
  EnableGroups(kSplitGroups, true);
  ShowPieceCount();
  EndBusy(Text(kTextReadyToSplit), SavedCursor);
  // Shown after EndBusy has put the cursor back. It tells the user that the edited sizes could not
  // be kept and the base size was used instead.
  if (plan.keptSizesDropped) {
    prompts_.MessageBox(Text(kTextBaseSizeAppliedInstead), Text(kTextTooBigNewSize), Buttons::Ok,
                        Icon::Exclamation);
  }
  return true;
}

// Emptying the list also resets the piece editor, since no row is selected any more.
void TMain::ClearPieceList() {
  SmallerSizesLB->clear();
  ChangeItem->setText(QString::fromUtf8(Text(kTextFileNumber)));
  txtNewSize->clear();
  EnableGroup(ControlGroup::PieceEdit, false);
}

// Switches between free-space and base-size mode. The combo box and its dialog button are enabled
// only in base-size mode.
void TMain::ApplySizeMode() {
  // Start-up has just read the mode; writing it back there would be the only write start-up
  // makes besides the base size table.
  if (!creating_) {
    CurrentSubkey = updReg_.KeyBaseSize;
    updReg_.WriteBoolValue(CurrentSubkey, "UseFreeSpace", UseFreeSpace);
  }
  CBBaseSize->setEnabled(!UseFreeSpace);
  ApplyBaseSize->setEnabled(!UseFreeSpace);
  if (UseFreeSpace) {
    ClearPieceList();
    lblNrFiles->clear();
    // The "?" hint is shown only when a big file has been named; with none the hint stays empty.
    SetHint(ActualSizeGB,
            BigFileName->text().isEmpty() ? std::string() : Text(kTextNamesNumberRange) + "?");
    return;
  }
  if (convert_.BigFileBytes > 0) MakeSizePlan(0);
}

// unit runs from 1 to 5, one per radio button. The shown text changes only when BigFileSizeText
// gives one, but the unit is saved every time.
void TMain::ShowBigFileSize(int unit) {
  SizeUnit = static_cast<uint32_t>(unit);
  if (const auto text = BigFileSizeText(convert_.BigFileBytes, unit, UserDecimalSeparator())) {
    BigFileSize->setText(QString::fromUtf8(*text));
  }
  CurrentSubkey = updReg_.KeyBigUnit;
  updReg_.WriteIntValue(CurrentSubkey, "BigUnit", static_cast<int32_t>(SizeUnit));
}

void TMain::LoadBaseSizes() {
  CurrentSubkey = updReg_.KeyBaseSize;
  BaseSizeTable table;
  try {
    table = ::LoadBaseSizes(updReg_);
  } catch (const SettingsError& error) {
    // An error while reading the settings is fatal after start-up. During start-up it is noted,
    // and the built-in table is used in its place.
    if (!creating_) throw;
    // The built-in table serves this run; the settings file is left as it is.
    NoteSettingsError(error);
    table = BaseSizeTable{};
    for (const BaseSizeRow& row : kDefaultBaseSizes) {
      table.BaseSizeValues.push_back(row.bytes);
      table.BaseSizeTexts.emplace_back(row.description);
    }
    table.BaseSizeCount = static_cast<int32_t>(kDefaultBaseSizes.size());
    table.BaseSizeIndex = kDefaultBaseSizeIndex;
  }
  BaseSizeCount = table.BaseSizeCount;
  BaseSizeValues = std::move(table.BaseSizeValues);
  BaseSizeTexts = std::move(table.BaseSizeTexts);
  BaseSizeIndex = table.BaseSizeIndex;

  // The combo box is refilled from the new table and set to the stored row.
  CBBaseSize->clear();
  for (const std::string& text : BaseSizeTexts) CBBaseSize->addItem(QString::fromUtf8(text));
  CBBaseSize->setCurrentIndex(BaseSizeIndex);
}

void TMain::SmallerSizesLBClick() {
  const int row = SmallerSizesLB->currentRow();
  // A negative row means nothing is selected.
  if (row < 0) return;
  // Row 0 is shown as file number 1.
  ChangeItem->setText(QString::fromUtf8(Text(kTextFileNumber) + NumberText(row + 1)));
  txtNewSize->setText(SmallerSizesLB->item(row)->text());
  EnableGroup(ControlGroup::PieceEdit, true);
}

void TMain::txtNewSizeChange() {
  EnableGroup(ControlGroup::PieceEdit, true);
}

// Example: with 3 pieces PieceSizes has 4 elements, so row 2 writes element 3 and passes the check
// 3 < 4. The size must also be above 0. MakeSizePlan(row + 1) then keeps this piece's size while
// it plans the others.
void TMain::ApplyNewSizeClick() {
  const int row = SmallerSizesLB->currentRow();
  const int64_t value = ReadNumber(txtNewSize->text().toStdString());
  const bool pieceExists = row >= 0 && static_cast<size_t>(row) + 1 < convert_.PieceSizes.size();
  if (value > 0 && pieceExists) {
    convert_.PieceSizes[static_cast<size_t>(row) + 1] = value;
    ChangeItem->setText(QString::fromUtf8(Text(kTextFileNumber)));
    EnableGroup(ControlGroup::PieceEdit, false);
    MakeSizePlan(row + 1);
    return;
  }
  prompts_.MessageBox(Text(kTextNewSizeIgnored), Text(kTextNewSizeUnusable), Buttons::Ok,
                      Icon::Exclamation);
  EnableGroup(ControlGroup::PieceEdit, false);
}

// A new base size plans again with keep 0, so any sizes the user set by hand are dropped.
void TMain::CBBaseSizeChange() {
  BaseSizeIndex = CBBaseSize->currentIndex();
  CurrentSubkey = updReg_.KeyBaseSize;
  updReg_.WriteIntValue(CurrentSubkey, "BaseSizeIndex", BaseSizeIndex);
  SetStatus(1, Text(kTextChooseBaseSize));
  EnableGroup(ControlGroup::PieceList, true);
  EnableGroup(ControlGroup::PieceEdit, false);
  MakeSizePlan(0);
}

void TMain::ApplyBaseSizeClick() {
  // The table is read back from the settings after the dialog, however it was closed, and then
  // planned again.
  dialogRunner_.Exec(*FrmBaseSize);
  LoadBaseSizes();
  MakeSizePlan(0);
}

void TMain::rbSizeFreeClick() {
  UseFreeSpace = true;
  ApplySizeMode();
}

void TMain::rbSizeBaseClick() {
  UseFreeSpace = false;
  ApplySizeMode();
}

void TMain::BigFileRB1Click() {
  ShowBigFileSize(1);
}
void TMain::BigFileRB2Click() {
  ShowBigFileSize(2);
}
void TMain::BigFileRB3Click() {
  ShowBigFileSize(3);
}
void TMain::BigFileRB4Click() {
  ShowBigFileSize(4);
}
void TMain::BigFileRB5Click() {
  ShowBigFileSize(5);
}
