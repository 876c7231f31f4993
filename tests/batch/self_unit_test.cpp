/*
 * Tests the batch file that joins pieces back into their big files. BuildSelfUnitText gives the
 * text and its counted byte size, and WriteSelfUnitFile writes it and reports whether it was
 * created, refused for a name, could not be created, or came out with a size on disk that differs
 * from the count. The cases cover the exact bytes of a known example, the order of copy and del
 * lines, code page 850 for Swedish texts and names, doubled percent signs and caret escapes in
 * unquoted echo lines, and a table of names that must be refused without writing anything. Fault
 * seams fake a file size or a failed write. ZipSeries, which turns four parallel lists into
 * series, is tested last.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "batch/cp850.h"
#include "batch/self_unit_text.h"
#include "batch/self_unit_writer.h"
#include "batch_fixture.h"
#include "platform/fault_seam.h"
#include "support/self_unit_example.h"
#include "support/temp_dir.h"
#include "texts/help.h"

namespace {

// The fixed date and time appear in the file's header, so the expected bytes never depend on the
// clock.
const std::string kDate = "2004-05-01 14:03:07";

class SelfUnit : public BatchTest {
 protected:
  // movie.avi, 3000000 bytes, split into three pieces beside it.
  SelfUnitRequest MovieRequest() const {
    SelfUnitRequest request;
    // Unlike the script's request, no piece sizes are given; the batch file needs only the piece
    // count.
    request.series = {{Path("movie.avi"), 3000000, Path("movie.avi"), 3}};
    request.ending = ".Slivved_";
    request.dateTime = kDate;
    return request;
  }
};

TEST_F(SelfUnit, MovieExampleByteForByte) {
  // The written file must equal the reference example byte for byte, and the count must equal its
  // length.
  const SelfUnitResult result = WriteSelfUnitFile(Path("SelfUnit.bat"), MovieRequest());
  EXPECT_EQ(result.outcome, SelfUnitOutcome::kCreated);
  const std::string expected = MovieSelfUnitExample(kDate);
  EXPECT_EQ(ReadWholeFile(Path("SelfUnit.bat")), expected);
  EXPECT_EQ(BuildSelfUnitText(MovieRequest(), "SelfUnit.bat").countedBytes,
            static_cast<int64_t>(expected.size()));
}

TEST_F(SelfUnit, TwoSeriesWithBothDeletionsAndASinglePiece) {
  SelfUnitRequest request = MovieRequest();
  request.series.push_back({"/data/My notes.txt", 12, "/parts/My notes.txt", 1});
  request.removeSmallFiles = true;
  request.removeSelfUnit = true;
  // Piece names are built from the ending in the request.
  request.ending = ".part_";  // the ending in force now, whatever made the pieces
  // With three pieces, pieces 1 and 2 are copied into the big file, and piece 3 is then appended
  // to it. Each del follows the copy that used its piece. A single piece takes a plain copy with
  // no +. Because removeSelfUnit is set, the file deletes itself at the end.
  const std::string expected =
      EnglishSelfUnitHeader(kDate) +
      CrLfLines({
          "copy/b \"movie.avi.part_1\" + \"movie.avi.part_2\" \"movie.avi\"",
          "del \"movie.avi.part_1\"",
          "del \"movie.avi.part_2\"",
          "copy/b \"movie.avi\" + \"movie.avi.part_3\" \"movie.avi\"",
          "del \"movie.avi.part_3\"",
          "",
          "if exist \"movie.avi\" echo The file(s) are restored!",
          "if not exist \"movie.avi\" echo Could not restore the big file!",
          "",
          "if exist \"movie.avi\" dir \"movie.avi\"",
          "if exist \"movie.avi\" echo Check the size above of movie.avi",
          "if exist \"movie.avi\" echo It should be 3000000 bytes.",
          "",
          "pause",
          "copy/b \"My notes.txt.part_1\" \"My notes.txt\"",
          "del \"My notes.txt.part_1\"",
          "",
          "if exist \"My notes.txt\" echo The file(s) are restored!",
          "if not exist \"My notes.txt\" echo Could not restore the big file!",
          "",
          "if exist \"My notes.txt\" dir \"My notes.txt\"",
          "if exist \"My notes.txt\" echo Check the size above of My notes.txt",
          "if exist \"My notes.txt\" echo It should be 12 bytes.",
          "",
          "pause",
          "",
          "echo Finished!",
          "del \"Join.bat\"",
      });
  EXPECT_EQ(WriteSelfUnitFile(Path("Join.bat"), request).outcome, SelfUnitOutcome::kCreated);
  EXPECT_EQ(ReadWholeFile(Path("Join.bat")), expected);
}

TEST_F(SelfUnit, TwoPiecesNeedNoAppendingLine) {
  SelfUnitRequest request = MovieRequest();
  // With two pieces, the first copy already joins everything, so no line appends to the big file.
  request.series[0].pieceCount = 2;
  const std::string bytes = BuildSelfUnitText(request, "SelfUnit.bat").bytes;
  EXPECT_NE(bytes.find("copy/b \"movie.avi.Slivved_1\" + \"movie.avi.Slivved_2\" \"movie.avi\""),
            std::string::npos);
  EXPECT_EQ(bytes.find("copy/b \"movie.avi\" +"), std::string::npos);
}

TEST_F(SelfUnit, SwedishTextsAreCodePage850) {
  CurrentLanguage = 1;
  SelfUnitRequest request = MovieRequest();
  request.series[0].bigFilePath = Path("smörgås.avi");
  request.series[0].pieceBasePath = Path("smörgås.avi");
  const SelfUnitText text = BuildSelfUnitText(request, "SelfUnit.bat");
  ASSERT_FALSE(text.refusedName);
  // Every letter is one byte after conversion, so the counted size is still the text's length.
  EXPECT_EQ(text.countedBytes, static_cast<int64_t>(text.bytes.size()));
  for (const std::string& part : {
           // The escaped bytes are the code page 850 forms of the Swedish letters, in both the
           // texts and the name.
           std::string("\r\necho Sj\x84lv\x86terskapande fil; ") + kDate + "\r\n",
           std::string("\r\necho Skapad av Slivver, version 3.6\r\n"),
           std::string("\r\necho \x8Fterskapar filen/erna...\r\n"),
           std::string("copy/b \"sm\x94rg\x86s.avi.Slivved_1\""),
           std::string(" echo Kolla storleken ovan p\x86 sm\x94rg\x86s.avi\r\n"),
           std::string(" echo Den ska vara p\x86 3000000 bytes.\r\n"),
           std::string("\r\necho Finished!\r\n"),
       }) {
    EXPECT_NE(text.bytes.find(part), std::string::npos) << part;
  }
  // No UTF-8 sequence is left over.
  EXPECT_EQ(text.bytes.find('\xC3'), std::string::npos);
}

// Guards against a text of the batch file that code page 850 cannot hold turning into '?'.
TEST_F(SelfUnit, EveryTextOfTheFileFitsCodePage850InBothLanguages) {
  for (const int language : {0, 1}) {
    CurrentLanguage = language;
    // A failure names both the language and the text number, so the text that does not fit can be
    // found.
    for (const int n : {45, 78, 79, 81, 92, 141, 142, 143, 149, 208, 209, 210, 211}) {
      EXPECT_TRUE(FitsCp850(Text(n))) << "language " << language << ", text " << n;
    }
  }
}

TEST_F(SelfUnit, PercentIsDoubledInEveryName) {
  // Guards against '%' in a name being expanded by the command processor.
  SelfUnitRequest request = MovieRequest();
  // Every '%' is doubled, whether it comes from the big file, the ending or the batch file's own
  // name. Because removeSelfUnit is off, the batch file's name appears only in a REM line.
  request.series = {{Path("100% sure.avi"), 5, Path("100% sure.avi"), 1}};
  request.ending = ".p%_";
  const std::string bytes = BuildSelfUnitText(request, "Join 50%.bat").bytes;
  for (const char* part : {
           "copy/b \"100%% sure.avi.p%%_1\" \"100%% sure.avi\"\r\n",
           "if exist \"100%% sure.avi\" dir \"100%% sure.avi\"\r\n",
           " echo Check the size above of 100%% sure.avi\r\n",
           "REM del \"Join 50%%.bat\"\r\n",
       }) {
    EXPECT_NE(bytes.find(part), std::string::npos) << part;
  }
}

TEST_F(SelfUnit, UnquotedEchoEscapesCommandCharacters) {
  // Guards against & and ^ in a name (Windows allows both) running commands in the echo line.
  SelfUnitRequest request = MovieRequest();
  request.series = {{Path("R&B ^live^.mp3"), 5, Path("R&B ^live^.mp3"), 1}};
  const std::string bytes = BuildSelfUnitText(request, "SelfUnit.bat").bytes;
  // Outside quotes, & becomes ^& and ^ becomes ^^. Inside the quoted copy line, the name stays as
  // it is.
  EXPECT_NE(bytes.find("if exist \"R&B ^live^.mp3\" echo Check the size above of "
                       "R^&B ^^live^^.mp3\r\n"),
            std::string::npos);
  // Inside double quotes the characters stay as they are.
  EXPECT_NE(bytes.find("copy/b \"R&B ^live^.mp3.Slivved_1\" \"R&B ^live^.mp3\"\r\n"),
            std::string::npos);
  // The date and time of the user's format are echoed too.
  request.dateTime = "1|2 <3>";
  // The pipe and angle brackets in the date text get a caret each: "1|2 <3>" becomes "1^|2 ^<3^>".
  EXPECT_NE(BuildSelfUnitText(request, "SelfUnit.bat").bytes.find("; 1^|2 ^<3^>\r\n"),
            std::string::npos);
}

// big, base, ending and batch build the request and the batch file's name; refused is the leaf
// name that the writer must report.
struct RefusalCase {
  const char* name;
  const char* big;
  const char* base;
  const char* ending;
  const char* batch;
  const char* refused;
};

// Names the case in test listings instead of dumping the struct's bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.name;
}

// The reported name is the one that fails: the big file's leaf, the first piece's name (base +
// ending + "1") or the batch file's name. The device rows cover any case, an extension, a blank
// before the dot, the number 0, superscript digits and a piece name that becomes a device only
// with its number.
const RefusalCase kRefusals[] = {
    {"quote_in_big_file", "a\"b.avi", "a.avi", ".Slivved_", "SelfUnit.bat", "a\"b.avi"},
    {"tab_in_big_file", "a\tb.avi", "a.avi", ".Slivved_", "SelfUnit.bat", "a\tb.avi"},
    {"delete_character", "a\x7f.avi", "a.avi", ".Slivved_", "SelfUnit.bat", "a\x7f.avi"},
    {"line_end_in_piece_base", "a.avi", "a\nb.avi", ".Slivved_", "SelfUnit.bat",
     "a\nb.avi.Slivved_1"},
    {"quote_in_ending", "a.avi", "a.avi", ".S\"_", "SelfUnit.bat", "a.avi.S\"_1"},
    {"letter_outside_the_code_page", "łódź.avi", "łódź.avi", ".Slivved_", "SelfUnit.bat",
     "łódź.avi"},
    {"broken_utf8", "a\xff.avi", "a.avi", ".Slivved_", "SelfUnit.bat", "a\xff.avi"},
    {"batch_name_outside_the_code_page", "a.avi", "a.avi", ".Slivved_", "結合.bat", "結合.bat"},
    {"euro_sign_only_in_windows_1252", "€5.avi", "a.avi", ".Slivved_", "SelfUnit.bat", "€5.avi"},
    // Windows cannot hold these names. ? and * in a del line delete other series' pieces,
    // \..\ and C: reach other folders and drives.
    {"question_mark_in_big_file", "why?.bin", "a.avi", ".Slivved_", "SelfUnit.bat", "why?.bin"},
    {"star_in_piece_base", "a.avi", "a*.avi", ".Slivved_", "SelfUnit.bat", "a*.avi.Slivved_1"},
    {"backslash_parent_in_big_file", "..\\x.avi", "a.avi", ".Slivved_", "SelfUnit.bat",
     "..\\x.avi"},
    {"drive_in_big_file", "C:x.avi", "a.avi", ".Slivved_", "SelfUnit.bat", "C:x.avi"},
    {"less_than_in_ending", "a.avi", "a.avi", ".<_", "SelfUnit.bat", "a.avi.<_1"},
    {"greater_than_in_big_file", "a>b.avi", "a.avi", ".Slivved_", "SelfUnit.bat", "a>b.avi"},
    {"bar_in_batch_name", "a.avi", "a.avi", ".Slivved_", "x|y.bat", "x|y.bat"},
    {"trailing_dot", "name.", "a.avi", ".Slivved_", "SelfUnit.bat", "name."},
    {"trailing_blank", "name ", "a.avi", ".Slivved_", "SelfUnit.bat", "name "},
    {"trailing_dot_in_batch_name", "a.avi", "a.avi", ".Slivved_", "SelfUnit.bat.", "SelfUnit.bat."},
    {"device_with_extension", "aux.txt", "b.avi", ".Slivved_", "SelfUnit.bat", "aux.txt"},
    {"device_in_capitals", "NUL", "b.avi", ".Slivved_", "SelfUnit.bat", "NUL"},
    {"device_as_piece_base", "a.avi", "Com1.avi", ".Slivved_", "SelfUnit.bat",
     "Com1.avi.Slivved_1"},
    {"device_with_blank_before_extension", "lpt9 .log", "b.avi", ".Slivved_", "SelfUnit.bat",
     "lpt9 .log"},
    {"piece_is_a_device_with_empty_ending", "a.avi", "COM", "", "SelfUnit.bat", "COM1"},
    {"device_numbered_zero", "lpt0.bin", "b.avi", ".Slivved_", "SelfUnit.bat", "lpt0.bin"},
    {"com_zero_as_batch_name", "a.avi", "a.avi", ".Slivved_", "COM0.bat", "COM0.bat"},
    {"device_with_superscript_digit", "COM\xC2\xB9.txt", "b.avi", ".Slivved_", "SelfUnit.bat",
     "COM\xC2\xB9.txt"},
    {"lpt_with_superscript_three", "a.avi", "lpt\xC2\xB3", ".Slivved_", "SelfUnit.bat",
     "lpt\xC2\xB3.Slivved_1"},
    {"device_as_batch_name", "a.avi", "a.avi", ".Slivved_", "prn.bat", "prn.bat"},
    {"quote_in_batch_name", "a.avi", "a.avi", ".Slivved_", "x\"y.bat", "x\"y.bat"},
};

// Runs WritesNothing once for each row of kRefusals.
class SelfUnitRefusal : public SelfUnit, public testing::WithParamInterface<RefusalCase> {};

TEST_P(SelfUnitRefusal, WritesNothing) {
  // Guards against a name that breaks the batch file's quoting or code page being written.
  const RefusalCase& c = GetParam();
  SelfUnitRequest request = MovieRequest();
  // The folders in front show that only leaf names are checked and reported.
  request.series = {{std::string("/data/") + c.big, 10, std::string("/parts/") + c.base, 2}};
  request.ending = c.ending;
  const SelfUnitResult result = WriteSelfUnitFile(Path(c.batch), request);
  EXPECT_EQ(result.outcome, SelfUnitOutcome::kNameRefused);
  EXPECT_EQ(result.refusedName, c.refused);
  EXPECT_FALSE(std::filesystem::exists(Path(c.batch)));
}

// Each test takes its case's name field as its name, so it can be picked out in listings.
INSTANTIATE_TEST_SUITE_P(Cases, SelfUnitRefusal, testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// A refused request leaves an existing file of the same name with its old content.
TEST_F(SelfUnit, RefusalLeavesAnExistingFileAlone) {
  WriteFile("SelfUnit.bat", "keep me");
  SelfUnitRequest request = MovieRequest();
  request.series[0].bigFilePath = "/data/a\"b";
  EXPECT_EQ(WriteSelfUnitFile(Path("SelfUnit.bat"), request).outcome,
            SelfUnitOutcome::kNameRefused);
  EXPECT_EQ(ReadWholeFile(Path("SelfUnit.bat")), "keep me");
}

TEST_F(SelfUnit, WesternLettersAreSingleBytesOfCodePage850) {
  SelfUnitRequest request = MovieRequest();
  request.series[0].bigFilePath = "/data/Ærø ½ Ñu.avi";
  ASSERT_EQ(WriteSelfUnitFile(Path("SelfUnit.bat"), request).outcome, SelfUnitOutcome::kCreated);
  // Each of these letters is written as a single code page 850 byte in the unquoted echo line.
  EXPECT_NE(ReadWholeFile(Path("SelfUnit.bat")).find("of \x92r\x9B \xAB \xA5u.avi\r\n"),
            std::string::npos);
}

// Guards against refusing names Windows holds well.
TEST_F(SelfUnit, NamesWindowsHoldsAreWritten) {
  // Each name sits just beside a refused one: a device word with more letters, digits beyond the
  // one-digit range, a character that is not a superscript digit, inner dots, or characters that
  // double quotes or escapes can hold.
  for (const char* name :
       {"auxiliary.txt", "con-tract.avi", "COM10.bin", "LPT00.bin", "COM\xC2\xB4.bin", "a..b",
        ".hidden", "x.aux", "nul_not.bin", "R&B (live) [1] {2} ^ ~ @ # $.mp3", "100% sure;,=+.avi",
        "'quoted'.avi", "Räks.bin"}) {
    SelfUnitRequest request = MovieRequest();
    request.series[0].bigFilePath = std::string("/data/") + name;
    request.series[0].pieceBasePath = std::string("/data/") + name;
    EXPECT_FALSE(BuildSelfUnitText(request, "SelfUnit.bat").refusedName) << name;
  }
}

TEST_F(SelfUnit, ReplacesALongerFile) {
  // The 100000-byte file is longer than the new text, so a file size equal to the count shows the
  // old tail was cut off.
  WriteRandomFile("SelfUnit.bat", 100000);
  ASSERT_EQ(WriteSelfUnitFile(Path("SelfUnit.bat"), MovieRequest()).outcome,
            SelfUnitOutcome::kCreated);
  EXPECT_EQ(static_cast<int64_t>(std::filesystem::file_size(Path("SelfUnit.bat"))),
            BuildSelfUnitText(MovieRequest(), "SelfUnit.bat").countedBytes);
}

TEST_F(SelfUnit, SizeOnDiskDifferentFromTheCountIsReportedAndTheFileStays) {
  const std::string path = Path("SelfUnit.bat");
  const int64_t counted = BuildSelfUnitText(MovieRequest(), "SelfUnit.bat").countedBytes;
  // Only the batch file's path reports one byte less than the count; any other path gets nullopt
  // from the seam.
  platform::seam::OverrideFileSize([&](const std::string& p) -> std::optional<int64_t> {
    if (p == path) return counted - 1;
    return std::nullopt;
  });
  EXPECT_EQ(WriteSelfUnitFile(path, MovieRequest()).outcome, SelfUnitOutcome::kSizeMismatch);
  // After the seam is reset, the real size matches the count, so the mismatch outcome does not
  // remove the written file.
  platform::seam::Reset();
  EXPECT_EQ(static_cast<int64_t>(std::filesystem::file_size(path)), counted);
}

TEST_F(SelfUnit, FailedWriteShowsAsSizeMismatch) {
  // With the write failing, the outcome is still reported as a size mismatch, and the file is left
  // on disk.
  platform::seam::FailWriteAt(1);
  EXPECT_EQ(WriteSelfUnitFile(Path("SelfUnit.bat"), MovieRequest()).outcome,
            SelfUnitOutcome::kSizeMismatch);
  EXPECT_TRUE(std::filesystem::exists(Path("SelfUnit.bat")));
}

TEST_F(SelfUnit, PlaceThatCannotBeCreated) {
  // folder.bat is a directory, so writing a file under that name fails just as a missing parent
  // folder does.
  std::filesystem::create_directory(Path("folder.bat"));
  EXPECT_EQ(WriteSelfUnitFile(Path("missing/SelfUnit.bat"), MovieRequest()).outcome,
            SelfUnitOutcome::kCannotCreate);
  EXPECT_EQ(WriteSelfUnitFile(Path("folder.bat"), MovieRequest()).outcome,
            SelfUnitOutcome::kCannotCreate);
}

TEST_F(SelfUnit, NeverReplacesTheBigFileOrAPiece) {
  // Guards against the batch file being written over a file it is meant to restore.
  WriteFile("movie.avi", "the big file");
  WriteFile("movie.avi.Slivved_2", "piece two");
  // link.bat is an ordinary batch file name but resolves to the big file, so it must be refused as
  // well.
  std::filesystem::create_symlink(Path("movie.avi"), Path("link.bat"));
  for (const char* name : {"movie.avi", "movie.avi.Slivved_2", "link.bat"}) {
    EXPECT_EQ(WriteSelfUnitFile(Path(name), MovieRequest()).outcome, SelfUnitOutcome::kCannotCreate)
        << name;
  }
  EXPECT_EQ(ReadWholeFile(Path("movie.avi")), "the big file");
  EXPECT_EQ(ReadWholeFile(Path("movie.avi.Slivved_2")), "piece two");
}

TEST(SelfUnitSeriesLists, WalkToTheEndOfTheShortestList) {
  // Four parallel lists of big paths, sizes, piece bases and piece counts. Only two bases are
  // given, so the result stops after two series.
  const std::vector<SelfUnitSeries> series =
      ZipSeries({"/a", "/b", "/c"}, {1, 2, 3}, {"/p/a", "/p/b"}, {4, 5, 6});
  ASSERT_EQ(series.size(), 2u);
  EXPECT_EQ(series[1].bigFilePath, "/b");
  EXPECT_EQ(series[1].bigFileBytes, 2);
  EXPECT_EQ(series[1].pieceBasePath, "/p/b");
  EXPECT_EQ(series[1].pieceCount, 5);
  // An empty size list makes the shortest list empty, so no series results.
  EXPECT_TRUE(ZipSeries({"/a"}, {}, {"/p/a"}, {1}).empty());
}

// Guards against a block for a file whose plan was refused: its pieces were never written.
TEST(SelfUnitSeriesLists, LeaveOutAFileThatGotNoPieces) {
  // The middle file has a piece count of 0, so it is dropped and the series after it moves up.
  const std::vector<SelfUnitSeries> series =
      ZipSeries({"/a", "/huge", "/c"}, {1, 2, 3}, {"/p/a", "/p/huge", "/p/c"}, {4, 0, 6});
  ASSERT_EQ(series.size(), 2u);
  EXPECT_EQ(series[0].bigFilePath, "/a");
  EXPECT_EQ(series[1].bigFilePath, "/c");
}

}  // namespace
