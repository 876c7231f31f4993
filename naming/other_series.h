#pragma once
// Pieces that other tools wrote (7-Zip and file managers' .001, GNU split's aa, ab, ...):
// recognising a picked file as one of them, and telling multi-volume archives apart, whose
// volumes are no plain byte ranges and must never be joined end to end.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "naming/series_form.h"

// Whether a readable file lies at the path. Passed in, so the decisions need no disk.
using FileExists = std::function<bool(const std::string& path)>;

// A series found from one of its pieces.
struct RecognisedSeries {
  SeriesForm form;
  // What PieceNameIn takes: kNumbered the name without "." + number (or without the number
  // alone when form.dot is false); kLetters the prefix as written, with any trailing dot.
  std::string base;
  // The big file the pieces make: the base, without a trailing dot for kLetters.
  std::string target;
  // The number (from 1) of the piece that was picked.
  int64_t picked = 1;

  std::string FirstPiece() const;
};

// The series of another tool that the path is a piece of, or nothing.
// - Numbered: a dot and two or more digits end the name. The series counts from .000 when
//   that file exists, else from .001 (even when that is missing, so that a join can say so).
//   The width is the digits' number, or fewer when a number outgrew its padding (.1000 of a
//   series from .001). A series of two digits from .00 widens as "split -d" does (.9000 after
//   .89) unless .90 exists; a widened name (.9000) is read so when .00 and .89 are there.
// - Numbered without a dot ("split -d" after GNU's default prefix: x00, x01, ...): two or more
//   digits end the name and the series' first piece, from 00 or 01, exists.
// - Letters: GNU split's suffixes. Of the ways to read the name, the one whose first piece
//   exists is taken, trying the longest suffix first, and a widened name (xzaaa after xyz)
//   before a fixed width; the series widens unless prefix + "za" exists. One letter ("split
//   -a 1") only when prefix + "b" exists too; it never widens.
std::optional<RecognisedSeries> RecogniseOtherSeries(std::string_view path,
                                                     const FileExists& exists);

// A volume of a multi-volume archive: .z01 and up, a .zip with its .z01 beside it,
// .partN.rar, .r00 and up, a .rar with its .r00 beside it. Letters in any case.
bool IsArchiveVolume(std::string_view path, const FileExists& exists);

enum class PickedKind {
  kSlivver,  // the name holds Slivver's ending, or no other form fits: Slivver's rules apply
  kOther,    // a piece of another tool's series
  kArchive,  // a volume of a multi-volume archive: not joined
};
struct PickedPiece {
  PickedKind kind = PickedKind::kSlivver;
  RecognisedSeries series;  // kOther only
};
// What a piece picked for a join is. A name holding the ending is Slivver's, whatever else it
// looks like.
PickedPiece ClassifyPickedPiece(std::string_view path, std::string_view ending,
                                const FileExists& exists);

// A name given alone (on the command line, or dropped) is another tool's piece only when its
// series' first and second pieces exist; otherwise it is a file to split.
bool IsLonePieceOfOtherSeries(std::string_view path, std::string_view ending,
                              const FileExists& exists);

// The base that PieceNameIn takes, from the path of a series' first piece (for kSlivver: of
// any piece, as SeriesBase finds it).
std::string BaseOfFirstPiece(const SeriesForm& form, std::string_view firstPiece,
                             std::string_view ending);
// The big file a series of this base makes.
std::string TargetOfBase(const SeriesForm& form, std::string_view base);
// The names of the series with "*" for the running part, for the pieces' label.
std::string SeriesNamesPattern(const SeriesForm& form, std::string_view base,
                               std::string_view ending);

// Whether a bare name is one of a series' names in this form, from the series' bare base (as
// PieceNameIn takes it): what a checksum list may name as a piece of the series.
bool IsNameOfForm(const SeriesForm& form, std::string_view base, std::string_view name);

// A file picked for a join whose name fits no form: neither Slivver's ending nor another
// tool's series is in it (its kind came out kSlivver by default).
bool FitsNoSeriesForm(const SeriesForm& form, std::string_view path, std::string_view ending);
