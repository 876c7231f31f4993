#pragma once
#include <QMainWindow>
#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "app/control_groups.h"
#include "app/path_label.h"
#include "dialogs/list_box.h"
#include "engine/convert.h"
#include "engine/transfer_window.h"
#include "planning/command_line.h"

class DialogRunner;
struct JoinRebuildResult;
struct SeriesToVerify;
class Help;
class Prompts;
class UpdReg;
class SettingsError;
class StatusPanels;
class TAboutBox;
class TFrmBaseSize;
class TFrmFileType;
class TMemory;
class TfrmCutChar;
class TRecovery;
class StandInFiles;
class TfrmDisk;
class TfrmExtract;
class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;
struct OutcomeReport;
struct SeriesSelection;

// The main window. Every command starts here; a transfer reaches the window only through
// TransferWindow. Widgets carry their designer names as member names and objectName.
class TMain : public QMainWindow, public TransferWindow {
  Q_OBJECT
 public:
  // Runs the creation steps with the given objects, so tests build a window of their own
  // with scripted prompts and a settings file of their own.
  TMain(Convert& convert, UpdReg& updReg, Help& help, Prompts& prompts, DialogRunner& dialogRunner,
        QWidget* parent = nullptr);
  ~TMain() override;

  // The parameters as the process got them, the program's own path first.
  void ProcessCommandLine(const std::vector<std::string>& parameters);
  // True once Exit or the reset has ended the program (also before the event loop runs).
  bool IsTerminating() const;

  // Start-up and shutdown.
  void FormCreate();
  void ExitClick();
  void OnClose();
  void ClearRegistryClick();

  // Control groups, the transfer lock and the busy display.
  void EnableGroup(ControlGroup group, bool on);
  void EnableGroups(std::span<const ControlGroup> groups, bool on);
  void LockForTransfer();
  void UnlockAfterTransfer();
  int16_t BeginBusy(const std::string& text);
  void EndBusy(const std::string& text, int16_t cursor);
  void ReportMissingFile(const std::string& path);
  // A picked file that is there but is a piece of no series: said so, not "missing".
  bool ReportNoSeriesForm(const std::string& path, const SeriesForm& form);
  void ShowHintInStatus();
  void OnMouseCircling();
  void OnMouseMove(int x, int y);

  // Size plan and base sizes.
  bool MakeSizePlan(int32_t keep);
  void ApplySizeMode();
  void ShowBigFileSize(int unit);
  void LoadBaseSizes();
  void SmallerSizesLBClick();
  void txtNewSizeChange();
  void ApplyNewSizeClick();
  void CBBaseSizeChange();
  void ApplyBaseSizeClick();
  void rbSizeFreeClick();
  void rbSizeBaseClick();
  void BigFileRB1Click();
  void BigFileRB2Click();
  void BigFileRB3Click();
  void BigFileRB4Click();
  void BigFileRB5Click();

  // Languages.
  void ApplyTexts();
  void LanguageEnglishClick();
  void LanguageSwedishClick();
  void LanguageChanged();

  // Commands that their own files define and connect.
  void ChooseSplitAFileClick();
  void FindPlaceToSmallFilesClick();
  void DoSplitClick();
  void CreateUnslivverFileClick();
  void JoinFilesClick();
  void FindPlaceToBigFileClick();
  void DoJoinClick();
  void VerifySmallFilesClick();
  void RepairSmallFilesClick();
  void StopBtnClick();
  void MemoryUsageClick();
  void RemoveSmallClick();
  void RemoveBigClick();
  void RemoveSelfClick();
  void EraseFloppiesClick();
  void WriteChecksumsClick();
  void ExtractClick();
  void CutAtCharClick();
  void RecoveryFilesClick();
  // Before a join: recovery files beside the series' pieces rebuild the missing and damaged
  // ones, when the user agrees (a command-line run does), and the message panel says what
  // came of it. False when they could not, or the user stopped it. Pieces rebuilt beside the
  // target go into standIns, for the join to read.
  bool RebuildPiecesFirst(const SeriesForm& form, const std::string& base,
                          const std::string& target, StandInFiles& standIns,
                          JoinRebuildResult& rebuild);
  // Around the recovery files' long reading: the window locked, with the Stop button on.
  void BeginStoppableWork();
  void EndStoppableWork();
  void ChooseFiletypeClick();
  void HintClick();
  void AboutClick();

