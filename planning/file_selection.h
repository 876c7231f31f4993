#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "naming/series_form.h"

// The chosen files: big files with their sizes for a split, first pieces for a join.
struct FileSelection {
  std::vector<std::string> SelectedFiles;
  std::vector<int64_t> SelectedFileSizes;  // one per entry of SelectedFiles (split only)
};

// A path as the working directory would read it: a relative path is put below the working
// directory, so the selection stays right after a file dialog changes it.
std::string AbsolutePath(const std::string& path);

// The readable plain files a name stands for: the name part may hold '*' and '?'; a plain
// name stands only for itself, and so does a name with '*' or '?' when a file of exactly that
// name is there. Folders and hidden files never match; the files come in the
// order the folder lists them, with their sizes, each as the name's folder + the matched name
// (made absolute).
FileSelection MatchingFiles(const std::string& nameOrPattern);

// Every name a split's file dialog returned, expanded in the dialog's order.
FileSelection ExpandBigFileNames(const std::vector<std::string>& names);

// The first pieces a pattern stands for: matching readable files whose path ends with
// ending + "1".
std::vector<std::string> MatchingFirstPieces(const std::string& pattern, const std::string& ending);

// The series chosen for a join: each by the piece its join starts from and the form of its
// names, in step.
struct SeriesSelection {
  std::vector<std::string> SelectedFiles;
  std::vector<SeriesForm> SelectedForms;
  // A chosen file that is a volume of a multi-volume archive, which no join may touch; the
  // selection is empty then.
  std::string archiveVolume;
};

// Pieces picked in the join dialog. A name of Slivver's series stays as it is; a piece of
// another tool's series stands for that series by its first piece, once however many of its
// pieces were picked.
SeriesSelection PickedSeries(const std::vector<std::string>& paths, const std::string& ending);

// The series a "/smallfiles=" pattern stands for: its readable files that are first pieces of
// Slivver's series, and the series of other tools whose pieces it matches and whose first piece
// is there.
SeriesSelection MatchingSeries(const std::string& pattern, const std::string& ending);
