#pragma once
// What the join and verify subcommands share: the series a named piece stands for, the
// options every subcommand has, and the summary of a run.
#include <cstdint>
#include <optional>
#include <string>

#include "naming/series_form.h"

struct NamedSeries {
  SeriesForm form;
  std::string base;        // as PieceNameIn takes it
  std::string firstPiece;  // the piece named, or the first piece of its list
};

// The series a piece, another tool's piece or a checksum list stands for, as the window's
// join dialog takes it. Prints why not and gives nothing when it is a volume of a
// multi-volume archive or fits no series.
std::optional<NamedSeries> SeriesOfNamedPiece(const std::string& named, const std::string& ending);

// Whether a checksum list applies to the series (a list that can not be read counts too).
bool SeriesHasList(const NamedSeries& series, const std::string& ending, const std::string& target,
                   int32_t piecesOnDisk);

// Whether to draw the progress line: never with --quiet, always with --progress, else when
// standard error is a terminal.
bool ProgressWanted(bool quiet, bool progress);

// "Slivver 3.6".
std::string ShellVersionText();

// The end of a summary: " · 1.2 GiB · 0:03 · 400.0 MiB/s".
std::string RunFigures(int64_t bytes, double seconds);

// The folder part of a path ("." when it has none).
std::string FolderOfPath(const std::string& path);
