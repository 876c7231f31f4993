/*
 * Tests reading checksum lists in four formats (.crc key files, .sfv, and coreutils SHA-256 and
 * MD5 lists) and the search for a list beside a series of pieces. A table of texts fixes, for each
 * format, the entries read or the first fault and its line. Other tests cover unreadable or
 * oversized files, very long lines, a name filter for folder-wide lists, lenient parsing, the
 * order of candidate places, and which list FindCheckList picks.
 */
#include "integrity/check_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "integrity/check_list_finder.h"
#include "integrity/text_file.h"
#include "support/temp_dir.h"

namespace {

// The SHA-256 and MD5 of "abc" in lower-case hex, the same values the digest tests' vectors give.
const std::string kSha = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
const std::string kMd5 = "900150983cd24fb0d6963f7d28e17f72";

// One table row: the format to read with, the list's text, the expected fault, the line it is
// reported at (0 when there is none or no single line is at fault) and the entries read.
struct ListCase {
  const char* name;
  CheckListFormat format;
  std::string text;
  CheckListError error;
  int64_t line;
  // name -> digest, or digest + "/" + size when a size is listed
  std::map<std::string, std::string> files;
};

// Turns a list into name-to-text pairs so a whole reading compares in one EXPECT_EQ; a negative
// size means none was listed, so digest cbf43926 with size 10000 gives "cbf43926/10000" and
// without a size just "cbf43926".
std::map<std::string, std::string> Flattened(const CheckList& list) {
  std::map<std::string, std::string> files;
  for (const auto& [name, entry] : list.files) {
    files[name] = entry.digest + (entry.size >= 0 ? "/" + std::to_string(entry.size) : "");
  }
  return files;
}

const ListCase kLists[] = {
    // A file manager's .crc: any order, a section line, CR LF, keys of no concern.
    {"crc_plain",
     CheckListFormat::kCrc,
     "filename=movie.avi\nsize=10000\ncrc32=CBF43926\n",
     CheckListError::kNone,
     0,
     {{"movie.avi", "cbf43926/10000"}}},
    {"crc_any_order_section_crlf",
     CheckListFormat::kCrc,
     "[File]\r\ncrc32=06B9DF6F\r\nversion=1\r\n\r\nfilename=a b.avi\r\nsize=7\r\n",
     CheckListError::kNone,
     0,
     {{"a b.avi", "06b9df6f/7"}}},
    {"crc_without_size",
     CheckListFormat::kCrc,
     "filename=x\ncrc32=6B9DF6F\n",
     CheckListError::kNone,
     0,
     {{"x", "06b9df6f"}}},
    {"crc_no_crc",
     CheckListFormat::kCrc,
     "filename=x\nsize=3\n",
     CheckListError::kMissingKey,
     0,
     {}},
    {"crc_bad_hex", CheckListFormat::kCrc, "filename=x\ncrc32=XYZ\n", CheckListError::kLine, 2, {}},
    {"crc_bad_size",
     CheckListFormat::kCrc,
     "filename=x\nsize=-4\ncrc32=0\n",
     CheckListError::kLine,
     2,
     {}},
    {"crc_twice",
     CheckListFormat::kCrc,
     "filename=x\ncrc32=1\ncrc32=2\n",
     CheckListError::kLine,
     3,
     {}},
    {"crc_not_a_crc_file", CheckListFormat::kCrc, "just some text\n", CheckListError::kLine, 1, {}},
    {"crc_empty", CheckListFormat::kCrc, "\n\n", CheckListError::kEmpty, 0, {}},
    // .sfv: the digest is the last field, the name may hold blanks.
    {"sfv_plain",
     CheckListFormat::kSfv,
     "; made by a tool\nmovie.avi.001 CBF43926\nmovie.avi.002 06b9df6f\n",
     CheckListError::kNone,
     0,
     {{"movie.avi.001", "cbf43926"}, {"movie.avi.002", "06b9df6f"}}},
    {"sfv_blanks_in_name_crlf",
     CheckListFormat::kSfv,
     "my movie.avi.aa  \t cbf43926 \r\n",
     CheckListError::kNone,
     0,
     {{"my movie.avi.aa", "cbf43926"}}},
    {"sfv_short_digest", CheckListFormat::kSfv, "a cbf4392\n", CheckListError::kLine, 1, {}},
    {"sfv_no_name", CheckListFormat::kSfv, ";\n  cbf43926\n", CheckListError::kLine, 2, {}},
    {"sfv_conflict",
     CheckListFormat::kSfv,
     "a cbf43926\nb 00000000\na 00000000\n",
     CheckListError::kConflict,
     3,
     {{"a", "cbf43926"}, {"b", "00000000"}}},
    {"sfv_only_comments", CheckListFormat::kSfv, "; nothing\n", CheckListError::kEmpty, 0, {}},
    // coreutils: binary mark, backslash form, "./", comments.
    {"sha256_list",
     CheckListFormat::kSha256,
     "# comment\n" + kSha + "  movie.avi\n" + kSha + " *./x.001\n\\" + kSha + "  a\\\\b\n",
     CheckListError::kNone,
     0,
     {{"movie.avi", kSha}, {"x.001", kSha}, {"a\\b", kSha}}},
    {"md5_list",
     CheckListFormat::kMd5,
     kMd5 + "  x.aa\r\n",
     CheckListError::kNone,
     0,
     {{"x.aa", kMd5}}},
    {"md5_given_a_sha256_line",
     CheckListFormat::kMd5,
     kSha + "  x\n",
     CheckListError::kLine,
     1,
     {}},
    {"sha256_one_blank", CheckListFormat::kSha256, kSha + " x\n", CheckListError::kLine, 1, {}},
    // "./" alone names no file: it was once read as an empty name.
    {"sha256_dot_slash_only",
     CheckListFormat::kSha256,
     kSha + "  x\n" + kSha + "  ./\n",
     CheckListError::kLine,
     2,
     {{"x", kSha}}},
    {"sfv_dot_slash_only", CheckListFormat::kSfv, "./ cbf43926\n", CheckListError::kLine, 1, {}},
    {"crc_dot_slash_only",
     CheckListFormat::kCrc,
     "filename=./\ncrc32=1\n",
     CheckListError::kLine,
     1,
     {}},
    {"sha256_empty", CheckListFormat::kSha256, "", CheckListError::kEmpty, 0, {}},
};

class CheckListTable : public TempDirTest, public testing::WithParamInterface<ListCase> {};

TEST_P(CheckListTable, ReadsTheFileOrNamesItsFault) {
  const ListCase& c = GetParam();
  const CheckListReading reading = ReadCheckListFile(WriteFile("list", c.text), c.format);
  EXPECT_EQ(reading.error, c.error);
  EXPECT_EQ(reading.line, c.line);
  EXPECT_EQ(Flattened(reading.list), c.files);
  // The list's kind follows the format even when reading fails, so a failed row still carries the
  // kind of its format.
  EXPECT_EQ(reading.list.kind, DigestKindOf(c.format));
}

INSTANTIATE_TEST_SUITE_P(Lists, CheckListTable, testing::ValuesIn(kLists),
                         [](const auto& info) { return std::string(info.param.name); });

class CheckListFiles : public TempDirTest {};

// A folder and a missing path are both kUnreadable, while a file one byte past
// kLargestChecksumList is kTooLarge; resize_file makes that file without writing its bytes.
TEST_F(CheckListFiles, AFolderOrAnOversizedFileIsNoList) {
  std::filesystem::create_directory(Path("folder"));
  EXPECT_EQ(ReadCheckListFile(Path("folder"), CheckListFormat::kSfv).error,
            CheckListError::kUnreadable);
  EXPECT_EQ(ReadCheckListFile(Path("missing"), CheckListFormat::kCrc).error,
            CheckListError::kUnreadable);
  const std::string huge = WriteFile("huge.sfv", "");
  std::filesystem::resize_file(huge, kLargestChecksumList + 1);
  EXPECT_EQ(ReadCheckListFile(huge, CheckListFormat::kSfv).error, CheckListError::kTooLarge);
}

// A 200000-byte name makes the reader join a line across slices, and the last line, with no line
// end, must still be read; the map key being longName shows the CR of the CR LF ending is not kept
// in the name.
TEST_F(CheckListFiles, LinesAreReadAcrossSlicesWhateverTheirLength) {
  // Lines far longer than a slice, and one without a line end at the end.
  const std::string longName(200000, 'n');
  const std::string path =
      WriteFile("SHA256SUMS", kSha + "  " + longName + "\r\n" + kSha + "  short");
  const CheckListReading reading = ReadCheckListFile(path, CheckListFormat::kSha256);
  ASSERT_EQ(reading.error, CheckListError::kNone);
  EXPECT_EQ(Flattened(reading.list),
            (std::map<std::string, std::string>{{longName, kSha}, {"short", kSha}}));
}

// A folder's list names many files: only the series' own are held, and a name of the series'
// form beyond them is noted.
TEST_F(CheckListFiles, AFilterHoldsOnlyTheSeriesNames) {
  std::string text;
  for (int n = 0; n < 5000; ++n) text += kSha + "  other" + std::to_string(n) + "\n";
  text += kSha + "  x.001\n" + kSha + "  x.9999\n";
  ListedNameFilter filter;
  filter.keep = [](const std::string& name) { return name == "x.001"; };
  filter.ofSeries = [](const std::string& name) { return name.starts_with("x."); };
  const CheckListReading reading =
      ReadCheckListFile(WriteFile("SHA256SUMS", text), CheckListFormat::kSha256, true, &filter);
  // Of 5002 listed names only x.001 passes keep; x.9999 passes only ofSeries and becomes
  // otherPiece, while named still counts every listed line.
  EXPECT_EQ(reading.error, CheckListError::kNone);
  EXPECT_EQ(Flattened(reading.list), (std::map<std::string, std::string>{{"x.001", kSha}}));
  EXPECT_EQ(reading.list.otherPiece, "x.9999");
  EXPECT_EQ(reading.list.named, 5002);
}

// The same text fails strictly at its first line, but with the third argument true the unknown
// line is skipped and x.001 is still read.
TEST_F(CheckListFiles, AFolderListSkipsLinesOfNoKnownForm) {
  const std::string text = "not a line\n" + kSha + "  x.001\n";
  EXPECT_EQ(ParseCoreutilsList(text, DigestKind::kSha256).error, CheckListError::kLine);
  const CheckListReading lenient = ParseCoreutilsList(text, DigestKind::kSha256, true);
  EXPECT_EQ(lenient.error, CheckListError::kNone);
  EXPECT_EQ(lenient.list.files.count("x.001"), 1u);
}

// For each target the four named lists come in the order .crc, .sfv, .sha256, .md5, then the
// folder-wide SHA256SUMS and MD5SUMS marked folderWide; places[1] is the first target's .sfv and
// places[9] the folder's MD5SUMS.
TEST(CheckListPlacesTest, NamedAfterTheTargetFirstThenTheFolderLists) {
  const auto places = CheckListPlaces("/d/", {"movie.avi", "film.avi"}, {"movie.avi.001"});
  std::vector<std::string> paths;
  for (const auto& place : places) paths.push_back(place.path + (place.folderWide ? " *" : ""));
  EXPECT_EQ(paths,
            (std::vector<std::string>{"/d/movie.avi.crc", "/d/movie.avi.sfv", "/d/movie.avi.sha256",
                                      "/d/movie.avi.md5", "/d/film.avi.crc", "/d/film.avi.sfv",
                                      "/d/film.avi.sha256", "/d/film.avi.md5", "/d/SHA256SUMS *",
                                      "/d/MD5SUMS *"}));
  EXPECT_EQ(places[1].format, CheckListFormat::kSfv);
  EXPECT_EQ(places[9].format, CheckListFormat::kMd5);
  // A piece that happens to carry a list's name stays a piece (a three-letter suffix "crc").
  const auto lettered = CheckListPlaces("", {"movie.avi"}, {"movie.avi.crb", "movie.avi.crc"});
  EXPECT_EQ(lettered.front().path, "movie.avi.sfv");
}

// A folder list is taken only when it names a piece of the series: SHA256SUMS naming other.iso is
// passed over, while MD5SUMS with a bad first line still applies through movie.avi.002 and reads
// with no fault.
TEST_F(CheckListFiles, AFolderListAppliesOnlyWhenItNamesTheSeries) {
  const std::vector<std::string> targets{"movie.avi"};
  const std::vector<std::string> pieces{"movie.avi.001", "movie.avi.002"};
  WriteFile("SHA256SUMS", kSha + "  other.iso\n");
  EXPECT_FALSE(FindCheckList(Dir(), targets, pieces).has_value());
  WriteFile("MD5SUMS", "garbage\n" + kMd5 + "  movie.avi.002\n");
  auto found = FindCheckList(Dir(), targets, pieces);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->place.path, Path("MD5SUMS"));
  EXPECT_EQ(found->reading.error, CheckListError::kNone);
  // One named after the target wins, and is taken even when it cannot be read.
  WriteFile("movie.avi.sfv", "broken\n");
  found = FindCheckList(Dir(), targets, pieces);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->place.path, Path("movie.avi.sfv"));
  // The broken .sfv is returned with its kLine fault rather than falling back to MD5SUMS.
  EXPECT_EQ(found->reading.error, CheckListError::kLine);
}

// A list that is a link to nowhere, or to itself, was once passed over as if absent, and the
// join went on unchecked.
TEST_F(CheckListFiles, ALinkThatCannotBeReadIsFoundWithItsFault) {
  const std::vector<std::string> targets{"movie.avi"};
  const std::vector<std::string> pieces{"movie.avi.001"};
  // A dangling link in a folder-list place is found and reported kUnreadable; a link to itself in
  // a named place is found the same way and outranks the folder list.
  std::filesystem::create_symlink(Path("gone"), Path("SHA256SUMS"));
  auto found = FindCheckList(Dir(), targets, pieces);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->place.path, Path("SHA256SUMS"));
  EXPECT_EQ(found->reading.error, CheckListError::kUnreadable);
  std::filesystem::create_symlink(Path("movie.avi.sfv"), Path("movie.avi.sfv"));
  found = FindCheckList(Dir(), targets, pieces);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->place.path, Path("movie.avi.sfv"));
  EXPECT_EQ(found->reading.error, CheckListError::kUnreadable);
}

}  // namespace
