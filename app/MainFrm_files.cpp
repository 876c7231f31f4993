// Choosing big files and series, the two place dialogs, the pieces' ending, and preparing a
// big file or a series for the transfer.
#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>

#include "app/MainFrm.h"
#include "app/dialog_runner.h"
#include "common/numbers.h"
#include "dialogs/Diskette.h"
#include "dialogs/FileType.h"
#include "engine/convert.h"
#include "engine/medium.h"
#include "engine/recovery_repair.h"
#include "naming/manifest_name.h"
#include "naming/naming.h"
#include "naming/other_series.h"
#include "planning/command_line.h"
#include "planning/file_selection.h"
#include "planning/series_discovery.h"
#include "platform/files.h"
#include "platform/listing.h"
#include "platform/media.h"
#include "settings/updreg.h"
#include "texts/help.h"

namespace {

QString Q(const std::string& text) {
  return QString::fromUtf8(text);
}

// Windows' file dialogs leave the working directory in the folder where the user confirmed,
// and enter their start folder as they open, so a cancelled one leaves it there. Several
// commands read the working directory right after a dialog.
void EnterFolder(const std::string& folder) {
  if (!folder.empty() && platform::IsDirectory(folder)) platform::ChangeWorkingDirectory(folder);
}

void EnterFolderOfChoice(const std::string& absolutePath) {
  std::string folder = platform::FolderOf(absolutePath);
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  EnterFolder(folder);
}

}  // namespace

void TMain::ConnectFileCommands() {
  connect(ChooseSplitAFile, &QAction::triggered, this, &TMain::ChooseSplitAFileClick);
  connect(SplitAFileBtn, &QToolButton::clicked, this, &TMain::ChooseSplitAFileClick);
  connect(FindPlaceToSmallFiles, &QAction::triggered, this, &TMain::FindPlaceToSmallFilesClick);
  connect(FindPlaceToSmallFilesBtn, &QToolButton::clicked, this,
          &TMain::FindPlaceToSmallFilesClick);
  connect(DoSplit, &QAction::triggered, this, &TMain::DoSplitClick);
  connect(DoSplitBtn, &QToolButton::clicked, this, &TMain::DoSplitClick);
  connect(CreateUnslivverFile, &QAction::triggered, this, &TMain::CreateUnslivverFileClick);
  connect(SelfUnitBtn, &QToolButton::clicked, this, &TMain::SelfUnitBtnClick);
  connect(JoinFiles, &QAction::triggered, this, &TMain::JoinFilesClick);
  connect(JoinFilesBtn, &QToolButton::clicked, this, &TMain::JoinFilesClick);
  connect(FindPlaceToBigFile, &QAction::triggered, this, &TMain::FindPlaceToBigFileClick);
  connect(FindPlaceToBigFileBtn, &QToolButton::clicked, this, &TMain::FindPlaceToBigFileClick);
  connect(DoJoin, &QAction::triggered, this, &TMain::DoJoinClick);
  connect(DoJoinBtn, &QToolButton::clicked, this, &TMain::DoJoinClick);
  connect(VerifySmallFiles, &QAction::triggered, this, &TMain::VerifySmallFilesClick);
  connect(RepairSmallFiles, &QAction::triggered, this, &TMain::RepairSmallFilesClick);
  connect(StopBtn, &QToolButton::clicked, this, &TMain::StopBtnClick);
  connect(ChooseFiletype, &QAction::triggered, this, &TMain::ChooseFiletypeClick);
}

std::optional<std::vector<std::string>> TMain::OpenFileDialog(const FileDialogRequest& request) {
  std::optional<std::vector<std::string>> chosen = prompts_.OpenFiles(request);
  if (!chosen || chosen->empty()) {
    EnterFolder(request.startFolder);
    return std::nullopt;
  }
  // Names are fixed before the working directory moves, so a relative one keeps its meaning.
  for (std::string& path : *chosen) path = AbsolutePath(path);
  EnterFolderOfChoice(chosen->front());
  return chosen;
}

std::optional<std::string> TMain::SaveFileDialog(const FileDialogRequest& request) {
  std::optional<std::string> chosen = prompts_.SaveFile(request);
  if (!chosen || chosen->empty()) {
    EnterFolder(request.startFolder);
    return std::nullopt;
  }
  std::string path = AbsolutePath(*chosen);
  EnterFolderOfChoice(path);
  return path;
}

