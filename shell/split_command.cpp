// slivver split: a big file, or standard input, into Slivver's series of pieces.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "batch/self_unit_writer.h"
#include "common/numbers.h"
#include "engine/convert.h"
#include "engine/outcome.h"
#include "naming/naming.h"
#include "naming/series_form.h"
#include "planning/file_selection.h"
#include "planning/series_discovery.h"
#include "platform/files.h"
#include "platform/media.h"
#include "shell/commands.h"
#include "shell/interrupt.h"
#include "shell/piece_base.h"
#include "shell/piece_plans.h"
#include "shell/presets.h"
#include "shell/progress_display.h"
#include "shell/shell_output.h"
#include "shell/shell_series.h"
#include "shell/shell_settings.h"
#include "shell/split_options.h"
#include "shell/stream_split.h"
#include "shell/terminal_window.h"
#include "texts/filled_text.h"
#include "texts/help.h"

namespace {

// The subcommand named in usage errors and in the "Try ... --help" hint.
const char* const kCommand = "split";

// The sizes every piece is planned with, before the file's size is known.
std::optional<PieceSizeRule> RuleOf(const SplitOptions& options, const ShellSettings& settings,
                                    std::string& refused) {
  // Only ways that give sizes without knowing the file produce a rule; --number and --free-space
  // return nothing here and are planned elsewhere.
  switch (options.way) {
    case SizeWay::kBytes:
      return SizesInTurn({options.bytes});
    case SizeWay::kSizes:
      return SizesInTurn(options.sizes);
    case SizeWay::kPreset:
      // Given "--preset X", X is looked up among the stored base sizes; an unknown name fills
      // refused and gives no rule.
      if (auto bytes = FindPreset(options.preset, settings.baseSizes)) {
        return SizesInTurn({*bytes});
      }
      refused = FilledText(kTextShellBadValue, "--preset", options.preset);
      return std::nullopt;
    case SizeWay::kStoredRow: {
      // The stored selectedRow may lie beyond the table, e.g. row 5 of a 3-row table, and then row
      // 0 is taken.
      const size_t row =
          settings.selectedRow < settings.baseSizes.size() ? settings.selectedRow : 0;
      return SizesInTurn({settings.baseSizes[row].bytes});
    }
    case SizeWay::kNumber:
    case SizeWay::kFreeSpace:
      break;
  }
  return std::nullopt;
}

// The first piece of the series that is the file being split, under its own name or through a
// link; empty when none is. Without planned pieces (free space) every piece on disk counts.
std::string PieceThatIsFile(const std::string& base, const std::string& ending, int64_t planned,
                            const platform::FileId& file) {
  // Pieces are compared by device and inode, so a piece name that is a hard or symbolic link to
  // the file being split is caught too.
  const auto isFile = [&](int64_t j) {
    return platform::IdentityOf(PieceName(base, ending, j)) == file;
  };
  // With 3 planned pieces only names 1 to 3 are tried; pieces beyond them would not be written.
  if (planned > 0) {
    for (int64_t j = 1; j <= planned; ++j) {
      if (isFile(j)) return PieceName(base, ending, j);
    }
    return {};
  }
  // PieceOnDiskAbove is walked from 0 up, each call giving the next piece number on disk above the
  // last, until it gives 0.
  for (int64_t j = PieceOnDiskAbove(SeriesForm{}, base, ending, 0); j > 0;
       j = PieceOnDiskAbove(SeriesForm{}, base, ending, j)) {
    if (isFile(j)) return PieceName(base, ending, j);
  }
  return {};
}

// The first piece of the series that lies on disk already, or empty.
std::string FirstExistingPiece(const std::string& base, const std::string& ending,
                               int64_t planned) {
  // lstat, so a dangling link with a piece's name still counts as existing.
  for (int64_t j = 1; j <= planned; ++j) {
    std::string path = PieceName(base, ending, j);
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) return path;
  }
  // Past the planned pieces, the next one on disk is reported as well; for piped input planned is
  // 1, so piece 1 is tried first and then any higher piece.
  const int64_t above = PieceOnDiskAbove(SeriesForm{}, base, ending, planned);
  return above > 0 ? PieceName(base, ending, above) : std::string();
}

std::string DateTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  // If strftime cannot fill the buffer it returns 0, and the script gets an empty date instead of
  // undefined text.
  return std::strftime(text, sizeof text, "%x %X", &local) > 0 ? text : "";
}

