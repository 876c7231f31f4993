/*
 * Sets every menu, button and label caption and hint in the current language from the text table,
 * and switches the language from the two language menu items. Each language item fixes both check
 * marks and CurrentLanguage (0 for English, 1 for Swedish), then LanguageChanged does the rest in
 * order. It switches Qt's own texts, reapplies all captions through ApplyTexts, and refills the
 * piece count or its placeholder. It then stores the choice in the settings and empties both
 * status panels. Hints go through SetHint, so a text holding '|' gives a short tooltip and a
 * separate long status tip.
 */
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "app/MainFrm.h"
#include "app/qt_language.h"
#include "app/status_panels.h"
#include "common/numbers.h"
#include "engine/convert.h"
#include "settings/updreg.h"
#include "texts/help.h"

namespace {

// Converts a UTF-8 string from the text table to the QString that Qt's setters take.
QString Q(const std::string& text) {
  return QString::fromUtf8(text);
}

// The number forms look a caption up by its text number. The string form takes a caption that was
// already composed, such as a text with "..." or "&" added.
void Caption(QMenu* menu, int n) {
  menu->setTitle(Q(Text(n)));
}
void Caption(QAction* action, const std::string& text) {
  action->setText(Q(text));
}
void Caption(QAction* action, int n) {
  Caption(action, Text(n));
}

}  // namespace

// Only captions and hints are set here. The piece count and the window title depend on state, so
// LanguageChanged handles them after this call.
void TMain::ApplyTexts() {
  Caption(File1, kTextFileMenu);
  Caption(ChooseSplitAFile, kTextSelectFilesToSplit);
  SetHint(ChooseSplitAFile, Text(kTextSelectFilesToSplitHint));
  Caption(DoSplit, kTextSplitFiles);
  SetHint(DoSplit, Text(kTextSplitFilesHint));
  Caption(JoinFiles, kTextSelectFilesToRestore);
  SetHint(JoinFiles, Text(kTextSelectFilesToRestoreHint));
  Caption(DoJoin, kTextRestoreFiles);
  SetHint(DoJoin, Text(kTextRestoreFilesHint));
  Caption(VerifySmallFiles, kTextVerifySmallFiles);
  SetHint(VerifySmallFiles, Text(kTextVerifySmallFilesHint));
  Caption(RepairSmallFiles, kTextRepairSmallFiles);
  Caption(Exit, kTextExit);
  SetHint(Exit, Text(kTextExitHint));
  // The progress bar shows no caption, only its hint.
  SetHint(PBar, Text(kTextProgressHint));
  Caption(Language1, kTextLanguageMenu);
  Caption(LanguageEnglish, kTextEnglish);
  SetHint(LanguageEnglish, Text(kTextLanguageHint));
  Caption(LanguageSwedish, kTextSwedish);
  SetHint(LanguageSwedish, Text(kTextLanguageHint));
  Caption(Options, kTextOptionsMenu);
  Caption(RemoveSmall, kTextDeletePieces);
  SetHint(RemoveSmall, Text(kTextRemoveFilesHint));
  Caption(RemoveBig, kTextDeleteBigFile);
  SetHint(RemoveBig, Text(kTextRemoveFilesHint));
  Caption(RemoveSelf, kTextDeleteSelfUnitingFile);
  SetHint(RemoveSelf, Text(kTextRemoveFilesHint));
  Caption(EraseFloppies, kTextEraseRemovableMedia);
  SetHint(EraseFloppies, Text(kTextRemoveFilesHint));
  Caption(WriteChecksums, kTextWriteChecksums);
  SetHint(WriteChecksums, Text(kTextWriteChecksumsHint));
  Caption(RecoveryFiles, kTextRecoveryFilesMenu);
  SetHint(RecoveryFiles, Text(kTextRecoveryHint));
  // Entries that open a dialog get "..." after the translated text.
  Caption(Extract, Text(kTextExtractOrAppend) + "...");
  Caption(CutAtChar, Text(kTextCutAtCharacter) + "...");
  Caption(Memory1, kTextMemoryMenu);
  // For these entries the '&' that marks the access key is put in front of the translated text.
  Caption(MemoryUsage, "&" + Text(kTextMemoryUsage) + "...");
  SetHint(MemoryUsage, Text(kTextMemoryHint));
  SetHint(ChangeAlways, Text(kTextPauseHint));
  SetHint(ChangeSometimes, Text(kTextPauseHint));
  SetHint(ChangeNever, Text(kTextPauseHint));
  Caption(Help1, kTextHelpMenu);
  Caption(About, Text(kTextAboutMenu) + "...");
  SetHint(SplitAFileBtn, Text(kTextSelectFilesToSplitHint));
  SetHint(DoSplitBtn, Text(kTextSplitFilesHint));
  SetHint(JoinFilesBtn, Text(kTextSelectFilesToRestoreHint));
  SetHint(DoJoinBtn, Text(kTextRestoreFilesHint));
  SetHint(SelfUnitBtn, Text(kTextCreateSelfUnitingFileHint));
  SetHint(ExitBtn, Text(kTextExitHint));
  SetHint(StopBtn, Text(kTextStopHint));
  BigFileGB->setTitle(Q(Text(kTextBigFile)));
  SetHint(BigFileGB, Text(kTextSizeUnitHint));
  lblBigFileName->setText(Q(Text(kTextName)));
  lblBigFileSize->setText(Q(Text(kTextSize)));
  ActualSizeGB->setTitle(Q(Text(kTextSmallerFiles)));
  lblSmallFileNames->setText(Q(Text(kTextNames)));
  BaseSizeHeadline->setText(Q(Text(kTextBaseSize)));
  ApplyBaseSize->setText(Q(Text(kTextModifyBaseSizes)));
  SetHint(ApplyBaseSize, Text(kTextChangeBaseSizesHint));
  SmallerSize->setText(Q(Text(kTextIndividualSizes)));
  SetHint(CBBaseSize, Text(kTextSelectBaseSizeHint));
  ChangeItem->setText(Q(Text(kTextFileNumber)));
  lblNewSize->setText(Q(Text(kTextNewSizeBytes)));
  ApplyNewSize->setText(Q(Text(kTextApplyNewSize)));
  SetHint(ApplyNewSize, Text(kTextChangeSizeHint));
  Caption(FindPlaceToSmallFiles, kTextFindPlaceForPieces);
  SetHint(FindPlaceToSmallFiles, Text(kTextFindPlaceForPiecesHint));
  SetHint(FindPlaceToSmallFilesBtn, Text(kTextFindPlaceForPiecesHint));
  Caption(FindPlaceToBigFile, kTextFindPlaceForBigFile);
  SetHint(FindPlaceToBigFile, Text(kTextFindPlaceForBigFileHint));
  SetHint(FindPlaceToBigFileBtn, Text(kTextFindPlaceForBigFileHint));
  SetHint(SmallerSizesLB, Text(kTextPieceListHint));
  SetHint(txtNewSize, Text(kTextNewSizeHint));
  // Emptied here, and refilled by LanguageChanged only when the piece count is known.
  lblNrFiles->clear();
  Caption(ClearRegistry, kTextExitAndReset);
  SetHint(ClearRegistry, Text(kTextExitAndResetHint));
  Caption(Hint, Text(kTextHowToUseIt) + "...");
  SetHint(Hint, Text(kTextExplainsProgramHint));
  // The button shows the menu entry's text passed through RemoveAmpersand, while the Hint menu
  // entry uses it unchanged.
  HintBtn->setText(Q(RemoveAmpersand(Text(kTextHowToUseIt))));
  // Joined with '|', the short text becomes the tooltip and the long one the status tip. Because
  // the button has just been given a caption, SetHint leaves its accessible name to that caption.
  SetHint(HintBtn, Text(kTextExplainsProgram) + "|" + Text(kTextExplainsProgramHint));
  // Runs after the new caption is set, so it works with the button's text in the new language.
  PlaceHintBtn();
  Caption(ChangeOfDisk, kTextPauseMenu);
  Caption(ChangeAlways, kTextPauseAlways);
  Caption(ChangeSometimes, kTextPauseForRemovable);
  Caption(ChangeNever, kTextPauseNever);
  Caption(ChooseFiletype, "&" + Text(kTextChangeEnding) + "...");
  SetHint(ChooseFiletype, Text(kTextChooseEndingHint));
  rbSizeFree->setText(Q(Text(kTextUseFreeSpace)));
  rbSizeBase->setText(Q(Text(kTextUseBaseSize)));
  Caption(CreateUnslivverFile, "&" + Text(kTextCreateSelfUnitingFile));
}