void TMain::ShowPieceNames() {
  SmallFileNames->setText(Q(SeriesNamesPattern(shownForm_, convert_.PieceBasePath, AddedFileType)));
}

SeriesForm TMain::SelectedForm(size_t i) const {
  return i < SelectedForms.size() ? SelectedForms[i] : SeriesForm{};
}

void TMain::RefuseArchiveVolume(const std::string& path) {
  prompts_.MessageBox(Text(kTextArchiveVolume) + path, Text(kTextMultiVolumeArchive), Buttons::Ok,
                      Icon::Exclamation);
}

void TMain::EnableSelfUnitCommands(bool on) {
  CreateUnslivverFile->setEnabled(on);
  SelfUnitBtn->setEnabled(on);
}

void TMain::ChooseSplitAFileClick() {
  SelectedFiles.clear();
  SelectedFileSizes.clear();
  SelectedForms.clear();

  FileDialogRequest request;
  request.title = Text(kTextSelectFilesToSplitTitle);
  request.filter = Text(kTextAllFilesFilter);
  request.startFolder = SplitPath;
  request.multiple = true;
  const auto names = OpenFileDialog(request);
  if (!names) {
    SetStatus(1, Text(kTextNoFileSelected));
    EnableGroups(kSplitAndPieceEditGroups, false);
    return;
  }

  FileSelection selection = ExpandBigFileNames(*names);
  if (selection.SelectedFiles.empty()) {
    // Nothing readable behind the names: the split must not run on the file shown before.
    ReportMissingFile(names->front());
    EnableGroups(kSplitAndPieceEditGroups, false);
    return;
  }
  SelectedFiles = std::move(selection.SelectedFiles);
  SelectedFileSizes = std::move(selection.SelectedFileSizes);
  PrepareFirstSelectedFile();
}

void TMain::JoinFilesClick() {
  SelectedFiles.clear();
  SelectedFileSizes.clear();
  SelectedForms.clear();

  FileDialogRequest request;
  request.title = Text(kTextSelectFirstPiece);
  // A series' checksum list picks the series as well as its first piece does, and so does
  // the journal of its interrupted restore.
  request.filter = Text(kTextSplitFilesFilter) + ";" + ManifestPath("*", AddedFileType) + ";*" +
                   JournalOf(JoinFileOf("")) + "|" + Text(kTextOtherPiecesFilter);
  request.startFolder = JoinPath;
  request.multiple = true;
  const auto names = OpenFileDialog(request);
  if (!names) {
    EnableGroups(kSelectionGroups, false);
    EnableSelfUnitCommands(false);
    return;
  }
  std::vector<std::string> pieces;
  SeriesSelection journals;
  for (const std::string& name : *names) {
    // A journal that cannot be trusted selects nothing (said so).
    if (IsJournalName(name) && SelectJournal(name, journals) != JournalChoice::kNone) continue;
    pieces.push_back(IsManifestName(name, AddedFileType) ? FirstPieceOfManifest(name, AddedFileType)
                                                         : name);
  }
  SeriesSelection selection = PickedSeries(pieces, AddedFileType);
  selection.SelectedFiles.insert(selection.SelectedFiles.end(), journals.SelectedFiles.begin(),
                                 journals.SelectedFiles.end());
  selection.SelectedForms.insert(selection.SelectedForms.end(), journals.SelectedForms.begin(),
                                 journals.SelectedForms.end());
  if (!selection.archiveVolume.empty()) {
    RefuseArchiveVolume(selection.archiveVolume);
    EnableGroups(kSelectionGroups, false);
    EnableSelfUnitCommands(false);
    return;
  }
  SelectedFiles = std::move(selection.SelectedFiles);
  SelectedForms = std::move(selection.SelectedForms);
  DiscoverSeries();
}

