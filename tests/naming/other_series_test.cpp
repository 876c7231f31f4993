/*
 * Checks how piece series written by other splitting tools are recognised. From a picked name and
 * a callable that tells whether a path exists, RecogniseOtherSeries finds the naming form, the
 * base, the joined target and the picked piece's 1-based number, and PieceNameIn must rebuild the
 * picked name from these. A Folder of path strings answers the existence checks. Further tests
 * cover multi-volume archives, classifying a picked name against Slivver's own ending, which names
 * a form allows, and each form's base, target and wildcard pattern.
 */
#include "naming/other_series.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "naming/naming.h"

namespace {

// The names of a whole series in a form, pieces 1..count.
std::vector<std::string> SeriesNames(const SeriesForm& form, const std::string& base,
                                     int64_t count) {
  std::vector<std::string> names;
  for (int64_t n = 1; n <= count; ++n) names.push_back(PieceNameIn(form, base, "", n));
  return names;
}

// Exists returns a callable that looks paths up by exact string and holds a pointer to this
// Folder, so the Folder must outlive it.
class Folder {
 public:
  void Add(const std::vector<std::string>& names) { files_.insert(names.begin(), names.end()); }
  void Add(const std::string& name) { files_.insert(name); }
  FileExists Exists() const {
    return [this](const std::string& path) { return files_.contains(path); };
  }