// The rejoin file of --script; false when it could not be written.
bool WriteScript(const std::string& path, const Convert& convert, const std::string& ending) {
  SelfUnitRequest request;
  // The request is built from the Convert after a finished split, so PieceCount and PieceSizes are
  // the ones actually written, not the plan.
  SelfUnitSeries series{convert.BigFilePath, convert.BigFileBytes, convert.PieceBasePath,
                        convert.PieceCount};
  series.recoveryIndex = convert.WrittenRecoveryIndex(ending);
  // PieceSizes is indexed from 1; element 0 carries no piece and is skipped.
  for (int32_t j = 1; j <= convert.PieceCount; ++j) {
    series.pieceSizes.push_back(convert.PieceSizes[static_cast<size_t>(j)]);
  }
  request.series.push_back(series);
  request.ending = ending;
  request.dateTime = DateTimeText();
  // The script path is made absolute before writing, while errors below show it as the user gave
  // it.
  const SelfUnitResult result = WriteSelfUnitFile(AbsolutePath(path), request);
  if (result.outcome == SelfUnitOutcome::kCreated) return true;
  // kNameRefused names the path that could not be written into the script; any other outcome gets
  // the general could-not-create text.
  if (result.outcome == SelfUnitOutcome::kNameRefused) {
    PrintFileError(path, Text(kTextNameNotWritable) + result.refusedName);
  } else {
    PrintFileError(path, Text(kTextCouldNotCreateSelfUnitingFile));
  }
  return false;
}

// The sizes of a planned split, or the exit code of a refusal that has already been reported.
struct Plan {
  std::vector<int64_t> sizes;  // element 0 carries no piece; empty in free-space mode
  int exitCode = kExitDone;    // not kExitDone: refused, and said why
};

Plan MakePlan(const SplitOptions& options, const ShellSettings& settings, const std::string& path,
              int64_t total) {
  Plan plan;
  // Used when a planner returns nothing, i.e. the plan would need more pieces than it allows; the
  // user is told to choose a bigger base size.
  const auto tooMany = [&plan, &path] {
    PrintFileError(path, Text(kTextChooseBiggerBaseSize));
    plan.exitCode = kExitFailed;
    return plan;
  };
  std::optional<PieceSizeRule> rule;
  if (options.way == SizeWay::kNumber) {
    // Pieces of one byte have nothing to cut.
    if (!options.cutAfter || total < options.number) {
      const auto sizes = PlanByNumber(total, options.number);
      if (!sizes) return tooMany();
      plan.sizes = *sizes;
      return plan;
    }
    // Cut pieces are planned afresh from each cut on, at an equal share each.
    rule = SizesInTurn({total / options.number});
  } else {
    std::string refused;
    rule = RuleOf(options, settings, refused);
    if (!rule) {
      // A preset the stored table lacks is refused as usage; RunSplit refuses it earlier, so this
      // is reached only if the lookups disagree.
      plan.exitCode = UsageError(kCommand, refused);
      return plan;
    }
  }
  std::optional<std::vector<int64_t>> sizes;
  if (options.cutAfter) {
    // The cut planner reads the file through this callback; a failed seek or short read answers
    // false.
    platform::File file = platform::File::OpenRead(path);
    const ReadAt read = [&file](int64_t from, int64_t count, unsigned char* into) {
      return file.SeekFromStart(from) && file.Read(into, count) == count;
    };
    sizes = PlanWithCut(total, *rule, *options.cutAfter, read);
  } else {
    sizes = PlanBySizes(total, *rule);
  }
  if (!sizes) return tooMany();
  plan.sizes = *sizes;
  return plan;
}

