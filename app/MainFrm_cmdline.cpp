#include <QComboBox>
#include <algorithm>

#include "app/MainFrm.h"
#include "common/globals.h"
#include "engine/convert.h"
#include "naming/manifest_name.h"
#include "naming/naming.h"
#include "planning/command_line.h"
#include "planning/file_selection.h"
#include "platform/files.h"
#include "texts/help.h"

// Runs after the window and all seven dialogs exist, so every question that the selection or
// the split may ask can be asked.
TMain::NamedFiles TMain::SelectNamedFiles(const CommandAction& action, bool& bigFileFirst) {
  const bool first = SelectedFiles.empty();
  if (action.kind == CommandKind::kBigFile) {
    const FileSelection found = MatchingFiles(action.value);
    if (found.SelectedFiles.empty()) return NamedFiles::kNothing;
    SelectedFiles.insert(SelectedFiles.end(), found.SelectedFiles.begin(),
                         found.SelectedFiles.end());
    SelectedFileSizes.insert(SelectedFileSizes.end(), found.SelectedFileSizes.begin(),
                             found.SelectedFileSizes.end());
    // Kept in step with SelectedFiles, so a series added after them keeps its own form.
    SelectedForms.resize(SelectedFiles.size());
    // Later names only add to the list: what the first entry set up stays set up.
    if (first) {
      bigFileFirst = true;
      PrepareFirstSelectedFile();
    }
    return NamedFiles::kSelected;
  }
  // A series' checksum list names the series as well as its first piece does.
  const std::string pattern = IsManifestName(action.value, AddedFileType)
                                  ? FirstPieceOfManifest(action.value, AddedFileType)
                                  : action.value;
  SeriesSelection series;
  // The journal of an interrupted restore names its series, restored where it was begun.
  const JournalChoice journal =
      IsJournalName(action.value) ? SelectJournal(action.value, series) : JournalChoice::kNone;
  if (journal == JournalChoice::kRefused) return NamedFiles::kRefusedJournal;
  if (journal == JournalChoice::kNone) series = MatchingSeries(pattern, AddedFileType);
  // A checksum list named outright stands for its series even when the first piece is gone.
  if (series.SelectedFiles.empty() && pattern != action.value &&
      platform::StampOf(action.value).has_value()) {
    series.SelectedFiles.push_back(pattern.front() == '/'
                                       ? pattern
                                       : JoinFolderAndName(platform::WorkingDirectory(), pattern));
    series.SelectedForms.emplace_back();
  }
  if (!series.archiveVolume.empty()) {
    RefuseArchiveVolume(series.archiveVolume);
    return NamedFiles::kArchive;
  }
  if (series.SelectedFiles.empty()) return NamedFiles::kNothing;
  SelectedForms.resize(SelectedFiles.size());
  for (size_t i = 0; i < series.SelectedFiles.size(); ++i) {
    SelectedFiles.push_back(series.SelectedFiles[i]);
    SelectedForms.push_back(series.SelectedForms[i]);
    // Kept parallel to SelectedFiles, so a split over a mixed selection never reads past the
    // sizes.
    SelectedFileSizes.push_back(platform::FileSize(series.SelectedFiles[i]));
  }
  // Taking a big file set up before for a piece would lose where its pieces go.
  if (first) DiscoverSeries();
  return NamedFiles::kSelected;
}

bool TMain::SeriesSelectedForCommandLine() {
  // Only first pieces name a series: a big file selected instead has none to join or check.
  bool allFirstPieces = true;
  for (size_t i = 0; i < SelectedFiles.size(); ++i) {
    // Another tool's series is selected by its first piece, whatever its name.
    const bool otherSeries = SelectedForm(i).kind != SeriesKind::kSlivver;
    if (!otherSeries && !EndsWithFirstPiece(SelectedFiles[i], AddedFileType)) {
      allFirstPieces = false;
    }
  }
  if (!SelectedFiles.empty() && allFirstPieces) return true;
  prompts_.MessageBox(Text(kTextNoSeriesSelected), Text(kTextAbnormalTermination), Buttons::Ok,
                      Icon::Stop);
  RunResult = 1;
  return false;
}

// The folder named on the command line serves this run only: the one the window would use
// comes back afterwards, and only the user's own choice is ever stored.
void TMain::RunJoinFromCommandLine(const std::string& joinFolder) {
  if (!SeriesSelectedForCommandLine()) return;
  const std::string windowFolder = SplitPath;
  if (!joinFolder.empty()) SplitPath = joinFolder;
  RebuildUnasked = true;
  DoJoinClick();
  RebuildUnasked = false;
  SplitPath = windowFolder;
}