  // Selection, split, join and the self-uniting file (MainFrm_files.cpp, MainFrm_split.cpp,
  // MainFrm_join.cpp, MainFrm_selfunit.cpp). The command line and the options call them too.
  // PrepareBigFile returns false when the size plan refused the file.
  bool PrepareBigFile();
  void DiscoverSeries();
  void ReportOutcome(int32_t code, int successText, int pieceText);
  void SelfUnitBtnClick();
  // True when the file was written and checked.
  bool WriteSelfUnitFile(const std::string& path);

  // TransferWindow. ClearPieceList is also the plan's own list reset.
  void SetProgressRange(int minimum, int maximum) override;
  void SetProgress(int position) override;
  void SetStatus(int panel, const std::string& text) override;
  void ShowProgressLine(const std::string& line) override;
  void ClearPieceList() override;
  void AddPieceLine(const std::string& line) override;
  void SelectPieceLine(int index) override;
  void RepaintPieceList() override;
  Answer MessageBox(const std::string& text, const std::string& caption, Buttons buttons,
                    Icon icon) override;
  Answer DetailedMessageBox(const std::string& text, const std::string& caption, Buttons buttons,
                            Icon icon, const std::string& detail) override;
  void PumpMessages() override;
  void ShowHourglass() override;
  void RepaintMainWindow() override;
  std::optional<std::string> ChooseFolder(const std::string& title,
                                          const std::string& startFolder) override;
  bool AnswersForNobody() const override;

  // The text of status panel 0 (hint) or 1 (message).
  QString StatusText(int panel) const;

  // A copy of what the window keeps between commands, under the fields' own names, for
  // tests to read; it changes nothing in the window.
  struct State {
    int32_t MaxRamPercent;
    int32_t MaxFilePercent;
    uint32_t SizeUnit;
    int32_t BaseSizeIndex;
    int32_t PauseMode;
    std::string AddedFileType;
    std::string SplitPath;
    std::string JoinPath;
    std::string StartFolder;
    std::vector<int64_t> BaseSizeValues;
    bool UseFreeSpace;
    bool RemoveSmallFiles;
    bool RemoveBigFile;
    bool RemoveSelfUnit;
    bool EraseFloppyDisks;
    bool CutEnabled;
    int32_t CutAscii;
    int32_t CutKeyBtn;
    bool PiecesOnRemovable;
    std::vector<std::string> SelectedFiles;
    std::vector<int64_t> SelectedFileSizes;
    std::vector<SeriesForm> SelectedForms;
    std::vector<std::string> SplitBases;
    std::vector<int32_t> SplitCounts;
    TransferRange Range;
    int64_t SplitLimit;
    int32_t DiskCount;
  };
  State CurrentState() const;

  // Menu.
  QMenu* File1 = nullptr;
  QAction* ChooseSplitAFile = nullptr;
  QAction* FindPlaceToSmallFiles = nullptr;
  QAction* DoSplit = nullptr;
  QAction* N1 = nullptr;
  QAction* CreateUnslivverFile = nullptr;
  QAction* N2 = nullptr;
  QAction* JoinFiles = nullptr;
  QAction* FindPlaceToBigFile = nullptr;
  QAction* DoJoin = nullptr;
  QAction* VerifySmallFiles = nullptr;
  QAction* RepairSmallFiles = nullptr;
  QAction* N3 = nullptr;
  QAction* ClearRegistry = nullptr;
  QAction* Exit = nullptr;
  QMenu* ChangeOfDisk = nullptr;
  QAction* ChangeAlways = nullptr;
  QAction* ChangeSometimes = nullptr;
  QAction* ChangeNever = nullptr;
  QMenu* Memory1 = nullptr;
  QAction* MemoryUsage = nullptr;
  QMenu* Language1 = nullptr;
  QAction* LanguageEnglish = nullptr;
  QAction* LanguageSwedish = nullptr;
  QMenu* Options = nullptr;
  QAction* RemoveSmall = nullptr;
  QAction* RemoveBig = nullptr;
  QAction* RemoveSelf = nullptr;
  QAction* EraseFloppies = nullptr;
  QAction* WriteChecksums = nullptr;
  QAction* N5 = nullptr;
  QAction* Extract = nullptr;
  QAction* CutAtChar = nullptr;
  QAction* RecoveryFiles = nullptr;
  QAction* ChooseFiletype = nullptr;
  QMenu* Help1 = nullptr;
  QAction* Hint = nullptr;
  QAction* About = nullptr;

