// The rejoin script's text and how the writer chooses and writes it.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "batch/planned_pieces.h"
#include "batch/rejoin_script_text.h"
#include "batch/self_unit_writer.h"
#include "batch_fixture.h"
#include "integrity/manifest.h"
#include "naming/manifest_name.h"
#include "platform/fault_seam.h"
#include "support/temp_dir.h"
#include "texts/help.h"

namespace fs = std::filesystem;

namespace {

// Supplies a one-series request with its piece sizes, and a way to cut the first restore call out
// of a script so that tests can compare it exactly.
class RejoinScript : public BatchTest {
 protected:
  // movie.avi, 3000000 bytes, three pieces of the plan beside the script.
  SelfUnitRequest MovieRequest() const {
    SelfUnitRequest request;
    // The three planned piece sizes add up to the big file's size: 1457664 + 1457664 + 84672 =
    // 3000000.
    request.series = {
        {Path("movie.avi"), 3000000, Path("movie.avi"), 3, {1457664, 1457664, 84672}}};
    // The ending goes between the piece base and the piece number, giving names such as
    // movie.avi.Slivved_1.
    request.ending = ".Slivved_";
    request.dateTime = "2004-05-01 14:03:07";
    return request;
  }

  // The restore call of the first series, from "restore 1" to its "|| failed=1".
  static std::string RestoreCall(const std::string& script) {
    // Searching for a preceding newline anchors the match to the start of a line. The end marker
    // is searched from there, so a later series cannot supply it. If either search fails, the
    // result is an empty string.
    const size_t from = script.find("\nrestore 1 ");
    const size_t to = script.find("|| failed=1\n", from);
    if (from == std::string::npos || to == std::string::npos) return {};
    // from + 1 drops the newline, and the length stops just before "|| failed=1", so the result
    // ends with the two-space indent of the last continued line.
    return script.substr(from + 1, to - from - 1);
  }
};

TEST_F(RejoinScript, IsAnLfShScriptWithTheCountedSizeAndModeRwxrxrx) {
  const std::string path = Path("SelfUnit.sh");
  ASSERT_EQ(WriteSelfUnitFile(path, MovieRequest()).outcome, SelfUnitOutcome::kCreated);
  const std::string script = ReadWholeFile(path);
  EXPECT_EQ(script.rfind("#!/bin/sh\n", 0), 0u);
  EXPECT_EQ(script.find('\r'), std::string::npos);
  EXPECT_EQ(script.back(), '\n');
  EXPECT_NE(script.find("\n# Run it in a terminal with: sh 'SelfUnit.sh'\n"), std::string::npos);
  // Building the text again from the same request, with the same three sizes and empty hashes,
  // must count exactly as many bytes as the file on disk holds.
  EXPECT_EQ(BuildRejoinScriptText(MovieRequest(), {{{1457664, ""}, {1457664, ""}, {84672, ""}}},
                                  "SelfUnit.sh")
                .countedBytes,
            static_cast<int64_t>(script.size()));
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // Masking with 07777 keeps the setuid, setgid and sticky bits, so only exactly rwxr-xr-x passes.
  EXPECT_EQ(info.st_mode & 07777, 0755u);
  // No echo anywhere: dash's would expand the backslashes of a name.
  EXPECT_EQ(script.find("echo"), std::string::npos);
  // Each piece is passed as three quoted words: name, size and hash. The hash is empty here.
  EXPECT_EQ(RestoreCall(script),
            "restore 1 'movie.avi' '3000000' \\\n"
            "  'movie.avi.Slivved_1' '1457664' '' \\\n"
            "  'movie.avi.Slivved_2' '1457664' '' \\\n"
            "  'movie.avi.Slivved_3' '84672' '' \\\n  ");
}

TEST_F(RejoinScript, EveryNameIsSingleQuotedWithItsQuotesWrittenApart) {
  SelfUnitRequest request = MovieRequest();
  // The name mixes every character the shell treats specially, and the piece base starts with a
  // dash; only the leaf names are expected in the script.
  request.series = {{"/data/it's $(x) `y` \"z\" \\ %.bin", 3, "/p/-it's", 1, {3}}};
  const SelfUnitText text = BuildRejoinScriptText(request, {{{3, ""}}}, "it's $(x).sh");
  ASSERT_FALSE(text.refusedName);
  // Inside single quotes, an apostrophe is written as '\'': the quote is closed, an escaped quote
  // follows, and the quote is reopened.
  EXPECT_NE(text.bytes.find("\n# Run it in a terminal with: sh 'it'\\''s $(x).sh'\n"),
            std::string::npos);
  EXPECT_EQ(RestoreCall(text.bytes),
            "restore 1 'it'\\''s $(x) `y` \"z\" \\ %.bin' '3' \\\n"
            "  '-it'\\''s.Slivved_1' '3' '' \\\n  ");
  // Traced: an outer opening quote, then '\'' for each of the two apostrophes, then the closing
  // quote.
  EXPECT_EQ(ShellQuoted("''"), "''\\'''\\'''");
  // An empty name still becomes one word, '' , rather than vanishing from the command line.
  EXPECT_EQ(ShellQuoted(""), "''");
}

TEST_F(RejoinScript, TheMessagesAreTheCurrentLanguagesQuotedTexts) {
  // Language 1 makes every message come from the Swedish texts.
  CurrentLanguage = 1;
  const std::string script = BuildRejoinScriptText(MovieRequest(), {}, "S.sh").bytes;
  EXPECT_NE(script.find("\n# Skapad av Slivver, version 3.6\n"), std::string::npos) << script;
  // The message is single-quoted and the variable double-quoted right after it, so only $big is
  // expanded.
  EXPECT_NE(script.find("say 'Återskapad: '\"$big\""), std::string::npos);
  EXPECT_NE(script.find("say 'Återskapar filen/erna...'\n"), std::string::npos);
  EXPECT_EQ(script.find("Restored"), std::string::npos);
}

// The one thing single quotes cannot hold safely is a line break: it would end the line of a
// comment or a continued call. A NUL cannot be in a file name at all.
TEST_F(RejoinScript, OnlyNamesWithALineBreakOrNulAreRefusedAndNothingIsWritten) {
  // big and base are full paths, script is the script's name, and refused is the leaf name the
  // builder is expected to report.
  struct Row {
    const char* what;
    std::string big;
    std::string base;
    std::string script;
    std::string refused;
  };
  // The explicit length of 8 keeps the NUL and the text after it; a plain literal would stop at
  // the NUL.
  const std::string nul("nul\0.bin", 8);
  // For a piece, the reported name is the base's leaf plus the ending and the number 1. For the
  // big file and the script, it is their own leaf name.
  const std::vector<Row> rows = {
      {"LF in the big file", "/d/a\nb.bin", "/p/ab.bin", "S.sh", "a\nb.bin"},
      {"CR in a piece", "/d/ab.bin", "/p/a\rb.bin", "S.sh", "a\rb.bin.Slivved_1"},
      {"NUL in the big file", "/d/" + nul, "/p/ab.bin", "S.sh", nul},
      {"LF in the script's name", "/d/ab.bin", "/p/ab.bin", "S\n.sh", "S\n.sh"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SelfUnitRequest request = MovieRequest();
    request.series = {{row.big, 3, row.base, 1, {3}}};
    const SelfUnitText text = BuildRejoinScriptText(request, {}, row.script);
    ASSERT_TRUE(text.refusedName);
    EXPECT_EQ(*text.refusedName, row.refused);
    EXPECT_TRUE(text.bytes.empty());
  }
  // The writer reports the same refusal and creates no file at all.
  SelfUnitRequest request = MovieRequest();
  request.series = {{"/d/a\nb.bin", 3, "/p/ab.bin", 1, {3}}};
  const SelfUnitResult result = WriteSelfUnitFile(Path("SelfUnit.sh"), request);
  EXPECT_EQ(result.outcome, SelfUnitOutcome::kNameRefused);
  EXPECT_EQ(result.refusedName, "a\nb.bin");
  EXPECT_FALSE(fs::exists(Path("SelfUnit.sh")));
  // The same names the batch file refuses are fine in the script.
  request.series = {{"/d/a\"&del x.avi", 3, "/p/aux.txt", 1, {3}}};
  EXPECT_FALSE(BuildRejoinScriptText(request, {}, "S.sh").refusedName);
}

TEST_F(RejoinScript, ANameEndingInDotShInAnyCaseGetsTheScript) {
  // None of these names ends in .sh, so each gets the CRLF batch file that starts with @echo off.
  for (const std::string name : {"SelfUnit.bat", "SelfUnit.sh.txt", "SelfUnit", "SelfUnitsh"}) {
    ASSERT_EQ(WriteSelfUnitFile(Path(name), MovieRequest()).outcome, SelfUnitOutcome::kCreated);
    EXPECT_EQ(ReadWholeFile(Path(name)).rfind("@echo off\r\n", 0), 0u) << name;
  }
  for (const std::string name : {"x.sh", "X.SH", "y.Sh"}) {
    ASSERT_EQ(WriteSelfUnitFile(Path(name), MovieRequest()).outcome, SelfUnitOutcome::kCreated);
    EXPECT_EQ(ReadWholeFile(Path(name)).rfind("#!/bin/sh\n", 0), 0u) << name;
    // For a name that already ends in .sh, in any case, AsRejoinScriptName returns it unchanged.
    EXPECT_EQ(AsRejoinScriptName(name), name);
  }
}

TEST_F(RejoinScript, APathThatIsAPieceOrTheBigFileIsRefusedUntouched) {
  SelfUnitRequest request = MovieRequest();
  // The piece base m.sh makes the first piece m.sh.Slivved_1, and the big file is movie.sh, so
  // both are .sh names the script writer could choose.
  request.series[0].pieceBasePath = Path("m.sh");
  request.series[0].bigFilePath = Path("movie.sh");
  WriteFile("m.sh.Slivved_1", "piece");
  WriteFile("movie.sh", "big");
  // link.sh ends in .sh but resolves to the piece, so the writer must also refuse it and leave the
  // piece as it was.
  fs::create_symlink(Path("m.sh.Slivved_1"), Path("link.sh"));
  for (const std::string name : {"movie.sh", "link.sh"}) {
    EXPECT_EQ(WriteSelfUnitFile(Path(name), request).outcome, SelfUnitOutcome::kCannotCreate);
  }
  EXPECT_EQ(ReadWholeFile(Path("m.sh.Slivved_1")), "piece");
  EXPECT_EQ(ReadWholeFile(Path("movie.sh")), "big");
}

TEST_F(RejoinScript, AShortWriteShowsInTheSizeCheck) {
  const std::string path = Path("SelfUnit.sh");
  // The seam reports a size of 3 for the script's own path only, far below the counted size, so
  // the writer's check after writing fails.
  platform::seam::OverrideFileSize([path](const std::string& asked) {
    return asked == path ? std::optional<int64_t>(3) : std::nullopt;
  });
  EXPECT_EQ(WriteSelfUnitFile(path, MovieRequest()).outcome, SelfUnitOutcome::kSizeMismatch);
}

TEST_F(RejoinScript, DeletingThePiecesFollowsTheOption) {
  // removeSmallFiles is off by default, and its value is written into the script as remove=0 or
  // remove=1.
  SelfUnitRequest request = MovieRequest();
  EXPECT_NE(BuildRejoinScriptText(request, {}, "S.sh").bytes.find("\nremove=0\n"),
            std::string::npos);
  request.removeSmallFiles = true;
  EXPECT_NE(BuildRejoinScriptText(request, {}, "S.sh").bytes.find("\nremove=1\n"),
            std::string::npos);
}

// Where the sizes and hashes come from: the checksum list when it fits the split, else the
// sizes the split left, else the files on disk.
class PlannedPiecesTest : public RejoinScript {
 protected:
  // Writes a checksum list for big.bin under the name base + ending + ".sha256". Piece k gets a
  // hash of 64 copies of the digit k. For {10, 4}, the total is 14 bytes and the hashes are all 1s
  // and all 2s.
  void WriteList(const std::vector<int64_t>& sizes) {
    Manifest manifest;
    manifest.bigFileName = "big.bin";
    manifest.sha256 = std::string(64, 'a');
    for (size_t k = 1; k <= sizes.size(); ++k) {
      manifest.bigFileBytes += sizes[k - 1];
      // '0' + k gives the digit character of k, which holds only for lists of up to nine pieces.
      manifest.pieces[static_cast<int64_t>(k)] = {sizes[k - 1], std::string(64, '0' + k),
                                                  "big.bin.Slivved_" + std::to_string(k)};
    }
    WriteFile("big.bin.Slivved_.sha256", ManifestText(manifest));
  }
  // A two-piece series of big.bin with the given kept sizes. Its base lies in the test folder,
  // where WriteList puts the checksum list.
  SelfUnitSeries Series(std::vector<int64_t> sizes) const {
    return {"/data/big.bin", 0, Path("big.bin"), 2, std::move(sizes)};
  }
};

TEST_F(PlannedPiecesTest, AFittingListGivesItsHashes) {
  WriteList({10, 4});
  // The list's sizes {10, 4} match the kept sizes, so each piece takes its hash from the list.
  const PlannedSeries pieces = PlannedPieces(Series({10, 4}), ".Slivved_");
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].size, 10);
  EXPECT_EQ(pieces[0].sha256, std::string(64, '1'));
  EXPECT_EQ(pieces[1].sha256, std::string(64, '2'));
}

