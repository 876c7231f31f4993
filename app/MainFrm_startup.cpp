#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <filesystem>

#include "app/MainFrm.h"
#include "app/message_texts.h"
#include "app/qt_language.h"
#include "app/speed_icons.h"
#include "app/status_panels.h"
#include "app/window_position.h"
#include "common/globals.h"
#include "dialogs/Recovery.h"
#include "engine/convert.h"
#include "naming/naming.h"
#include "settings/settings_file.h"
#include "settings/updreg.h"
#include "texts/help.h"

namespace {

std::string CurrentFolder() {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  return error ? std::string() : folder.string();
}

std::string Lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

// A faulty setting must not leave a half-built window: it is noted, reported once the window
// is complete, and its default is used.
void TMain::ReadStartupInt(const std::string& subkey, const char* name, int32_t& value,
                           int32_t defaultValue) {
  try {
    updReg_.ReadIntValue(subkey, name, value, defaultValue);
  } catch (const SettingsError& error) {
    NoteSettingsError(error);
    value = defaultValue;
  }
}

void TMain::ReadStartupBool(const std::string& subkey, const char* name, bool& value,
                            bool defaultValue) {
  try {
    updReg_.ReadBoolValue(subkey, name, value, defaultValue);
  } catch (const SettingsError& error) {
    NoteSettingsError(error);
    value = defaultValue;
  }
}

void TMain::ReadStartupText(const std::string& subkey, const char* name, std::string& value,
                            const std::string& defaultValue) {
  try {
    updReg_.ReadTextValue(subkey, name, value, defaultValue);
  } catch (const SettingsError& error) {
    NoteSettingsError(error);
    value = defaultValue;
  }
}

void TMain::NoteSettingsError(const SettingsError& error) {
  // A file that cannot be parsed fails every read with the same message; it is told once.
  const std::string message = error.what();
  if (std::find(PendingSettingsErrors.begin(), PendingSettingsErrors.end(), message) ==
          PendingSettingsErrors.end() &&
      ReportedSettingsErrors.count(message) == 0) {
    PendingSettingsErrors.push_back(message);
  }
}

void TMain::ReportSettingsErrors() {
  for (const std::string& message : PendingSettingsErrors) {
    ReportedSettingsErrors.insert(message);
    prompts_.MessageBox(message + "\n" + Text(kTextDefaultValueUsed), Text(kTextFaultySetting),
                        Buttons::Ok, Icon::Exclamation);
  }
  PendingSettingsErrors.clear();
}

void TMain::FormCreate() {
  creating_ = true;
  // A copy killed while writing the settings leaves its temporary file; nothing else would
  // ever take it away.
  settings::RemoveStaleTemporaries(UpdReg::SettingsFilePath());
  setWindowIcon(SpeedIcon("Slivver"));

  CurrentSubkey = updReg_.KeySlivvAtSpecChar;
  ReadStartupBool(CurrentSubkey, "Enabled", CutEnabled, false);
  ReadStartupInt(CurrentSubkey, "Ascii", CutAscii, 10);
  ReadStartupInt(CurrentSubkey, "KeyBtn", CutKeyBtn, 3);
  CutAtChar->setChecked(CutEnabled);

  CurrentSubkey = updReg_.KeyLanguage;
  int32_t language = 0;
  ReadStartupInt(CurrentSubkey, "Language", language, 0);
  // Only the two rows of the text table exist; anything else starts in English.
  CurrentLanguage = language == 1 ? 1 : 0;
  LanguageEnglish->setChecked(CurrentLanguage == 0);
  LanguageSwedish->setChecked(CurrentLanguage == 1);
  UseQtLanguage(CurrentLanguage);

  CurrentSubkey = updReg_.KeyDelFile;
  ReadStartupBool(CurrentSubkey, "RemoveSmallFiles", RemoveSmallFiles, false);
  ReadStartupBool(CurrentSubkey, "RemoveBigFile", RemoveBigFile, false);
  ReadStartupBool(CurrentSubkey, "RemoveSelfUnit", RemoveSelfUnit, false);
  ReadStartupBool(CurrentSubkey, "EraseFloppyDisks", EraseFloppyDisks, false);
  RemoveSmall->setChecked(RemoveSmallFiles);
  RemoveBig->setChecked(RemoveBigFile);
  RemoveSelf->setChecked(RemoveSelfUnit);
  EraseFloppies->setChecked(EraseFloppyDisks);

  CurrentSubkey = updReg_.KeyChecksums;
  int32_t checksums = 1;
  ReadStartupInt(CurrentSubkey, "WriteChecksums", checksums, 1);
  WriteChecksumFiles = checksums != 0;
  WriteChecksums->setChecked(WriteChecksumFiles);
  CurrentSubkey = updReg_.KeyRecovery;
  ReadStartupInt(CurrentSubkey, "RecoveryPieces", RecoveryPieces, 0);
  if (RecoveryPieces < 0 || RecoveryPieces > TRecovery::kMostPieces) RecoveryPieces = 0;

  CurrentSubkey = updReg_.KeyMemory;
  ReadStartupInt(CurrentSubkey, "MaxFromFile", MaxFilePercent, 100);
  ReadStartupInt(CurrentSubkey, "MaxFromRAM", MaxRamPercent, 10);

  CurrentSubkey = updReg_.KeyPosition;
  ReadStartupInt(CurrentSubkey, "mainTop", MainTop, 50);
  ReadStartupInt(CurrentSubkey, "mainLeft", MainLeft, 100);
  // The window goes there once its size is settled (PlaceWindow, at the end of construction).

  CurrentSubkey = updReg_.KeyAddedFileType;
  ReadStartupText(CurrentSubkey, "AddedFileType", AddedFileType, kDefaultEnding);
  help_.FillTexts(AddedFileType);
  FitStatusPanels();
  ApplyTexts();
  ChooseFiletype->setChecked(AddedFileType != kDefaultEnding);
  ChangeItem->setText(QString::fromUtf8(Text(kTextFileNumber)));
  setWindowTitle(QString::fromUtf8(Text(kTextSlivver)));

  CurrentSubkey = updReg_.KeyPath;
  const std::string workingFolder = CurrentFolder();
  ReadStartupText(CurrentSubkey, "SplitPath", SplitPath, workingFolder);
  ReadStartupText(CurrentSubkey, "JoinPath", JoinPath, workingFolder);
  StartFolder = workingFolder;

  LoadBaseSizes();

  CurrentSubkey = updReg_.KeyBaseSize;
  ReadStartupBool(CurrentSubkey, "UseFreeSpace", UseFreeSpace, false);
  rbSizeFree->setChecked(UseFreeSpace);
  rbSizeBase->setChecked(!UseFreeSpace);
  ApplySizeMode();

  CurrentSubkey = updReg_.KeyBigUnit;
  int32_t unit = 3;
  ReadStartupInt(CurrentSubkey, "BigUnit", unit, 3);
  // A unit that does not exist would leave the size blank; like a language or a base size
  // row that does not exist, it falls back to its default.
  if (unit < 1 || unit > 5) unit = 3;
  SizeUnit = static_cast<uint32_t>(unit);
  QRadioButton* const unitButtons[] = {BigFileRB1, BigFileRB2, BigFileRB3, BigFileRB4, BigFileRB5};
  unitButtons[unit - 1]->setChecked(true);

  CurrentSubkey = updReg_.KeyChangeDisk;
  ReadStartupInt(CurrentSubkey, "ChangeDisk", PauseMode, 1);
  // Likewise a pause mode that checks no item.
  if (PauseMode < 0 || PauseMode > 2) PauseMode = 1;
  ChangeAlways->setChecked(PauseMode == 0);
  ChangeSometimes->setChecked(PauseMode == 1);
  ChangeNever->setChecked(PauseMode == 2);

  Range.ExtractOn = false;

  EnableGroups(kSelectionGroups, false);
  CreateUnslivverFile->setEnabled(false);
  SelfUnitBtn->setEnabled(false);

  // Hints arrive as status tips, which event() hands to ShowHintInStatus.
  StatusBar->SetPanelText(0,
                          QString::fromUtf8(Text(kTextWelcomeTo) + " " + Text(kTextSlivver) + ", " +
                                            Lowered(Text(kTextVersion)) + " " + ProgramVersion));

  RunResult = 0;
  creating_ = false;
  ReportSettingsErrors();
}

void TMain::FitStatusPanels() {
  StatusBar->SetMessageTexts(AllMessageTexts());
  StatusBar->SetDesignedHintWidth(345 * logicalDpiX() / 120);
}

// The position is saved and restored as one and the same coordinate, the window's geometry:
// the frame around it belongs to the window manager and is known only once the window is on
// the screen, so a frame corner saved and then restored as a position comes back moved by the
// frame's size, at every start.
void TMain::PlaceWindow() {
  // The frame is not there yet; it is reckoned as a title bar above and a border around.
  const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
  const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
  std::vector<ScreenRect> screens;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect area = screen->availableGeometry();
    screens.push_back({area.x(), area.y(), area.width(), area.height()});
  }
  const ScreenPoint client =
      PlacedClientArea({MainLeft, MainTop}, width(), height(), title, border, screens);
  setGeometry(QRect(QPoint(client.left, client.top), size()));
}