// Splits a regular file on disk. It checks the file, plans the sizes unless free space decides
// them, refuses clashes with existing pieces, then runs Convert::Split and turns its result into
// messages and an exit code.
int SplitFile(const SplitOptions& options, const ShellSettings& settings, const std::string& ending,
              bool checksums, const std::string& base) {
  const std::string path = AbsolutePath(options.file);
  struct stat info {};
  // stat follows links, so a link to a regular file is split as that file.
  if (::stat(path.c_str(), &info) != 0) {
    PrintFileError(options.file, std::strerror(errno));
    return kExitFailed;
  }
  if (!S_ISREG(info.st_mode)) {
    // A directory is reported with EISDIR; any other non-regular file, such as a FIFO or device,
    // with EINVAL.
    PrintFileError(options.file, std::strerror(S_ISDIR(info.st_mode) ? EISDIR : EINVAL));
    return kExitFailed;
  }
  const int64_t total = Convert::FileSize(path);
  // A negative size means the file could not be measured and is reported as not readable.
  if (total < 0) {
    PrintFileError(options.file, std::strerror(EACCES));
    return kExitFailed;
  }

  Plan plan;
  const bool freeSpace = options.way == SizeWay::kFreeSpace;
  if (!freeSpace) {
    plan = MakePlan(options, settings, path, total);
    if (plan.exitCode != kExitDone) return plan.exitCode;
  }
  // Plan sizes {0, 400, 400, 200} give 3 pieces; free space leaves sizes empty and the count 0, so
  // the piece checks below look at whatever is on disk.
  const int64_t pieces = plan.sizes.empty() ? 0 : static_cast<int64_t>(plan.sizes.size()) - 1;
  // Refused before anything is written, with or without --force, as GNU split refuses it.
  if (const std::string clash = PieceThatIsFile(base, ending, pieces, {info.st_dev, info.st_ino});
      !clash.empty()) {
    PrintFileError(clash, Text(kTextShellWouldOverwriteFile));
    return kExitFailed;
  }
  // --force allows overwriting existing pieces but never the file being split, which was refused
  // above.
  if (!options.force) {
    const std::string existing = FirstExistingPiece(base, ending, pieces);
    if (!existing.empty()) {
      PrintFileError(existing, Text(kTextShellExists));
      return kExitFailed;
    }
  }
  // Pausing asks the user to change media or confirm: always with free space or --pause=always,
  // with --pause=removable only when the output lies on removable media.
  const bool asks = freeSpace || options.pauseMode == 0 ||
                    (options.pauseMode == 1 && platform::IsRemovable(base));
  // Without a terminal no question could be answered, so the run is refused before anything is
  // written.
  if (asks && !TerminalWindow::HasTerminal()) {
    PrintError(Text(kTextShellNoTerminal));
    return kExitFailed;
  }

  ProgressDisplay progress(ProgressWanted(options.quiet, options.progress));
  TerminalWindow window(progress);
  Convert convert;
  convert.SetWindow(&window);
  convert.BigFilePath = path;
  convert.BigFileBytes = total;
  convert.PieceBasePath = base;
  convert.PieceCount = static_cast<int32_t>(pieces);
  // Convert expects at least the unused element 0 even when free space plans no sizes.
  convert.PieceSizes = plan.sizes.empty() ? std::vector<int64_t>{0} : plan.sizes;
  // The progress window learns the total bytes and piece count before Split starts reporting.
  window.StartRun(total, pieces);
  const int32_t result = convert.Split({.ramPercent = settings.ramPercent,
                                        .filePercent = settings.filePercent,
                                        .ending = ending,
                                        .pauseMode = options.pauseMode,
                                        .freeSpace = freeSpace,
                                        .removeBig = options.remove,
                                        .cutOn = freeSpace && options.cutAfter.has_value(),
                                        .cutCode = options.cutAfter ? *options.cutAfter : -1,
                                        .writeChecksums = checksums,
                                        .recoveryPieces = options.recovery,
                                        .range = {0, total, false, false}});
  // A stop from the engine or a signal counts as interrupted, and the progress line is cleared so
  // the message stands on its own line.
  if (result == kStopped || InterruptSignal() != 0) {
    progress.Clear();
    PrintError(Text(kTextNotFinished));
    return InterruptExitCode();
  }
  // kSinglePiece is a success: the file fit in one piece and nothing needed splitting.
  if (result != kDone && result != kSinglePiece) {
    progress.Clear();
    const OutcomeReport report = DescribeOutcome(result, kTextFilesSplit, kTextCouldNotCreatePiece);
    const std::string detail = convert.LastFailureDetail();
    PrintError(detail.empty() ? report.text : detail);
    // The engine's detail is shown first and then the general outcome text, except for a size
    // mismatch, where the detail alone is enough.
    if (!detail.empty() && result != kSizeMismatch) PrintError(report.text);
    return kExitFailed;
  }
  int code = kExitDone;
  if (result == kSinglePiece) {
    progress.Finish(Text(kTextNoNeedToSplit));
  } else {
    progress.Finish(Text(kTextFilesSplit) + " " + Text(kTextNumberOfFiles) +
                    NumberText(convert.PieceCount) + RunFigures(total, progress.Elapsed()));
    // A piece numbered above the new last one belongs to an older, longer series; it is kept but
    // makes the run fail, since the series on disk is no longer what was just written.
    const int64_t stale = PieceOnDiskAbove(SeriesForm{}, base, ending, convert.PieceCount);
    if (stale > 0) {
      PrintError(FilledText(kTextStalePieceKept, PieceName(base, ending, stale)));
      code = kExitFailed;
    }
    if (!options.script.empty() && !WriteScript(options.script, convert, ending)) {
      code = kExitFailed;
    }
    // Recovery files asked for and not written: less than was asked is no success. A failed
    // write has been told by the engine already.
    if (!convert.RecoveryNote.empty()) PrintError(convert.RecoveryNote);
    if (!convert.RecoveryNote.empty() || convert.RecoveryNotWritten) code = kExitFailed;
  }
  // The pieces are sound, but the big file that was to go is still there.
  if (convert.BigFileKept) code = kExitFailed;
  return code;
}

}  // namespace

