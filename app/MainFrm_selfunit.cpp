// The self-uniting batch file of the latest split command.
#include <QDateTime>
#include <QLocale>

#include "app/MainFrm.h"
#include "batch/self_unit_writer.h"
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

}  // namespace

void TMain::CreateUnslivverFileClick() {
  SelfUnitFilePath = kDefaultSelfUnitFileName;
  FileDialogRequest request;
  request.title = Text(kTextCreateSelfUnitingFile);
  request.filter = "*.bat|*.bat";
  request.startFolder = JoinPath;
  request.proposedName = FileNamePart(SelfUnitFilePath);
  if (const auto path = SaveFileDialog(request)) {
    WriteSelfUnitFile(*path);
  } else {
    SetStatus(1, Text(kTextCouldNotCreateSelfUnitingFile));
  }
}

void TMain::SelfUnitBtnClick() {
  CreateUnslivverFileClick();
}

bool TMain::WriteSelfUnitFile(const std::string& path) {
  SelfUnitRequest request;
  request.series = ZipSeries(SelectedFiles, SelectedFileSizes, SplitBases, SplitCounts);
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
      // Such a name could make the batch file run what it holds; nothing was written.
      prompts_.MessageBox(Text(kTextNameNotWritable) + result.refusedName,
                          Text(kTextCouldNotCreateSelfUnitingFile), Buttons::Ok, Icon::Exclamation);
      SetStatus(1, Text(kTextCouldNotCreateSelfUnitingFile));
      break;
  }
  return result.outcome == SelfUnitOutcome::kCreated;
}
