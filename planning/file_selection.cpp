/*
 * Turns names, patterns and picked paths into selections. MatchingFiles expands one name or
 * wildcard inside its folder into absolute paths of readable files, and the other functions filter
 * or group what it finds. A split selection keeps paths and sizes in two parallel vectors. A join
 * selection keeps paths and series forms in step, with a default SeriesForm for each of Slivver's
 * own series. Both join functions return a selection holding only archiveVolume as soon as they
 * meet a volume of a multi-volume archive, dropping whatever they had gathered.
 */
#include "planning/file_selection.h"

#include <algorithm>

#include "naming/naming.h"
#include "naming/other_series.h"
#include "planning/series_discovery.h"
#include "platform/files.h"
#include "platform/listing.h"

std::string AbsolutePath(const std::string& path) {
  // Only a leading '/' counts as absolute; "a/b.bin" is joined under the working directory.
  if (!path.empty() && path.front() == '/') return path;
  return JoinFolderAndName(platform::WorkingDirectory(), path);
}

FileSelection MatchingFiles(const std::string& nameOrPattern) {
  FileSelection found;
  const std::string folder = platform::FolderOf(nameOrPattern);
  const std::string pattern = FileNamePart(nameOrPattern);
  // A name ending in '/' has no name part and selects nothing.
  if (pattern.empty()) return found;
  // With no folder part, the working directory is searched.
  const std::string absoluteFolder = folder.empty() ? AbsolutePath("") : AbsolutePath(folder);
  // A file may well be called "why?.bin": a name that is there is that file and nothing else,
  // or "why?.bin" would also select (and, with deletion on, delete) whyX.bin.
  const std::vector<std::string> names = platform::IsListedFile(absoluteFolder, pattern)
                                             ? std::vector<std::string>{pattern}
                                             : platform::ListMatching(absoluteFolder, pattern);
  for (const std::string& name : names) {
    std::string path = JoinFolderAndName(absoluteFolder, name);
    const int64_t size = platform::FileSize(path);
    // Files whose size cannot be read are skipped, which keeps the path and size vectors in step.
    if (size < 0) continue;
    found.SelectedFiles.push_back(std::move(path));
    found.SelectedFileSizes.push_back(size);
  }
  return found;
}

// Nothing is de-duplicated: a file matched by two names is selected twice.
FileSelection ExpandBigFileNames(const std::vector<std::string>& names) {
  FileSelection selection;
  for (const std::string& name : names) {
    FileSelection found = MatchingFiles(name);
    for (size_t i = 0; i < found.SelectedFiles.size(); ++i) {
      selection.SelectedFiles.push_back(std::move(found.SelectedFiles[i]));
      selection.SelectedFileSizes.push_back(found.SelectedFileSizes[i]);
    }
  }
  return selection;
}

std::vector<std::string> MatchingFirstPieces(const std::string& pattern,
                                             const std::string& ending) {
  std::vector<std::string> pieces;
  for (std::string& path : MatchingFiles(pattern).SelectedFiles) {
    // Any other readable file the pattern matches is dropped.
    if (EndsWithFirstPiece(path, ending)) pieces.push_back(std::move(path));
  }
  return pieces;
}

namespace {

// Adds another tool's series by its first piece, unless it is in already.
void AddOtherSeries(SeriesSelection& selection, const RecognisedSeries& series) {
  // Picking x.001 and x.002 of one series adds it once, by the first piece.
  const std::string first = series.FirstPiece();
  const auto& files = selection.SelectedFiles;
  if (std::find(files.begin(), files.end(), first) != files.end()) return;
  selection.SelectedFiles.push_back(first);
  selection.SelectedForms.push_back(series.form);
}

SeriesSelection ArchiveOnly(const std::string& path) {
  SeriesSelection refused;
  refused.archiveVolume = path;
  return refused;
}

}  // namespace

SeriesSelection PickedSeries(const std::vector<std::string>& paths, const std::string& ending) {
  SeriesSelection selection;
  for (const std::string& path : paths) {
    const PickedPiece picked = ClassifyPickedPieceOnDisk(path, ending);
    switch (picked.kind) {
      case PickedKind::kArchive:
        // This returns at once, so series taken from earlier paths are discarded too.
        return ArchiveOnly(path);
      case PickedKind::kOther:
        AddOtherSeries(selection, picked.series);
        break;
      case PickedKind::kSlivver:
        selection.SelectedFiles.push_back(path);
        // A default form, which is kSlivver, keeps SelectedForms in step with SelectedFiles.
        selection.SelectedForms.emplace_back();
        break;
    }
  }
  return selection;
}

SeriesSelection MatchingSeries(const std::string& pattern, const std::string& ending) {
  SeriesSelection selection;
  for (const std::string& path : MatchingFiles(pattern).SelectedFiles) {
    // Slivver's own first pieces are checked before any other reading of the name.
    if (EndsWithFirstPiece(path, ending)) {
      selection.SelectedFiles.push_back(path);
      selection.SelectedForms.emplace_back();
      continue;
    }
    // A later piece stands for its series when the first is gone into an interrupted restore.
    if (const std::string first = GoneFirstPieceOf(path, ending); !first.empty()) {
      const auto& files = selection.SelectedFiles;
      // Several later pieces of one interrupted series add its first piece only once.
      if (std::find(files.begin(), files.end(), first) == files.end()) {
        selection.SelectedFiles.push_back(first);
        selection.SelectedForms.emplace_back();
      }
      continue;
    }
    const PickedPiece picked = ClassifyPickedPieceOnDisk(path, ending);
    if (picked.kind == PickedKind::kArchive) return ArchiveOnly(path);
    // Unlike PickedSeries, another tool's series is taken only when its first piece is on disk.
    if (picked.kind == PickedKind::kOther && PieceOnDisk(picked.series.FirstPiece())) {
      AddOtherSeries(selection, picked.series);
    }
  }
  return selection;
}