bool TMain::SelectDroppedFiles(const std::vector<std::string>& paths) {
  std::vector<std::string> parameters{std::string()};
  parameters.insert(parameters.end(), paths.begin(), paths.end());
  const std::vector<std::string> entries = RewriteFileParameters(parameters, AddedFileType);
  // Only readable files are rewritten into a selection; any other name (a folder, say) is
  // left out, so it is never read as one of the command line's options.
  std::vector<std::string> named{entries.front()};
  for (size_t i = 1; i < entries.size(); ++i) {
    if (entries[i] != parameters[i]) named.push_back(entries[i]);
  }
  if (named.size() == 1) return false;

  SelectedFiles.clear();
  SelectedFileSizes.clear();
  SelectedForms.clear();
  EnterFolderOfChoice(AbsolutePath(paths.front()));
  bool bigFileFirst = false;
  bool refused = false;
  for (const CommandAction& action : ReadOptions(named)) {
    const NamedFiles named = SelectNamedFiles(action, bigFileFirst);
    refused = named == NamedFiles::kArchive || named == NamedFiles::kRefusedJournal || refused;
  }
  if (SelectedFiles.empty() && !refused) {
    // Hidden files only: what the open dialog does with them.
    ReportMissingFile(paths.front());
    EnableGroups(kSplitAndPieceEditGroups, false);
  }
  return true;
}

bool TMain::PrepareBigFile() {
  // Slivver writes only its own series.
  shownForm_ = {};
  BigFileName->setText(Q(convert_.BigFilePath));
  ShowBigFileSize(static_cast<int>(SizeUnit));
  convert_.PieceBasePath = convert_.BigFilePath;

  SplitPath = platform::WorkingDirectory();
  CurrentSubkey = updReg_.KeyPath;
  updReg_.WriteTextValue(CurrentSubkey, "SplitPath", SplitPath);

  convert_.PieceBasePath = JoinFolderAndName(JoinPath, FileNamePart(convert_.PieceBasePath));

  const bool planned = MakeSizePlan(0);
  if (planned) {
    if (convert_.BigFileBytes > 0) {
      ShowPieceNames();
      EnableGroups(kSplitGroups, true);
      EnableGroups(kJoinGroups, false);
    }
    EnableSelfUnitCommands(false);
  }
  return planned;
}

void TMain::PrepareFirstSelectedFile() {
  convert_.BigFilePath = SelectedFiles.front();
  convert_.BigFileBytes = SelectedFileSizes.front();
  Range.SplitOffset = 0;
  Range.SplitLength = convert_.BigFileBytes;
  SplitLimit = convert_.BigFileBytes;
  PrepareBigFile();
}

void TMain::DiscoverSeries() {
  if (SelectedFiles.empty()) return;
  convert_.CurrentPiecePath = SelectedFiles.front();
  const SeriesForm form = SelectedForm(0);
  if (ReportNoSeriesForm(convert_.CurrentPiecePath, form)) return;
  const std::string base = BaseOfFirstPiece(form, convert_.CurrentPiecePath, AddedFileType);
  convert_.PieceBasePath = base;
  convert_.BigFilePath = TargetOfBase(form, base);
  // A series picked by its checksum list stays selected without its first piece: verifying it
  // names every piece that is missing, that one too.
  const std::string firstPiece = convert_.CurrentPiecePath;
  const bool firstMissing = Convert::FileSize(firstPiece) == -1;
  const bool listed = form.kind == SeriesKind::kSlivver &&
                      platform::StampOf(ManifestPath(base, AddedFileType)).has_value();
  // A restore that consumed its first piece holds it in its file.
  const bool interrupted = firstMissing && InterruptedRestoreOf(base, form).has_value();
  if (firstMissing && !listed && !interrupted) {
    if (!ReportJoinFileWithoutJournal(firstPiece)) ReportMissingFile(firstPiece);
    return;
  }

  EnableSelfUnitCommands(false);
  JoinPath = platform::WorkingDirectory();
  CurrentSubkey = updReg_.KeyPath;
  updReg_.WriteTextValue(CurrentSubkey, "JoinPath", JoinPath);
  PiecesOnRemovable = platform::IsRemovable(base);
  if (!ListSeries(base, form, true, listed || interrupted)) return;

  EnableGroups(kSplitGroups, false);
  EnableGroups(kJoinGroups, true);
  EnableGroup(ControlGroup::BaseSizeChoice, false);
  ShowPieceCount();
  BigFileName->setText(Q(convert_.BigFilePath));
  ShowBigFileSize(static_cast<int>(SizeUnit));
  // Which form the pieces were taken for shows, so a misread name is seen before the join.
  const int ready = form.kind == SeriesKind::kNumbered  ? kTextReadyToRestoreNumbered
                    : form.kind == SeriesKind::kLetters ? kTextReadyToRestoreLettered
                                                        : kTextReadyToRestore;
  // Recovery files that name it rebuild it before the join: it is not lost yet.
  if (firstMissing && !interrupted && !FindRecoverySet({firstPiece}).hasSet) {
    if (!ReportJoinFileWithoutJournal(firstPiece)) ReportMissingFile(firstPiece);
  } else {
    EndBusy(Text(ready), SavedCursor);
  }
}