void TMain::ProcessCommandLine(const std::vector<std::string>& parameters) {
  ParamTotal = parameters.empty() ? 0 : static_cast<int32_t>(parameters.size() - 1);
  if (ParamTotal == 0) return;

  const std::vector<CommandAction> actions = ReadCommandLine(parameters, AddedFileType);
  std::copy(::OptionKeywords.begin(), ::OptionKeywords.end(), OptionKeywords.begin());
  bool minimize = false;
  bool exit = false;
  bool selfUnitFile = false;
  std::string joinFolder;
  // The unattended runs, in the order their keywords first came.
  std::vector<CommandKind> runs;
  SelectedFiles.clear();
  SelectedFileSizes.clear();
  SelectedForms.clear();
  // Whether the first entry was set up as a big file, so a base size row chosen later can
  // plan it again; a discovered series keeps the sizes found on disk.
  bool bigFileFirst = false;

  // A named file that is not there ends the command line; the window stays for the user.
  const auto reportMissing = [this](const std::string& pattern) {
    ReportMissingFile(pattern);
    RunResult = 1;
  };

  for (const CommandAction& action : actions) {
    switch (action.kind) {
      case CommandKind::kBigFile:
      case CommandKind::kSmallFiles:
        // A pattern that selects nothing stops the run even when earlier options selected
        // files: splitting only some of what was named must not end as a success.
        switch (SelectNamedFiles(action, bigFileFirst)) {
          case NamedFiles::kSelected:
            break;
          case NamedFiles::kNothing:
            // A series' piece named outright that is there but of no known form.
            if (action.kind == CommandKind::kSmallFiles &&
                ReportNoSeriesForm(action.value, SeriesForm{})) {
              RunResult = 1;
              return;
            }
            if (action.kind == CommandKind::kSmallFiles &&
                ReportJoinFileWithoutJournal(action.value)) {
              RunResult = 1;
              return;
            }
            reportMissing(action.value);
            return;
          case NamedFiles::kArchive:
          case NamedFiles::kRefusedJournal:
            // Said already; nothing is joined, and a calling program learns of it.
            RunResult = 1;
            return;
        }
        break;
      case CommandKind::kBaseSize:
        if (action.number >= 1 && action.number <= BaseSizeCount) {
          // This run splits with the row asked for; the stored choice stays the user's.
          BaseSizeIndex = static_cast<int32_t>(action.number - 1);
          CBBaseSize->setCurrentIndex(BaseSizeIndex);
          if (bigFileFirst && !UseFreeSpace && convert_.BigFileBytes > 0) MakeSizePlan(0);
        }
        break;
      case CommandKind::kBadBaseSize:
        prompts_.MessageBox(Text(kTextNotAWholeNumber) + action.value,
                            Text(kTextAbnormalTermination), Buttons::Ok, Icon::Stop);
        RunResult = 1;
        return;
      case CommandKind::kSplit:
      case CommandKind::kJoin:
      case CommandKind::kVerify:
        if (std::find(runs.begin(), runs.end(), action.kind) == runs.end()) {
          runs.push_back(action.kind);
        }
        break;
      case CommandKind::kMinimize:
        minimize = true;
        break;
      case CommandKind::kExit:
        exit = true;
        break;
      case CommandKind::kSelfUnitFile:
        SelfUnitFilePath = action.value;
        selfUnitFile = true;
        break;
      case CommandKind::kJoinFolder:
        joinFolder = AbsolutePath(action.value);
        break;
      case CommandKind::kRecovery:
        // For this run only; the stored choice stays the user's.
        RecoveryPieces = static_cast<int32_t>(action.number);
        break;
      case CommandKind::kBadRecovery:
        prompts_.MessageBox(Text(kTextBadRecoveryOption) + action.value,
                            Text(kTextAbnormalTermination), Buttons::Ok, Icon::Stop);
        RunResult = 1;
        return;
      case CommandKind::kNoJoinFolder:
        prompts_.MessageBox(Text(kTextEmptyJoinFolder), Text(kTextAbnormalTermination), Buttons::Ok,
                            Icon::Stop);
        RunResult = 1;
        return;
    }
  }

  if (runs.empty()) return;
  if (minimize) {
    showMinimized();
  } else {
    show();
    repaint();
  }
  bool failed = false;
  for (const CommandKind run : runs) {
    if (run == CommandKind::kSplit) {
      DoSplitClick();
      // A calling program counts on the batch file it asked for.
      if (selfUnitFile && !WriteSelfUnitFile(SelfUnitFilePath)) RunResult = 1;
    } else if (run == CommandKind::kJoin) {
      RunJoinFromCommandLine(joinFolder);
    } else if (SeriesSelectedForCommandLine()) {
      VerifySmallFilesClick();
    }
    // Each run sets RunResult afresh; a later success must not hide an earlier failure.
    failed = failed || RunResult != 0;
  }
  if (failed) RunResult = 1;
  if (exit) ExitClick();
}