  // Speed bar.
  QFrame* Bevel1 = nullptr;
  QFrame* Bevel2 = nullptr;
  QFrame* SpeedBar = nullptr;
  QToolButton* SplitAFileBtn = nullptr;
  QToolButton* FindPlaceToSmallFilesBtn = nullptr;
  QToolButton* DoSplitBtn = nullptr;
  QToolButton* SelfUnitBtn = nullptr;
  QToolButton* JoinFilesBtn = nullptr;
  QToolButton* FindPlaceToBigFileBtn = nullptr;
  QToolButton* DoJoinBtn = nullptr;
  QToolButton* StopBtn = nullptr;
  QToolButton* ExitBtn = nullptr;
  QToolButton* HintBtn = nullptr;

  // The big file.
  QGroupBox* BigFileGB = nullptr;
  QLabel* lblBigFileName = nullptr;
  PathLabel* BigFileName = nullptr;
  QLabel* lblBigFileSize = nullptr;
  QLabel* BigFileSize = nullptr;
  QRadioButton* BigFileRB1 = nullptr;
  QRadioButton* BigFileRB2 = nullptr;
  QRadioButton* BigFileRB3 = nullptr;
  QRadioButton* BigFileRB4 = nullptr;
  QRadioButton* BigFileRB5 = nullptr;

  // The smaller files.
  QGroupBox* ActualSizeGB = nullptr;
  QLabel* lblSmallFileNames = nullptr;
  PathLabel* SmallFileNames = nullptr;
  QLabel* BaseSizeHeadline = nullptr;
  QComboBox* CBBaseSize = nullptr;
  QRadioButton* rbSizeBase = nullptr;
  QRadioButton* rbSizeFree = nullptr;
  QPushButton* ApplyBaseSize = nullptr;
  QLabel* lblNrFiles = nullptr;
  QLabel* SmallerSize = nullptr;
  ListBox* SmallerSizesLB = nullptr;
  QLabel* lblNewSize = nullptr;
  QLineEdit* txtNewSize = nullptr;
  QLabel* ChangeItem = nullptr;
  QPushButton* ApplyNewSize = nullptr;

  QProgressBar* PBar = nullptr;
  StatusPanels* StatusBar = nullptr;

  // The seven dialogs, created once with the window, in the program's start-up order.
  TAboutBox* AboutBox = nullptr;
  TfrmDisk* frmDisk = nullptr;
  TMemory* Memory = nullptr;
  TFrmBaseSize* FrmBaseSize = nullptr;
  TFrmFileType* FrmFileType = nullptr;
  TfrmExtract* frmExtract = nullptr;
  TfrmCutChar* frmCutChar = nullptr;
  TRecovery* Recovery = nullptr;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Escape during a transfer is Stop.
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Widgets, menu and connections (MainFrm.cpp).
  void BuildMenu();
  void BuildSpeedBar(QWidget* client);
  void BuildBigFileGroup(QWidget* client);
  void BuildSmallFilesGroup(QWidget* client);
  void ConnectHandlers();
  void CreateDialogs();
  void PlaceHintBtn();
  int Scaled(int designPixels) const;

  // Start-up reads that survive a faulty setting (MainFrm_startup.cpp).
  void ReadStartupInt(const std::string& subkey, const char* name, int32_t& value,
                      int32_t defaultValue);
  void ReadStartupBool(const std::string& subkey, const char* name, bool& value, bool defaultValue);
  void ReadStartupText(const std::string& subkey, const char* name, std::string& value,
                       const std::string& defaultValue);
  void NoteSettingsError(const SettingsError& error);
  void ReportSettingsErrors();
  void Terminate();
  // Puts the window at MainLeft, MainTop, or onto a screen when its title bar would be on none.
  void PlaceWindow();
  // Shares the status bar between the hint panel and the message panel.
  void FitStatusPanels();

  // The controls of the transfer lock, in their order (MainFrm_groups.cpp): a widget, or the
  // menu bar's entry of a menu.
  static constexpr size_t kLockedControlCount = 22;
  struct LockedControl {
    QWidget* widget;
    QAction* action;
    bool IsEnabled() const;
    void SetEnabled(bool enabled) const;
  };
  std::array<LockedControl, kLockedControlCount> LockedControls() const;

