// slivver join: restores a big file from its series, into a file or to standard output.
#include <getopt.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <string>

#include "engine/convert.h"
#include "engine/join_journal.h"
#include "engine/join_rebuild.h"
#include "engine/medium.h"
#include "engine/outcome.h"
#include "engine/recovery_repair.h"
#include "naming/naming.h"
#include "naming/other_series.h"
#include "planning/file_selection.h"
#include "planning/series_discovery.h"
#include "platform/files.h"
#include "platform/media.h"
#include "shell/commands.h"
#include "shell/interrupt.h"
#include "shell/join_rebuild_first.h"
#include "shell/progress_display.h"
#include "shell/shell_output.h"
#include "shell/shell_series.h"
#include "shell/shell_settings.h"
#include "shell/split_options.h"
#include "shell/stream_join.h"
#include "shell/terminal_window.h"
#include "texts/filled_text.h"
#include "texts/help.h"

namespace {

const char* const kCommand = "join";

enum LongOnly { kVerifyFirst = 256, kEnding, kPause, kDelete, kProgress };

const std::array<option, 11> kOptions{{
    {"output-dir", required_argument, nullptr, 'o'},
    {"force", no_argument, nullptr, 'f'},
    {"quiet", no_argument, nullptr, 'q'},
    {"verify-first", no_argument, nullptr, kVerifyFirst},
    {"ending", required_argument, nullptr, kEnding},
    {"pause", required_argument, nullptr, kPause},
    {"delete", no_argument, nullptr, kDelete},
    {"progress", no_argument, nullptr, kProgress},
    {"help", no_argument, nullptr, kHelpOption},
    {"version", no_argument, nullptr, kVersionOption},
    {nullptr, 0, nullptr, 0},
}};

struct JoinOptions {
  std::string piece;
  std::string output;  // empty: the restored name; "-": standard output
  std::string outputDir;
  std::optional<std::string> ending;
  int32_t pauseMode = 2;
  bool verifyFirst = false;
  bool remove = false;
  bool force = false;
  bool quiet = false;
  bool progress = false;
};

bool Exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// What the rebuild before the join leaves it.
struct AfterRebuild {
  const std::map<int64_t, std::string>& standIns;
  bool mayConsume = true;
};

int JoinIntoFile(const JoinOptions& options, const NamedSeries& series, const SeriesOnDisk& onDisk,
                 const std::string& target, const std::string& ending, const AfterRebuild& rebuild,
                 ProgressDisplay& progress) {
  const ShellSettings settings = ReadShellSettings();
  TerminalWindow window(progress);
  Convert convert;
  convert.SetWindow(&window);
  convert.BigFilePath = target;
  convert.PieceBasePath = series.base;
  convert.PieceCount = onDisk.PieceCount;
  convert.PieceSizes = onDisk.PieceSizes;
  convert.BigFileBytes = onDisk.BigFileBytes;
  window.StartRun(onDisk.BigFileBytes, onDisk.PieceCount);
  // An interrupted restore of this series goes on where it stopped, as an unattended run's does.
  const std::optional<InterruptedJoin> interrupted = FindInterruptedJoin(target);
  const bool resume =
      interrupted && JournalOfSeries(interrupted->journal, series.base, ending, series.form);
  const int32_t result = convert.Join({.ramPercent = settings.ramPercent,
                                       .filePercent = settings.filePercent,
                                       .ending = ending,
                                       .pauseMode = options.pauseMode,
                                       .removeSmall = options.remove,
                                       .range = {},
                                       .form = series.form,
                                       .resume = resume,
                                       .standIns = rebuild.standIns,
                                       .mayConsume = rebuild.mayConsume});
  const Convert::TakenIn& taken = convert.PiecesTakenIn;
  const std::string takenIn =
      TakenInText(taken.stillThere, taken.inFile, taken.count, convert.RestoreKept);
  const auto sayWhereKept = [&convert] {
    if (!convert.RestoreKept.empty()) PrintError(FilledText(kTextRestoreKept, convert.RestoreKept));
  };
  if (result == kStopped || InterruptSignal() != 0) {
    progress.Clear();
    PrintError(Text(kTextNotFinished));
    if (!takenIn.empty()) PrintError(takenIn);
    sayWhereKept();
    return InterruptExitCode();
  }
  if (result != kDone) {
    progress.Clear();
    const OutcomeReport report = DescribeOutcome(result, kTextFilesRestored, kTextCouldNotReadPiece,
                                                 FindingText(convert.LastCheckFinding()), takenIn);
    const std::string detail = convert.LastFailureDetail();
    if (!detail.empty()) PrintError(detail);
    PrintError(report.text);
    sayWhereKept();
    return kExitFailed;
  }
  progress.Finish(Text(convert.JoinVerified ? kTextRestoredVerified : kTextFilesRestored) + " " +
                  target + RunFigures(onDisk.BigFileBytes, progress.Elapsed()));
  return kExitDone;
}

}  // namespace