bool TMain::ListSeries(const std::string& base, const SeriesForm& form, bool askDiskCount,
                       bool firstMayBeMissing, const std::map<int64_t, std::string>& standIns) {
  convert_.BigFilePath = JoinFolderAndName(SplitPath, FileNamePart(convert_.BigFilePath));
  convert_.BigFileBytes = 0;
  ClearPieceList();
  shownForm_ = form;
  ShowPieceNames();
  convert_.CurrentPiecePath = PieceNameIn(form, base, AddedFileType, 1);
  // The series on disk replaces whatever plan was refused before.
  planRefused_ = false;

  if (PausesBeforePieces(PauseMode, PiecesOnRemovable)) {
    // The pieces come one medium at a time, so only the user knows how many there are.
    if (askDiskCount) dialogRunner_.Exec(*frmDisk);
    const int32_t count = DiskCount > 0 ? DiskCount : 0;
    convert_.PieceCount = count;
    convert_.PieceSizes.assign(static_cast<size_t>(count) + 1, 0);
    for (int32_t i = 1; i <= count; ++i) AddPieceLine("?");
    return true;
  }
  SavedCursor = BeginBusy(Text(kTextCountingFiles));
  if (ListInterruptedRestore(base, form)) return true;
  const SeriesOnDisk series = CountSeriesOnDisk(form, base, AddedFileType, standIns);
  if (series.firstPieceMissing && !firstMayBeMissing) {
    if (!ReportJoinFileWithoutJournal(series.firstPiecePath))
      ReportMissingFile(series.firstPiecePath);
    return false;
  }
  convert_.PieceCount = series.PieceCount;
  convert_.PieceSizes = series.PieceSizes;
  convert_.BigFileBytes = series.BigFileBytes;
  convert_.CurrentPiecePath = PieceNameIn(form, base, AddedFileType, series.PieceCount + 1);
  for (int32_t i = 1; i <= series.PieceCount; ++i) {
    AddPieceLine(NumberText(series.PieceSizes[static_cast<size_t>(i)]));
  }
  return true;
}

void TMain::FindPlaceToSmallFilesClick() {
  FileDialogRequest request;
  request.title = Text(kTextChoosePlaceForPieces);
  request.filter = Text(kTextAddedAtEndFilter);
  request.startFolder = JoinPath;
  request.proposedName = FileNamePart(convert_.BigFilePath);
  if (const auto chosen = SaveFileDialog(request)) {
    if (*chosen != convert_.PieceBasePath) {
      SetStatus(1, Text(kTextNewPlaceSelected));
      convert_.PieceBasePath = *chosen;
    }
  }
  ShowPieceNames();
  JoinPath = platform::WorkingDirectory();
  CurrentSubkey = updReg_.KeyPath;
  updReg_.WriteTextValue(CurrentSubkey, "JoinPath", JoinPath);
}

void TMain::FindPlaceToBigFileClick() {
  FileDialogRequest request;
  request.title = Text(kTextChoosePlaceForBigFile);
  request.startFolder = SplitPath;
  request.proposedName = FileNamePart(TargetOfBase(shownForm_, convert_.PieceBasePath));
  if (const auto chosen = SaveFileDialog(request)) {
    if (*chosen != convert_.BigFilePath) {
      SetStatus(1, Text(kTextNewPlaceSelected));
      convert_.BigFilePath = *chosen;
    }
  }
  BigFileName->setText(Q(convert_.BigFilePath));
  SplitPath = platform::WorkingDirectory();
  CurrentSubkey = updReg_.KeyPath;
  updReg_.WriteTextValue(CurrentSubkey, "SplitPath", SplitPath);
}

void TMain::ChooseFiletypeClick() {
  dialogRunner_.Exec(*FrmFileType);
  CurrentSubkey = updReg_.KeyAddedFileType;
  updReg_.ReadTextValue(CurrentSubkey, "AddedFileType", AddedFileType, kDefaultEnding);
  ChooseFiletype->setChecked(AddedFileType != kDefaultEnding);
  // The file dialogs' filters name the ending.
  help_.FillTexts(AddedFileType);
  ApplyTexts();
  if (convert_.BigFileBytes > 0) ShowPieceNames();
}
