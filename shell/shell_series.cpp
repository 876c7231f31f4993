/*
 * Helpers the join and verify subcommands share. SeriesOfNamedPiece turns a path from the command
 * line into a NamedSeries: a checksum list is first swapped for its first piece, then the series
 * selection is asked for a form. Failing that, another tool's series is sought through its lists,
 * and only then is an error printed. The other functions stand alone and share no state.
 */
#include "shell/shell_series.h"

#include <unistd.h>

#include <filesystem>

#include "common/globals.h"
#include "engine/other_tools_list.h"
#include "naming/manifest_name.h"
#include "naming/naming.h"
#include "naming/other_series.h"
#include "planning/file_selection.h"
#include "planning/lost_first_piece.h"
#include "planning/series_discovery.h"
#include "shell/progress_display.h"
#include "shell/shell_output.h"
#include "texts/help.h"

std::optional<NamedSeries> SeriesOfNamedPiece(const std::string& named, const std::string& ending) {
  std::string piece = AbsolutePath(named);
  // A list named in place of a piece is replaced by the first piece it describes, so the selection
  // below always works from a piece path.
  if (IsManifestName(piece, ending)) piece = FirstPieceOfManifest(piece, ending);
  const SeriesSelection selection = PickedSeries({piece}, ending);
  if (!selection.archiveVolume.empty()) {
    PrintFileError(selection.archiveVolume, Text(kTextArchiveVolume));
    return std::nullopt;
  }
  if (!selection.SelectedFiles.empty() &&
      !FitsNoSeriesForm(selection.SelectedForms.front(), selection.SelectedFiles.front(), ending)) {
    const SeriesForm& form = selection.SelectedForms.front();
    const std::string& first = selection.SelectedFiles.front();
    return NamedSeries{form, BaseOfFirstPiece(form, first, ending), first};
  }
  // Another tool's series whose first piece is gone, named by a later piece or its list.
  if (const auto other = OtherSeriesFromItsLists(piece)) {
    return NamedSeries{other->form, other->base, other->FirstPiece()};
  }
  // The text ends with the path it is about, as the window shows it.
  PrintError(Text(kTextFitsNoSeriesForm) + named);
  return std::nullopt;
}

bool SeriesHasList(const NamedSeries& series, const std::string& ending, const std::string& target,
                   int32_t piecesOnDisk) {
  // Other tools' lists are found by the series and the pieces on disk; one that exists but cannot
  // be used still answers true, so callers report it instead of acting as if there were none.
  if (series.form.kind != SeriesKind::kSlivver) {
    const OtherToolsList found = FindOtherToolsList(series.form, series.base, target, piecesOnDisk);
    return found.list.has_value() || !found.unusable.empty();
  }
  // symlink_status does not follow links, so a link at the list's path counts as present even if
  // it dangles; an error yields a status that does not exist, so the answer is false.
  std::error_code error;
  return std::filesystem::exists(
      std::filesystem::symlink_status(ManifestPath(series.base, ending), error));
}

bool ProgressWanted(bool quiet, bool progress) {
  if (quiet) return false;
  return progress || ::isatty(STDERR_FILENO) == 1;
}

std::string ShellVersionText() {
  return Text(kTextSlivver) + " " + ProgramVersion + "\n";
}

std::string RunFigures(int64_t bytes, double seconds) {
  const std::string between = " \u00B7 ";
  std::string text =
      between + ShellSizeText(static_cast<double>(bytes)) + between + ShellTimeText(seconds);
  // The rate is left out for a run of zero seconds, which would divide by zero.
  if (seconds > 0) text += between + ShellSizeText(static_cast<double>(bytes) / seconds) + "/s";
  return text;
}

std::string FolderOfPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // For "/file" the slash is at 0, and the root "/" is kept rather than an empty folder.
  return slash == 0 ? "/" : path.substr(0, slash);
}