int RunJoin(int argc, char** argv) {
  optind = 0;
  opterr = 0;
  JoinOptions options;
  int c = 0;
  while ((c = getopt_long(argc, argv, ":o:fq", kOptions.data(), nullptr)) != -1) {
    const std::string value = optarg != nullptr ? optarg : "";
    switch (c) {
      case 'o':
        options.outputDir = value;
        break;
      case 'f':
        options.force = true;
        break;
      case 'q':
        options.quiet = true;
        break;
      case kVerifyFirst:
        options.verifyFirst = true;
        break;
      case kEnding:
        options.ending = value;
        break;
      case kPause:
        if (auto mode = ParsePauseMode(value)) {
          options.pauseMode = *mode;
        } else {
          return UsageError(kCommand, FilledText(kTextShellBadValue, "--pause", value));
        }
        break;
      case kDelete:
        options.remove = true;
        break;
      case kProgress:
        options.progress = true;
        break;
      default:
        return EndOfOptions(c, kTextShellJoinHelp, kCommand, argv);
    }
  }
  const int operands = argc - optind;
  if (operands < 1) return UsageError(kCommand, Text(kTextShellMissingOperand));
  if (operands > 2) {
    return UsageError(kCommand, FilledText(kTextShellExtraOperand, argv[optind + 2]));
  }
  options.piece = argv[optind];
  if (operands == 2) options.output = argv[optind + 1];
  const bool toOutput = options.output == "-";
  if (toOutput && options.remove) {
    return UsageError(kCommand, FilledText(kTextShellNotWithPipe, "--delete"));
  }
  const std::string ending = options.ending.value_or(ReadShellSettings().ending);

  // An interrupted restore that took in piece 1 is named by its journal or a later piece.
  std::optional<InterruptedJoin> journaled;
  if (IsJournalName(options.piece)) {
    JournalLookup lookup = LookUpJournal(AbsolutePath(options.piece));
    // A journal names the series to restore only when the series lies beside it.
    if (lookup.standing == JournalStanding::kRefused ||
        (lookup.join && !lookup.join->seriesBeside)) {
      PrintFileError(options.piece, Text(kTextJournalRefused));
      return kExitFailed;
    }
    journaled = std::move(lookup.join);
  }
  std::optional<NamedSeries> series;
  if (journaled) {
    const JoinJournal& journal = journaled->journal;
    series = NamedSeries{journal.form, journal.base,
                         PieceNameIn(journal.form, journal.base, journal.ending, 1)};
  } else if (const std::string first = GoneFirstPieceOf(AbsolutePath(options.piece), ending);
             !first.empty()) {
    series = NamedSeries{SeriesForm{}, BaseOfFirstPiece(SeriesForm{}, first, ending), first};
  } else {
    series = SeriesOfNamedPiece(options.piece, ending);
  }
  if (!series) return kExitFailed;
  const std::string restored = FileNamePart(TargetOfBase(series->form, series->base));
  std::string target;
  if (options.output.empty()) {
    std::string folder =
        options.outputDir.empty() ? FolderOfPath(series->base) : AbsolutePath(options.outputDir);
    // The restore goes on where it was begun.
    if (journaled && options.outputDir.empty()) folder = FolderOfPath(journaled->journal.target);
    target = JoinFolderAndName(folder, restored);
  } else if (!toOutput) {
    target = options.outputDir.empty() || options.output.front() == '/'
                 ? AbsolutePath(options.output)
                 : AbsolutePath(JoinFolderAndName(options.outputDir, options.output));
    // A folder as OUTPUT takes the restored file, as cp and mv take a file into one.
    if (platform::IsDirectory(target)) target = JoinFolderAndName(target, restored);
  }

  // A journal beside the target that cannot be trusted stops the restore before anything
  // changes: it may be all that tells what the file beside it holds.
  if (const std::string journal = JournalOfTarget(target);
      !toOutput && LookUpJournal(journal).standing == JournalStanding::kRefused) {
    PrintFileError(journal, Text(kTextJournalRefused));
    return kExitFailed;
  }

  const bool pauses = PausesBeforePieces(options.pauseMode, platform::IsRemovable(series->base));
  // Bad pieces that the recovery files beside them can rebuild are rebuilt first; standard
  // output has no folder of its own to take pieces rebuilt off a disc.
  StandInFiles standIns;
  JoinRebuildResult rebuild;
  const int rebuilt = RebuildBeforeShellJoin(
      *series, ending, toOutput ? JoinFolderAndName(FolderOfPath(series->base), restored) : target,
      pauses, standIns, rebuild);
  if (rebuilt != kExitDone) return rebuilt;

  SeriesOnDisk onDisk = CountSeriesOnDisk(series->form, series->base, ending, standIns.Files());
  if (onDisk.firstPieceMissing && !toOutput) {
    // The pieces it took in are in its file, not on disk: the journal knows the series.
    const std::optional<InterruptedJoin> interrupted = FindInterruptedJoin(target);
    if (interrupted && JournalOfSeries(interrupted->journal, series->base, ending, series->form)) {
      onDisk.firstPieceMissing = false;
      onDisk.PieceCount = interrupted->journal.PieceCount();
      onDisk.PieceSizes = interrupted->journal.sizes;
      onDisk.BigFileBytes = 0;
      for (size_t i = 1; i < onDisk.PieceSizes.size(); ++i)
        onDisk.BigFileBytes += onDisk.PieceSizes[i];
    }
  }
  if (onDisk.firstPieceMissing) {
    // A consuming restore whose journal is lost holds its first pieces in its file.
    if (const auto kept = toOutput ? std::nullopt : JoinFileWithoutJournal(target)) {
      PrintError(FilledText(kTextJoinFileWithoutJournal, onDisk.firstPiecePath, *kept));
    } else {
      PrintFileError(onDisk.firstPiecePath, std::strerror(ENOENT));
    }
    return kExitFailed;
  }
  // A file restored up to a gap is not the big file; only a checksum list can say what is
  // missing, and the join then names it.
  const int64_t next = PieceOnDiskAbove(series->form, series->base, ending, onDisk.PieceCount + 1);
  if (next > 0 && !SeriesHasList(*series, ending, target, onDisk.PieceCount)) {
    PrintError(FilledText(kTextGapInSeries,
                          PieceNameIn(series->form, series->base, ending, onDisk.PieceCount + 1),
                          PieceNameIn(series->form, series->base, ending, next)));
    return kExitFailed;
  }
  if (!toOutput && !options.force && Exists(target)) {
    PrintFileError(target, Text(kTextShellExists));
    return kExitFailed;
  }
  if (pauses && !TerminalWindow::HasTerminal()) {
    PrintError(Text(kTextShellNoTerminal));
    return kExitFailed;
  }

  ProgressDisplay progress(ProgressWanted(options.quiet, options.progress));
  if (options.verifyFirst) {
    const int checked = CheckNamedSeries(*series, ending, progress, false);
    if (checked != kExitDone) return checked;
  }
  if (toOutput) {
    return JoinToStandardOutput(*series, onDisk, ending,
                                JoinFolderAndName(FolderOfPath(series->base), restored), progress);
  }
  return JoinIntoFile(options, *series, onDisk, target, ending,
                      {.standIns = standIns.Files(), .mayConsume = rebuild.MayConsume()}, progress);
}