 private:
  std::set<std::string> files_;
};

// kFromOne names piece 1 .001 and kFromZero names it .000. kGnu and kSplitD run on past their
// width the way GNU split widens, while kFixed2 and kFixed2D stop at their last name.
constexpr SeriesForm kFromOne{SeriesKind::kNumbered, 3, 1, false};
constexpr SeriesForm kFromZero{SeriesKind::kNumbered, 3, 0, false};
constexpr SeriesForm kGnu{SeriesKind::kLetters, 2, 1, true};
constexpr SeriesForm kFixed2{SeriesKind::kLetters, 2, 1, false};
constexpr SeriesForm kSplitD{SeriesKind::kNumbered, 2, 0, true};
constexpr SeriesForm kFixed2D{SeriesKind::kNumbered, 2, 0, false};
// kSplitDx's pieces carry no dot before the digits, as /d/x01 shows, where kSplitD's carry one, as
// /d/x.02.
constexpr SeriesForm kSplitDx{SeriesKind::kNumbered, 2, 0, true, false};
constexpr SeriesForm kOneLetter{SeriesKind::kLetters, 1, 1, false};
// "split -a 3": a short series gives no sign of whether it would widen.
constexpr SeriesForm kThree{SeriesKind::kLetters, 3, 1, true};

struct Written {
  SeriesForm form;
  const char* base;
  int64_t count;
};

// folder holds the series laid on disk before the picked name is recognised, and the expected
// fields are compared one by one.
struct RecogniseCase {
  const char* name;
  std::vector<Written> folder;  // the series lying in the folder
  const char* picked;
  // What is expected: the form, the base, the target, the picked number.
  SeriesForm form;
  const char* base;
  const char* target;
  int64_t number;
};

// The cases also show how much rests on the folder. An empty folder still lets /d/movie.avi.005 be
// read as kFromOne from its own three-digit padding, while lone letter or digit names need
// neighbours, as the next test shows.
TEST(OtherSeriesTest, RecognisesThePiecesOfOtherTools) {
  // Numbers are 1-based positions whatever the first number: with kFromZero, .011 is piece 12.
  // With kSplitD, .00 to .89 are pieces 1 to 90, .9000 to .9899 are 91 to 990, and .990000 starts
  // 991, so .990005 is 996. With kGnu, aa to yz are 650 pieces and zaaa is 651; zabx reads a, b, x
  // as 0, 1, 23 in base 26, so it is 651 + 26 + 23 = 700. With kFixed2, za is 25 × 26 + 0 + 1 =
  // 651.
  const RecogniseCase cases[] = {
      {"7-Zip from 001",
       {{kFromOne, "/d/movie.avi", 5}},
       "/d/movie.avi.001",
       kFromOne,
       "/d/movie.avi",
       "/d/movie.avi",
       1},
      {"a middle piece",
       {{kFromOne, "/d/movie.avi", 5}},
       "/d/movie.avi.004",
       kFromOne,
       "/d/movie.avi",
       "/d/movie.avi",
       4},
      {"split -d from 000",
       {{kFromZero, "/d/movie.avi", 12}},
       "/d/movie.avi.011",
       kFromZero,
       "/d/movie.avi",
       "/d/movie.avi",
       12},
      {"a number past its padding",
       {{kFromOne, "/d/b", 1000}},
       "/d/b.1000",
       kFromOne,
       "/d/b",
       "/d/b",
       1000},
      // "split -d": it would go on from .89 to .9000.
      {"two digits", {{kSplitD, "/d/x", 3}}, "/d/x.02", kSplitD, "/d/x", "/d/x", 3},
      {"split -d past .89",
       {{kSplitD, "/d/big", 200}},
       "/d/big.9000",
       kSplitD,
       "/d/big",
       "/d/big",
       91},
      {"split -d, the last before the widening",
       {{kSplitD, "/d/big", 200}},
       "/d/big.89",
       kSplitD,
       "/d/big",
       "/d/big",
       90},
      {"split -d, two stages on",
       {{kSplitD, "/d/big", 1000}},
       "/d/big.990005",
       kSplitD,
       "/d/big",
       "/d/big",
       996},
      // "split -d -a 2" or "--numeric-suffixes=0": .90 to .99, then no more.
      {"two digits of a fixed width",
       {{kFixed2D, "/d/big", 100}},
       "/d/big.95",
       kFixed2D,
       "/d/big",
       "/d/big",
       96},
      {"split -d with GNU's prefix x",
       {{kSplitDx, "/d/x", 3}},
       "/d/x01",
       kSplitDx,
       "/d/x",
       "/d/x",
       2},
      {"split -d with x, widened",
       {{kSplitDx, "/d/x", 95}},
       "/d/x9004",
       kSplitDx,
       "/d/x",
       "/d/x",
       95},
      {"split -d with a prefix without a dot",
       {{kSplitDx, "/d/big", 2}},
       "/d/big00",
       kSplitDx,
       "/d/big",
       "/d/big",
       1},
      {"split -a 1",
       {{kOneLetter, "/d/big.bin.", 3}},
       "/d/big.bin.a",
       kOneLetter,
       "/d/big.bin.",
       "/d/big.bin",
       1},
      {"split -a 1 to its end",
       {{kOneLetter, "/d/x", 26}},
       "/d/xz",
       kOneLetter,
       "/d/x",
       "/d/x",
       26},
      {"first piece gone: the join names .001",
       {},
       "/d/movie.avi.005",
       kFromOne,
       "/d/movie.avi",
       "/d/movie.avi",
       5},
      {"GNU's default x", {{kGnu, "/d/x", 3}}, "/d/xab", kGnu, "/d/x", "/d/x", 2},
      {"a prefix with a dot",
       {{kGnu, "/d/movie.avi.", 30}},
       "/d/movie.avi.bb",
       kGnu,
       "/d/movie.avi.",
       "/d/movie.avi",
       28},
      {"a prefix without a dot",
       {{kGnu, "/d/bigfile", 2}},
       "/d/bigfileaa",
       kGnu,
       "/d/bigfile",
       "/d/bigfile",
       1},
      {"widened past yz", {{kGnu, "/d/x", 700}}, "/d/xzaaa", kGnu, "/d/x", "/d/x", 651},
      {"widened, a letter prefix",
       {{kGnu, "/d/movie.avi.", 700}},
       "/d/movie.avi.zabx",
       kGnu,
       "/d/movie.avi.",
       "/d/movie.avi",
       651 + 26 + 23},
      {"widened, before the widening", {{kGnu, "/d/x", 700}}, "/d/xyz", kGnu, "/d/x", "/d/x", 650},
      {"a fixed width up to zz", {{kFixed2, "/d/x", 676}}, "/d/xza", kFixed2, "/d/x", "/d/x", 651},
      {"-a 3", {{kThree, "/d/x", 30}}, "/d/xabc", kThree, "/d/x", "/d/x", 29},
      {"-a 3 with a dot", {{kThree, "/d/m.", 3}}, "/d/m.aaa", kThree, "/d/m.", "/d/m", 1},
  };
  for (const RecogniseCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh folder that holds only its own series, so one case's files cannot
    // answer another's existence checks.
    Folder folder;
    for (const Written& w : c.folder) folder.Add(SeriesNames(w.form, w.base, w.count));
    const std::optional<RecognisedSeries> series = RecogniseOtherSeries(c.picked, folder.Exists());
    ASSERT_TRUE(series.has_value());
    EXPECT_EQ(series->form.kind, c.form.kind);
    EXPECT_EQ(series->form.width, c.form.width);
    EXPECT_EQ(series->form.firstNumber, c.form.firstNumber);
    EXPECT_EQ(series->form.widening, c.form.widening);
    EXPECT_EQ(series->form.dot, c.form.dot);
    EXPECT_EQ(series->base, c.base);
    // The target differs from the base only where a letter base ends in a dot, which is dropped:
    // "/d/big.bin." gives "/d/big.bin".
    EXPECT_EQ(series->target, c.target);
    EXPECT_EQ(series->picked, c.number);
    // The round trip proves that form, base and number together name exactly the picked file.
    EXPECT_EQ(PieceNameIn(series->form, series->base, "", series->picked), c.picked);
  }
}

TEST(OtherSeriesTest, NamesThatAreNoPiecesOfOtherTools) {
  Folder folder;
  // The folder holds siblings such as /d/xab and /d/notes.taa, so each name below fails on its own
  // shape or on a missing neighbour rather than on an empty folder.
  folder.Add({"/d/readme.txt", "/d/aa", "/d/.aa", "/d/xab", "/d/x.1", "/d/notes.taa",
              "/d/photo2023", "/d/lone.a", "/d/lone.c"});
  for (const char* name : {
           "/d/readme.txt",        // "xt" of readme.t: no readme.taa
           "/d/aa",                // letters but no prefix
           "/d/.aa",               // a prefix of a dot only names nothing
           "/d/xab",               // xaa is missing
           "/d/x.1",               // one digit is no zero-padded number
           "/d/.001",              // nothing before the number
           "/d/photo.2023010112",  // too many digits for a piece number
           "/d/photo2023",         // digits without a dot, and no photo00 or photo2000
           "/d/lone.a",            // one letter, and no lone.b beside it
           "/d/lone.c",
           "/d/",
       }) {
    EXPECT_FALSE(RecogniseOtherSeries(name, folder.Exists()).has_value()) << name;
  }
}

TEST(OtherSeriesTest, TellsMultiVolumeArchives) {
  Folder folder;
  // A .zip counts as a volume only when a .z01 lies beside it, and a .rar only with an .r00, with
  // case ignored as c.RAR and c.R00 show. Two-digit .zNN, .rNN and .partN.rar are volumes from the
  // name alone, but a one-digit .z1, a bare z01, a .part.rar without digits and the pieces of
  // other tools are not.
  folder.Add({"/d/a.zip", "/d/a.z01", "/d/b.zip", "/d/c.RAR", "/d/c.R00", "/d/e.rar"});
  struct Case {
    const char* name;
    bool archive;
  };
  const Case cases[] = {
      {"/d/a.z01", true},       {"/d/a.Z12", true},          {"/d/a.zip", true},
      {"/d/b.zip", false},      {"/d/s.part1.rar", true},    {"/d/s.part003.rar", true},
      {"/d/s.r00", true},       {"/d/c.RAR", true},          {"/d/e.rar", false},
      {"/d/x.part.rar", false}, {"/d/movie.avi.001", false}, {"/d/xaa", false},
      {"/d/a.z1", false},       {"/d/z01", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsArchiveVolume(c.name, folder.Exists()), c.archive) << c.name;
  }
}

TEST(OtherSeriesTest, SlivversEndingComesFirstAndALoneNameNeedsASecondPiece) {
  Folder folder;
  folder.Add({"/d/a.Slivved_.001", "/d/a.Slivved_.002", "/d/one.001", "/d/two.001", "/d/two.002",
              "/d/x.z01", "/d/x.z02"});
  struct Case {
    const char* name;
    PickedKind kind;
    bool lonePiece;
  };
  // Slivver's own ending is tried before other forms, so a.Slivved_.001 is kSlivver, and a name of
  // no known form such as readme.txt also falls to kSlivver. lonePiece holds only when a second
  // piece of the series is on disk: two.001 and two.002 qualify, while one.001 alone and three.002
  // without its .001 do not.
  const Case cases[] = {
      {"/d/a.Slivved_.001", PickedKind::kSlivver, false},
      {"/d/a.Slivved_1", PickedKind::kSlivver, false},
      {"/d/one.001", PickedKind::kOther, false},
      {"/d/two.001", PickedKind::kOther, true},
      {"/d/two.002", PickedKind::kOther, true},
      // Picked, a missing .001 is the join's to report; given alone, it is a file to split.
      {"/d/three.002", PickedKind::kOther, false},
      {"/d/x.z01", PickedKind::kArchive, false},
      {"/d/readme.txt", PickedKind::kSlivver, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClassifyPickedPiece(c.name, kDefaultEnding, folder.Exists()).kind, c.kind) << c.name;
    EXPECT_EQ(IsLonePieceOfOtherSeries(c.name, kDefaultEnding, folder.Exists()), c.lonePiece)
        << c.name;
  }
}

// What a checksum list may name as a piece of the series, beyond the pieces on disk.
TEST(OtherSeriesTest, NamesOfASeriesForm) {
  struct Case {
    SeriesForm form;
    const char* base;
    const char* name;
    bool ofForm;
  };
  // A name fits only widths the form can reach. kSplitD grows from 2 digits to 4, 6 and 8 with
  // leading 9s, so a 3-digit .900 fails. kFromOne's padding of 3 rejects .01 yet lets 1000 run
  // past it. kGnu's longer names must begin with z, and the default SeriesForm{} fits no name
  // here.
  const Case cases[] = {
      {kSplitD, "big", "big.00", true},
      {kSplitD, "big", "big.9000", true},
      {kSplitD, "big", "big.99900000", true},
      {kSplitD, "big", "big.900", false},
      {kSplitD, "big", "big.90a", false},
      {kSplitD, "big", "bigger.00", false},
      {kSplitDx, "x", "x9001", true},
      {kSplitDx, "x", "x.00", false},
      {kFromOne, "m", "m.1000", true},
      {kFromOne, "m", "m.01", false},
      {kGnu, "m.", "m.zaab", true},
      {kGnu, "m.", "m.abc", false},
      {kFixed2, "x", "xzz", true},
      {kOneLetter, "m.", "m.q", true},
      {kOneLetter, "m.", "m.sfv", false},
      {SeriesForm{}, "m", "m.Slivved_1", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsNameOfForm(c.form, c.base, c.name), c.ofForm) << c.name;
}

TEST(OtherSeriesTest, APickedFileOfNoFormIsToldFromAMissingOne) {
  // FitsNoSeriesForm holds only for the default form and a name without Slivver's ending; it fails
  // when the ending is present or a form was found.
  EXPECT_TRUE(FitsNoSeriesForm(SeriesForm{}, "/d/big.bin.a", kDefaultEnding));
  EXPECT_FALSE(FitsNoSeriesForm(SeriesForm{}, "/d/big.bin.Slivved_1", kDefaultEnding));
  EXPECT_FALSE(FitsNoSeriesForm(kOneLetter, "/d/big.bin.a", kDefaultEnding));
}

TEST(OtherSeriesTest, BaseTargetAndLabelOfEveryForm) {
  struct Case {
    SeriesForm form;
    const char* first;
    const char* base;
    const char* target;
    const char* pattern;
  };
  // Letter forms keep a trailing dot in the base, which the target drops. The pattern is the base
  // plus "*", with "." put in between for numbered forms that use a dot and with the ending put in
  // for SeriesForm{}.
  const Case cases[] = {
      {SeriesForm{}, "/d/m.avi.Slivved_3", "/d/m.avi", "/d/m.avi", "/d/m.avi.Slivved_*"},
      {kFromZero, "/d/m.avi.000", "/d/m.avi", "/d/m.avi", "/d/m.avi.*"},
      {kGnu, "/d/m.avi.aa", "/d/m.avi.", "/d/m.avi", "/d/m.avi.*"},
      {kThree, "/d/xaaa", "/d/x", "/d/x", "/d/x*"},
      {kSplitDx, "/d/x00", "/d/x", "/d/x", "/d/x*"},
      {kSplitD, "/d/m.00", "/d/m", "/d/m", "/d/m.*"},
      {kOneLetter, "/d/m.a", "/d/m.", "/d/m", "/d/m.*"},
  };
  for (const Case& c : cases) {
    const std::string base = BaseOfFirstPiece(c.form, c.first, kDefaultEnding);
    EXPECT_EQ(base, c.base) << c.first;
    EXPECT_EQ(TargetOfBase(c.form, base), c.target) << c.first;
    EXPECT_EQ(SeriesNamesPattern(c.form, base, kDefaultEnding), c.pattern) << c.first;
  }
}

}  // namespace
