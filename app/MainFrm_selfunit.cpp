// The self-uniting file of the latest split command: the batch file, or the rejoin script
// when its name ends in ".sh".
#include <QDateTime>
#include <QLocale>
#include <algorithm>

#include "app/MainFrm.h"
#include "app/save_filter_choice.h"
#include "batch/rejoin_script_text.h"
#include "batch/self_unit_writer.h"
#include "engine/convert.h"
#include "naming/naming.h"
#include "texts/help.h"

namespace {

// The user's short date and long time, taken at one moment.
std::string DateTimeText() {
  const QDateTime now = QDateTime::currentDateTime();
  const QLocale locale;
  return (locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
          locale.toString(now.time(), QLocale::LongFormat))
      .toStdString();
}

// The save dialog's entries: the batch file first, then the rejoin script.
constexpr const char* kSelfUnitFilter = "*.bat|*.bat|*.sh|*.sh";
constexpr int kShellScriptFilter = 1;

}  // namespace

void TMain::CreateUnslivverFileClick() {
  SelfUnitFilePath = kDefaultSelfUnitFileName;
  FileDialogRequest request;
  request.title = Text(kTextCreateSelfUnitingFile);
  request.filter = kSelfUnitFilter;
  request.startFolder = JoinPath;
  request.proposedName = FileNamePart(SelfUnitFilePath);
  if (auto path = SaveFileDialog(request)) {
    // The shell entry chosen: the name says which file to write, so it gets the ending.
    if (ChosenSaveFilter() == kShellScriptFilter) *path = AsRejoinScriptName(*path);
    WriteSelfUnitFile(*path);
  } else {
    SetStatus(1, Text(kTextCouldNotCreateSelfUnitingFile));
  }
}

void TMain::SelfUnitBtnClick() {
  CreateUnslivverFileClick();
}

int TMain::ChosenSaveFilter() const {
  const auto* choice = dynamic_cast<const SaveFilterChoice*>(&prompts_);
  return choice != nullptr ? choice->LastSaveFilter() : 0;
}

std::vector<int64_t> TMain::PieceSizesOfSplit() const {
  const std::vector<int64_t>& sizes = convert_.PieceSizes;
  std::vector<int64_t> pieces;
  for (size_t k = 1; k < sizes.size() && k <= static_cast<size_t>(std::max(convert_.PieceCount, 0));
       ++k) {
    pieces.push_back(sizes[k]);
  }
  return pieces;
}

bool TMain::WriteSelfUnitFile(const std::string& path) {
  SelfUnitRequest request;
  request.series = ZipSeries(SelectedFiles, SelectedFileSizes, SplitBases, SplitCounts,
                             SplitPieceSizes, SplitRecoveryIndexes);
  // A file that fitted one piece has its piece renamed back or removed: a batch file would
  // copy a piece that is not there.
  const size_t series = request.series.size();
  for (size_t k = std::min(series, SplitLeftNoSeries.size()); k-- > 0;) {
    if (SplitLeftNoSeries[k]) request.series.erase(request.series.begin() + static_cast<long>(k));
  }
  if (series > 0 && request.series.empty()) {
    SetStatus(1, Text(kTextNoSelfUnitNeeded));
    return true;
  }
  request.ending = AddedFileType;
  request.removeSmallFiles = RemoveSmallFiles;
  request.removeSelfUnit = RemoveSelfUnit;
  request.dateTime = DateTimeText();

  const SelfUnitResult result = ::WriteSelfUnitFile(path, request);
  switch (result.outcome) {
    case SelfUnitOutcome::kCreated:
      EnableSelfUnitCommands(false);
      SetStatus(1, Text(kTextSelfUnitingFileCreated));
      break;
    case SelfUnitOutcome::kCannotCreate:
      SetStatus(1, Text(kTextCouldNotCreateSelfUnitingFile));
      break;
    case SelfUnitOutcome::kSizeMismatch:
      prompts_.MessageBox(Text(kTextCouldNotCreateSelfUnitingFile), Text(kTextAbnormalTermination),
                          Buttons::Ok, Icon::Exclamation);
      break;
    case SelfUnitOutcome::kNameRefused:
      // Such a name could make the file run what it holds; nothing was written.
      prompts_.MessageBox(Text(kTextNameNotWritable) + result.refusedName,
                          Text(kTextCouldNotCreateSelfUnitingFile), Buttons::Ok, Icon::Exclamation);
      SetStatus(1, Text(kTextCouldNotCreateSelfUnitingFile));
      break;
  }
  return result.outcome == SelfUnitOutcome::kCreated;
}