// Runs "split": options and settings are checked first, so every usage error is reported before
// any file is looked at; a file operand goes to SplitFile and "-" to SplitStandardInput.
int RunSplit(int argc, char** argv) {
  const SplitOptions options = ReadSplitOptions(argc, argv);
  if (!options.usageError.empty()) return UsageError(kCommand, options.usageError);
  if (options.help) return PrintOut(Text(kTextShellSplitHelp));
  if (options.version) return PrintOut(ShellVersionText());
  const ShellSettings settings = ReadShellSettings();
  // "--preset list" prints the presets instead of splitting; ReadSplitOptions lets it through
  // without operands.
  if (options.way == SizeWay::kPreset && options.preset == "list") {
    return PrintOut(PresetListText(settings.baseSizes));
  }
  // A bad value is bad usage, told before any file is looked at.
  if (options.way == SizeWay::kPreset && !FindPreset(options.preset, settings.baseSizes)) {
    return UsageError(kCommand, FilledText(kTextShellBadValue, "--preset", options.preset));
  }
  // An --ending option overrides the stored ending; an empty one is refused rather than taken as
  // the stored value.
  const std::string ending = options.ending.value_or(settings.ending);
  if (ending.empty() || HasForbiddenEndingCharacter(ending)) {
    return UsageError(kCommand, FilledText(kTextShellBadValue, "--ending", ending));
  }
  const bool checksums = options.checksums.value_or(settings.writeChecksums);
  const bool piped = options.file == "-";
  // Piped input has no file name to derive piece names from, so NAME must be given.
  if (piped && options.name.empty()) return UsageError(kCommand, Text(kTextShellNameRequired));
  const PieceBase named = PieceBaseOf(options.file, options.name, options.outputDir);
  switch (named.refusal) {
    case PieceBaseRefusal::kFolderWithOutputDir:
      return UsageError(kCommand, FilledText(kTextShellNameHasFolder, options.name));
    case PieceBaseRefusal::kNoNamePart:
      return UsageError(kCommand, FilledText(kTextShellBadValue, "NAME", options.name));
    case PieceBaseRefusal::kNone:
      break;
  }
  // The base is made absolute so piece names stay valid whatever folder later steps work from.
  const std::string base = AbsolutePath(named.path);
  if (!piped) return SplitFile(options, settings, ending, checksums, base);

  // Counting pieces, using free space and deleting the input all need a file of known size, so
  // each is refused with piped input.
  for (const auto& [given, option] : {std::pair{options.way == SizeWay::kNumber, "--number"},
                                      std::pair{options.way == SizeWay::kFreeSpace, "--free-space"},
                                      std::pair{options.remove, "--delete"}}) {
    if (given) return UsageError(kCommand, FilledText(kTextShellNotWithPipe, option));
  }
  std::string refused;
  const std::optional<PieceSizeRule> rule = RuleOf(options, settings, refused);
  if (!rule) return UsageError(kCommand, refused);
  if (!options.force) {
    // Only piece 1 is planned for piped input, since the count is unknown until the input ends;
    // higher pieces are still found through PieceOnDiskAbove.
    const std::string existing = FirstExistingPiece(base, ending, 1);
    if (!existing.empty()) {
      PrintFileError(existing, Text(kTextShellExists));
      return kExitFailed;
    }
  }
  ProgressDisplay progress(ProgressWanted(options.quiet, options.progress));
  return SplitStandardInput({.base = base,
                             .ending = ending,
                             .writeChecksums = checksums,
                             .cutAfter = options.cutAfter ? *options.cutAfter : -1,
                             .recoveryPieces = options.recovery,
                             .ramPercent = settings.ramPercent},
                            *rule, progress);
}
