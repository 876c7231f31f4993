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

QString Q(const std::string& text) {
  return QString::fromUtf8(text);
}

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

void TMain::ApplyTexts() {
  Caption(File1, 7);
  Caption(ChooseSplitAFile, 8);
  SetHint(ChooseSplitAFile, Text(24));
  Caption(DoSplit, 9);
  SetHint(DoSplit, Text(25));
  Caption(JoinFiles, 10);
  SetHint(JoinFiles, Text(26));
  Caption(DoJoin, 11);
  SetHint(DoJoin, Text(27));
  Caption(Exit, 12);
  SetHint(Exit, Text(28));
  SetHint(PBar, Text(60));
  Caption(Language1, 13);
  Caption(LanguageEnglish, 14);
  SetHint(LanguageEnglish, Text(184));
  Caption(LanguageSwedish, 15);
  SetHint(LanguageSwedish, Text(184));
  Caption(Options, 167);
  Caption(RemoveSmall, 138);
  SetHint(RemoveSmall, Text(136));
  Caption(RemoveBig, 137);
  SetHint(RemoveBig, Text(136));
  Caption(RemoveSelf, 170);
  SetHint(RemoveSelf, Text(136));
  Caption(EraseFloppies, 168);
  SetHint(EraseFloppies, Text(136));
  Caption(Extract, Text(173) + "...");
  Caption(CutAtChar, Text(212) + "...");
  Caption(Memory1, 16);
  Caption(MemoryUsage, "&" + Text(17) + "...");
  SetHint(MemoryUsage, Text(19));
  SetHint(ChangeAlways, Text(20));
  SetHint(ChangeSometimes, Text(20));
  SetHint(ChangeNever, Text(20));
  Caption(Help1, 21);
  Caption(About, Text(22) + "...");
  SetHint(SplitAFileBtn, Text(24));
  SetHint(DoSplitBtn, Text(25));
  SetHint(JoinFilesBtn, Text(26));
  SetHint(DoJoinBtn, Text(27));
  SetHint(SelfUnitBtn, Text(151));
  SetHint(ExitBtn, Text(28));
  SetHint(StopBtn, Text(165));
  BigFileGB->setTitle(Q(Text(29)));
  SetHint(BigFileGB, Text(121));
  lblBigFileName->setText(Q(Text(30)));
  lblBigFileSize->setText(Q(Text(31)));
  ActualSizeGB->setTitle(Q(Text(32)));
  lblSmallFileNames->setText(Q(Text(33)));
  BaseSizeHeadline->setText(Q(Text(34)));
  ApplyBaseSize->setText(Q(Text(35)));
  SetHint(ApplyBaseSize, Text(48));
  SmallerSize->setText(Q(Text(36)));
  SetHint(CBBaseSize, Text(59));
  ChangeItem->setText(Q(Text(64)));
  lblNewSize->setText(Q(Text(65)));
  ApplyNewSize->setText(Q(Text(66)));
  SetHint(ApplyNewSize, Text(46));
  Caption(FindPlaceToSmallFiles, 67);
  SetHint(FindPlaceToSmallFiles, Text(68));
  SetHint(FindPlaceToSmallFilesBtn, Text(68));
  Caption(FindPlaceToBigFile, 69);
  SetHint(FindPlaceToBigFile, Text(70));
  SetHint(FindPlaceToBigFileBtn, Text(70));
  SetHint(SmallerSizesLB, Text(73));
  SetHint(txtNewSize, Text(74));
  lblNrFiles->clear();
  Caption(ClearRegistry, 108);
  SetHint(ClearRegistry, Text(120));
  Caption(Hint, Text(125) + "...");
  SetHint(Hint, Text(146));
  HintBtn->setText(Q(RemoveAmpersand(Text(125))));
  SetHint(HintBtn, Text(145) + "|" + Text(146));
  PlaceHintBtn();
  Caption(ChangeOfDisk, 153);
  Caption(ChangeAlways, 154);
  Caption(ChangeSometimes, 155);
  Caption(ChangeNever, 156);
  Caption(ChooseFiletype, "&" + Text(188) + "...");
  SetHint(ChooseFiletype, Text(162));
  rbSizeFree->setText(Q(Text(201)));
  rbSizeBase->setText(Q(Text(200)));
  Caption(CreateUnslivverFile, "&" + Text(148));
}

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

void TMain::LanguageChanged() {
  UseQtLanguage(CurrentLanguage);
  ApplyTexts();
  if (UseFreeSpace) {
    // The number of pieces is settled only by the split.
    lblNrFiles->clear();
    SetHint(ActualSizeGB, Text(122) + "?");
  } else {
    ShowPieceCount();
  }
  ChangeItem->setText(Q(Text(64)));
  setWindowTitle(Q(Text(79)));
  CurrentSubkey = updReg_.KeyLanguage;
  updReg_.WriteIntValue(CurrentSubkey, "Language", CurrentLanguage);
  StatusBar->SetPanelText(0, QString());
  StatusBar->SetPanelText(1, QString());
}