// Clicking the item that is already checked changes nothing. Otherwise both check marks are set by
// hand, so exactly one of the pair stays checked.
void TMain::LanguageEnglishClick() {
  if (LanguageEnglish->isChecked()) return;
  LanguageEnglish->setChecked(true);
  LanguageSwedish->setChecked(false);
  CurrentLanguage = 0;
  LanguageChanged();
}

void TMain::LanguageSwedishClick() {
  if (LanguageSwedish->isChecked()) return;
  LanguageEnglish->setChecked(false);
  LanguageSwedish->setChecked(true);
  CurrentLanguage = 1;
  LanguageChanged();
}

// UseQtLanguage comes first, so that Qt's built-in texts switch along with the program's own
// texts.
void TMain::LanguageChanged() {
  UseQtLanguage(CurrentLanguage);
  ApplyTexts();
  // In free-space mode the split alone settles the count, so the hint ends in "?" instead of a
  // number.
  if (UseFreeSpace) {
    // The number of pieces is settled only by the split.
    lblNrFiles->clear();
    SetHint(ActualSizeGB, Text(kTextNamesNumberRange) + "?");
  } else {
    ShowPieceCount();
  }
  ChangeItem->setText(Q(Text(kTextFileNumber)));
  setWindowTitle(Q(Text(kTextSlivver)));
  CurrentSubkey = updReg_.KeyLanguage;
  // Stored at once, so the next start opens in this language.
  updReg_.WriteIntValue(CurrentSubkey, "Language", CurrentLanguage);
  // Both panels are emptied, so no message in the old language is left showing.
  StatusBar->SetPanelText(0, QString());
  StatusBar->SetPanelText(1, QString());
}