  // Selection, split, join and the self-uniting file: connections and file dialogs that
  // leave the working directory where the user confirmed (MainFrm_files.cpp).
  void ConnectFileCommands();
  std::optional<std::vector<std::string>> OpenFileDialog(const FileDialogRequest& request);
  std::optional<std::string> SaveFileDialog(const FileDialogRequest& request);
  void ShowPieceNames();
  void EnableSelfUnitCommands(bool on);
  // The filter entry the last save dialog was confirmed with, 0 the first (MainFrm_selfunit.cpp).
  int ChosenSaveFilter() const;
  // The sizes of the pieces the engine's latest split left, piece k at [k - 1].
  std::vector<int64_t> PieceSizesOfSplit() const;
  // The first selected file becomes the big file on display, whole, and is planned.
  void PrepareFirstSelectedFile();
  // Lists the series of the pieces named in the form from base (base + ending + n for
  // Slivver's own) and counts its pieces and bytes: on media that pause before every piece
  // the user gives the number (asked when askDiskCount, else the number given before serves),
  // otherwise the files on disk tell. The big file goes into SplitPath. False when the first
  // piece is missing (reported).
  // firstMayBeMissing: a series whose checksum list stands for it is listed, with no pieces,
  // when its first piece is missing, rather than refused.
  // standIns: pieces rebuilt elsewhere, counted in their pieces' stead.
  bool ListSeries(const std::string& base, const SeriesForm& form, bool askDiskCount,
                  bool firstMayBeMissing = false,
                  const std::map<int64_t, std::string>& standIns = {});
  // The form of the selected series i; Slivver's own for a big file.
  SeriesForm SelectedForm(size_t i) const;
  // Says that the file is a volume of a multi-volume archive, which is not joined.
  void RefuseArchiveVolume(const std::string& path);
  // A file of a multi-file command whose output another file of it has written already.
  void RefuseSameOutput(const std::string& source, const std::string& earlier);
  // Whether the series on display is restored: false when, without a checksum list, a piece
  // lies beyond a gap and the user does not want the pieces before the gap alone. upToGap
  // tells that there is such a gap.
  bool RestoreUpToGap(const std::string& base, const SeriesForm& form, bool& upToGap);
  // Interrupted restores (MainFrm_resume.cpp). The one of the series whose target lies in
  // SplitPath, when its journal records pieces.
  // Where the window restores a series: the restore folder and the series' target name.
  std::string RestoreTargetOf(const std::string& base, const SeriesForm& form) const;
  // Where a series' first piece is missing and a restore's file is there without its journal,
  // or with one that cannot be trusted, says that the file may hold it; false (nothing said)
  // otherwise.
  bool ReportJoinFileWithoutJournal(const std::string& firstPiece);
  std::optional<InterruptedJoin> InterruptedRestoreOf(const std::string& base,
                                                      const SeriesForm& form) const;
  // Lists the series as the journal of its interrupted restore records it; false when none.
  bool ListInterruptedRestore(const std::string& base, const SeriesForm& form);
  // Asks whether to continue the series' interrupted restore (unattended: yes). False when the
  // join must not run: declined, and it consumed its pieces, or its journal does not fit what
  // is on disk (said so). unproven: continued on a journal too old to prove its file.
  bool ContinueRestore(const std::string& base, const SeriesForm& form, bool& resume,
                       bool& unproven);
  // A journal picked by name selects its series, restored where it was begun: kNone when it is
  // no journal of an interrupted restore, kRefused (said so) when it cannot be trusted.
  enum class JournalChoice { kNone, kSelected, kRefused };
  JournalChoice SelectJournal(const std::string& path, SeriesSelection& selection);
  // After a split: a piece numbered above the new ones is named in a notice; true when one
  // lies there.
  bool ReportStalePiece();
  // Adds the files that one "/bigfile=" or "/smallfiles=" action names to the selection; the
  // first entry of the selection is set up for splitting or its series found.
  // kArchive and kRefusedJournal: refused, and said so.
  enum class NamedFiles { kSelected, kNothing, kArchive, kRefusedJournal };
  NamedFiles SelectNamedFiles(const CommandAction& action, bool& bigFileFirst);
  // False, reported, when the selection holds anything but first pieces of series.
  bool SeriesSelectedForCommandLine();
  void RunJoinFromCommandLine(const std::string& joinFolder);
  // The verify command's report of one series: a box for a failure, and the message panel.
  void ShowVerification(const OutcomeReport& report);
  // Lists the first selected series as its pieces are now, after a repair changed them; the
  // message panel keeps what the repair said.
  void ListSelectedSeriesAgain();
  // Names the i-th selected series in the window under a busy cursor and reads its checksum
  // list, which says what the pieces should be; false, with the reason shown, when it is
  // unusable.
  bool OpenSelectedSeries(size_t i, SeriesForm& form, std::string& base, SeriesToVerify& series);
  // Dropped files replace the selection as the open dialogs' choice does: a first piece
  // selects its series, any other file is to be split, as names on the command line are.
  // False when nothing dropped is a readable file, and then nothing has changed.
  bool SelectDroppedFiles(const std::vector<std::string>& paths);
  // A split or join runs inside this window.
  bool Transferring() const;
  // After a question: a stop the user declined no longer shows as stopping.
  void EndStoppingUnlessPending();