void TMain::ExitClick() {
  CurrentSubkey = updReg_.KeyPosition;
  // The same corner PlaceWindow puts back: the client area's.
  MainTop = geometry().y();
  MainLeft = geometry().x();
  try {
    updReg_.WriteIntValue(CurrentSubkey, "mainTop", MainTop);
    updReg_.WriteIntValue(CurrentSubkey, "mainLeft", MainLeft);
  } catch (const SettingsError& error) {
    // The program still ends; the user learns why the position was not kept.
    NoteSettingsError(error);
    for (const std::string& message : PendingSettingsErrors) {
      ReportedSettingsErrors.insert(message);
      prompts_.MessageBox(message, Text(kTextFaultySetting), Buttons::Ok, Icon::Exclamation);
    }
    PendingSettingsErrors.clear();
  }
  if (Range.ExtractOn) {
    prompts_.MessageBox(Text(kTextExtractionDeactivated), Text(kTextSlivver), Buttons::Ok,
                        Icon::Information);
    Range.ExtractOn = false;
  }
  if (Range.AppendOn) {
    prompts_.MessageBox(Text(kTextAppendingDeactivated), Text(kTextSlivver), Buttons::Ok,
                        Icon::Information);
    Range.AppendOn = false;
  }
  Terminate();
}

void TMain::OnClose() {
  ExitClick();
}

void TMain::ClearRegistryClick() {
  updReg_.ResetDefaults();
  Terminate();
}

void TMain::Terminate() {
  terminating_ = true;
  close();
  QCoreApplication::quit();
}

bool TMain::IsTerminating() const {
  return terminating_;
}

void TMain::closeEvent(QCloseEvent* event) {
  if (terminating_) {
    event->accept();
    return;
  }
  if (StopBtn->isEnabled()) {
    // A transfer is running inside this window: ask it to stop (the transfer asks the user
    // whether to go on) and keep the window until it has returned.
    StopBtnClick();
    event->ignore();
    return;
  }
  OnClose();
  event->accept();
}