TEST_F(PlannedPiecesTest, AListOfOtherPiecesOrAnotherEndingIsLeftAside) {
  WriteList({10, 5});
  // The list says {10, 5} but the split kept {10, 4}. The list is ignored as a whole, so every
  // hash is empty.
  for (const PlannedPiece& piece : PlannedPieces(Series({10, 4}), ".Slivved_")) {
    EXPECT_TRUE(piece.sha256.empty());
  }
  // Even with the list ignored, the size still comes from the kept sizes rather than from the
  // list.
  EXPECT_EQ(PlannedPieces(Series({10, 4}), ".Slivved_")[1].size, 4);
  // With the ending .part_, the list written under .Slivved_ is not the one looked for.
  EXPECT_TRUE(PlannedPieces(Series({10, 5}), ".part_")[0].sha256.empty());
  // A file under the right name that does not parse as a checksum list is ignored in the same way.
  WriteFile("big.bin.Slivved_.sha256", "not a checksum list\n");
  EXPECT_TRUE(PlannedPieces(Series({10, 5}), ".Slivved_")[0].sha256.empty());
}

TEST_F(PlannedPiecesTest, WithoutKeptSizesTheFilesOnDiskTell) {
  WriteFile("big.bin.Slivved_1", "12345");
  // With no kept sizes, each size is read from disk: piece 1 is the 5 bytes of "12345", and the
  // missing piece 2 gets -1.
  const PlannedSeries pieces = PlannedPieces(Series({}), ".Slivved_");
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].size, 5);
  EXPECT_EQ(pieces[1].size, -1);
  // A piece the plan does not cover gets a size no file has, so its series fails cleanly.
  SelfUnitRequest request = MovieRequest();
  request.series = {Series({})};
  // The -1 goes into the restore call unchanged as the second piece's quoted size.
  EXPECT_NE(RestoreCall(BuildRejoinScriptText(request, {pieces}, "S.sh").bytes)
                .find("'big.bin.Slivved_2' '-1' ''"),
            std::string::npos);
}

}  // namespace