  void SetHint(QWidget* widget, const std::string& hint);
  void SetHint(QAction* action, const std::string& hint);
  void ShowPieceCount();

  Convert& convert_;
  UpdReg& updReg_;
  Help& help_;
  Prompts& prompts_;
  DialogRunner& dialogRunner_;

  std::array<bool, kLockedControlCount> SavedEnabled{};
  int32_t MaxRamPercent = 0;
  int32_t MaxFilePercent = 0;
  uint32_t SizeUnit = 0;
  int32_t MainTop = 0;
  int32_t MainLeft = 0;
  int32_t BaseSizeIndex = 0;
  int32_t PauseMode = 0;
  int16_t SavedCursor = 0;
  std::string AddedFileType;
  std::string CurrentSubkey;
  std::string SplitPath;
  std::string JoinPath;
  std::string StartFolder;
  int32_t BaseSizeCount = 0;
  std::vector<int64_t> BaseSizeValues;
  std::vector<std::string> BaseSizeTexts;
  bool UseFreeSpace = false;
  bool RemoveSmallFiles = false;
  bool RemoveBigFile = false;
  bool RemoveSelfUnit = false;
  bool EraseFloppyDisks = false;
  bool WriteChecksumFiles = true;
  // Lost or damaged pieces a split's recovery files can rebuild; 0 writes none.
  int32_t RecoveryPieces = 0;
  // A join started from the command line rebuilds without asking.
  bool RebuildUnasked = false;
  bool CutEnabled = false;
  bool PiecesOnRemovable = false;
  int32_t ParamTotal = 0;
  int32_t CutAscii = 0;
  int32_t CutKeyBtn = 0;
  std::string SelfUnitFilePath;
  std::array<std::string, ::OptionKeywords.size()> OptionKeywords;
  std::vector<std::string> SelectedFiles;
  // In step with SelectedFiles for a join: how each series' pieces are named (Slivver's own,
  // or another tool's, whose entry in SelectedFiles is then its first piece).
  std::vector<SeriesForm> SelectedForms;
  // The form of the series on display, for its label and the big file's place dialog.
  SeriesForm shownForm_;
  std::vector<std::string> SplitBases;
  std::vector<int64_t> SelectedFileSizes;
  std::vector<int32_t> SplitCounts;
  // The pieces' sizes of each series of the latest split command, parallel to SplitBases; the
  // rejoin script checks them.
  std::vector<std::vector<int64_t>> SplitPieceSizes;
  // Parallel to SplitBases: the bare name of the recovery index a series got, else empty.
  std::vector<std::string> SplitRecoveryIndexes;
  // Parallel to SplitBases: the file left no series behind (it fitted one piece, or was
  // refused), so a self-uniting file has nothing of it to restore.
  std::vector<bool> SplitLeftNoSeries;
  // Extraction and appending, handed to every split and join; the Extract dialog edits it.
  TransferRange Range;
  // The size of the big file on display: the most an extraction may take.
  int64_t SplitLimit = 0;
  // The number of pieces of a series met one medium at a time, as the user gave it.
  int32_t DiskCount = 0;

  // The long hint of whatever the pointer is over, from the latest status tip.
  QString ApplicationHint;
  // During a transfer: the transfer's latest hint-panel text (the piece, the progress line),
  // which a control's hint covers while the pointer is over it; and the latest message-panel
  // text, held back while the panel says that the transfer is stopping.
  QString transferLine_;
  QString transferMessage_;
  bool stopping_ = false;
  // Settings errors met while the window is created, reported once each when it is done.
  std::vector<std::string> PendingSettingsErrors;
  std::set<std::string> ReportedSettingsErrors;
  bool creating_ = false;
  // The latest size plan refused the file ("Too many files!"): the split must not run it.
  bool planRefused_ = false;
  // Set once the program is on its way out, so closing the window does not exit twice.
  bool terminating_ = false;

  // ---- Options, memory usage, pauses, extraction, cut at character, About and help
  //      (MainFrm_options.cpp) ----
 public:
  void ChangeAlwaysClick();
  void ChangeSometimesClick();
  void ChangeNeverClick();
  void HintBtnClick();

 private:
  void ConnectOptionCommands();
  // Inverts an option item's check mark, keeps it in field and stores it under valueName.
  void ToggleOption(QAction* item, bool& field, const char* valueName);
  // Checks item alone among the pause items and stores mode, unless item is checked already.
  void ChoosePauseMode(QAction* item, int32_t mode);
};
