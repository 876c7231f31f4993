/*
 * Tests the piece manifest: a first comment line with the joined file's SHA-256, name and size,
 * one comment per piece with its number and size, then one GNU checksum line per piece. In-memory
 * builders feed an exact-text test, a round-trip table and a table of refusals with their lines.
 * On-disk tests write real pieces, have GNU sha256sum --check verify the list, and check that
 * writing never replaces the big file or a folder, that a killed writer leaves the old list or the
 * whole new one, and that huge or unreadable lists are refused.
 */
#include "integrity/manifest.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/series_limit.h"
#include "integrity/text_file.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "integrity/gnu_tools.h"
#include "integrity/sha256.h"
#include "naming/manifest_name.h"
#include "naming/naming.h"
#include "support/temp_dir.h"

namespace {

// Three distinct 64-digit values; Make gives piece n the one at (n - 1) mod 3, and kC is also
// every built manifest's whole-file digest.
const std::string kA(64, 'a');
const std::string kB(64, 'b');
const std::string kC = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

// Numbers pieces from 1 in the order of sizes, names them with PieceName from pieceBase and
// ending, and sums their sizes into bigFileBytes; sizes {5, 3} give pieces 1 and 2 of 5 and 3
// bytes, digests kA and kB, and a total of 8.
Manifest Make(const std::string& bigName, const std::string& pieceBase, const std::string& ending,
              const std::vector<int64_t>& sizes) {
  Manifest manifest;
  manifest.sha256 = kC;
  manifest.bigFileName = bigName;
  const std::string digests[] = {kA, kB, kC};
  for (size_t i = 0; i < sizes.size(); ++i) {
    const int64_t n = static_cast<int64_t>(i) + 1;
    manifest.pieces[n] = {sizes[i], digests[i % 3], PieceName(pieceBase, ending, n)};
    manifest.bigFileBytes += sizes[i];
  }
  return manifest;
}

// A series of one piece: the piece was renamed to the base path, so it has no ending.
Manifest Lone() {
  Manifest manifest;
  manifest.sha256 = kC;
  manifest.bigFileName = "x.bin";
  manifest.bigFileBytes = 7;
  manifest.pieces[1] = {7, kA, "x.bin"};
  return manifest;
}

// The count is asserted first so a short reading stops before the per-piece lookups, and each
// failure names its piece number.
void ExpectSame(const Manifest& read, const Manifest& written) {
  EXPECT_EQ(read.sha256, written.sha256);
  EXPECT_EQ(read.bigFileName, written.bigFileName);
  EXPECT_EQ(read.bigFileBytes, written.bigFileBytes);
  ASSERT_EQ(read.PieceCount(), written.PieceCount());
  for (const auto& [n, piece] : written.pieces) {
    ASSERT_EQ(read.pieces.count(n), 1u) << n;
    EXPECT_EQ(read.pieces.at(n).size, piece.size) << n;
    EXPECT_EQ(read.pieces.at(n).sha256, piece.sha256) << n;
    EXPECT_EQ(read.pieces.at(n).name, piece.name) << n;
  }
}

TEST(ManifestText, CommentsFirstThenGnuLines) {
  const Manifest manifest = Make("movie.avi", "movie.avi", ".Slivved_", {5, 3});
  // The whole-file line reads "# digest  name  size" and each piece comment "# piece n size"; with
  // sizes 5 and 3 the total 8 appears on the first line.
  EXPECT_EQ(ManifestText(manifest), "# " + kC +
                                        "  movie.avi  8\n"
                                        "# piece 1 5\n"
                                        "# piece 2 3\n" +
                                        kA + "  movie.avi.Slivved_1\n" + kB +
                                        "  movie.avi.Slivved_2\n");
  // An escaped name gets the escaped form on the comment line too: a backslash before the digest,
  // with the backslash doubled and the line feed written as backslash-n.
  const Manifest odd = Make("a\\b\nc", "p\\q", ".Slivved_", {1});
  EXPECT_EQ(ManifestText(odd), "# \\" + kC +
                                   "  a\\\\b\\nc  1\n"
                                   "# piece 1 1\n"
                                   "\\" +
                                   kA + "  p\\\\q.Slivved_1\n");
}

struct RoundTrip {
  const char* name;
  Manifest manifest;
  std::string ending;
};

const int64_t kMax = std::numeric_limits<int64_t>::max();
// Rows cover names the parser could confuse: twelve pieces so numbers 10 to 12 must be read as
// numbers, the ending repeated inside the big name, an ending with its own digit, pieces named
// apart from the big file, a lone piece with no ending, and a size of the largest int64_t.
const RoundTrip kRoundTrips[] = {
    {"plain", Make("movie.avi", "movie.avi", ".Slivved_", {1457664, 1457664, 12}), ".Slivved_"},
    {"twelve_pieces_in_number_order",
     Make("m", "m", ".Slivved_", {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 1}), ".Slivved_"},
    {"empty_big_file", Make("empty", "empty", ".Slivved_", {0}), ".Slivved_"},
    {"lone_piece_renamed_to_the_base", Lone(), ".Slivved_"},
    {"other_ending_with_a_digit", Make("f", "f", ".v2_", {4, 4}), ".v2_"},
    {"ending_twice_in_the_name", Make("a.Slivved_1", "a.Slivved_1", ".Slivved_", {1, 2}),
     ".Slivved_"},
    {"pieces_named_apart_from_the_big_file", Make("movie.avi", "backup", ".Slivved_", {2, 2}),
     ".Slivved_"},
    {"double_blanks_and_digits_in_the_big_name", Make("a  12  34", "a  12  34", ".Slivved_", {3}),
     ".Slivved_"},
    {"odd_names",
     Make(" it's \"x\" f\xC3\xA5gel\\\n\r ", "it's \"x\" f\xC3\xA5gel\\\n\r", ".Slivved_", {1, 1}),
     ".Slivved_"},
    {"largest_size", Make("huge", "huge", ".Slivved_", {kMax}), ".Slivved_"},
};

class ManifestRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(ManifestRoundTrip, ReadsBackWhatWasWritten) {
  const Manifest& manifest = GetParam().manifest;
  // The parser is given the row's own ending, which it needs to take piece numbers from the names.
  const ManifestReading reading = ParseManifest(ManifestText(manifest), GetParam().ending);
  ASSERT_EQ(reading.error, ManifestError::kNone) << "line " << reading.line;
  ExpectSame(reading.manifest, manifest);
}

INSTANTIATE_TEST_SUITE_P(Cases, ManifestRoundTrip, testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

// Blank and whitespace-only lines, CR LF endings, a binary-mark star, upper-case hex and a missing
// final line end are all accepted and give the same manifest Make built.
TEST(ManifestParse, ToleratesWhatSha256sumTolerates) {
  const Manifest manifest = Make("movie.avi", "movie.avi", ".Slivved_", {5, 3});
  std::string upper = kB;
  for (char& c : upper) c = static_cast<char>(toupper(c));
  const std::string tolerated = "\n  \n# " + kC +
                                "  movie.avi  8\r\n\r\n# piece 1 5\n\n"
                                "# piece 2 3\n\t\n" +
                                kA + " *movie.avi.Slivved_1\r\n" + upper +
                                "  movie.avi.Slivved_2";  // no line end at the end
  const ManifestReading reading = ParseManifest(tolerated, ".Slivved_");
  ASSERT_EQ(reading.error, ManifestError::kNone) << "line " << reading.line;
  ExpectSame(reading.manifest, manifest);
}

struct Malformed {
  const char* name;
  std::string text;
  ManifestError error;
  int64_t line;
};

// Parts of a valid two-piece manifest of m: kWhole declares 8 bytes, kPieces 5 + 3, and kLine1 and
// kLine2 the checksum lines; each refusal row spoils one part.
const std::string kWhole = "# " + kC + "  m  8\n";
const std::string kPieces = "# piece 1 5\n# piece 2 3\n";
const std::string kLine1 = kA + "  m.Slivved_1\n";
const std::string kLine2 = kB + "  m.Slivved_2\n";

// The line is where the fault is found, counting from 1, or 0 when it only shows once every line
// is read, as with missing pieces, gaps or sizes that do not add up; "gap" lists pieces 1 and 3,
// so nothing is wrong until the end. In sizes_overflow two pieces of the largest int64_t must not
// wrap round to match the declared 1 byte.
const Malformed kMalformed[] = {
    {"nothing", "", ManifestError::kEmpty, 0},
    {"blank_lines_only", "\n \n\r\n", ManifestError::kEmpty, 0},
    {"no_whole_file_line", kPieces + kLine1 + kLine2, ManifestError::kWholeFileLine, 1},
    {"gnu_list_alone", kLine1, ManifestError::kWholeFileLine, 1},
    {"whole_file_line_cut_short", "# " + kC.substr(0, 10) + "\n", ManifestError::kWholeFileLine, 1},
    {"whole_file_size_not_a_number", "# " + kC + "  m  8x\n", ManifestError::kWholeFileLine, 1},
    {"whole_file_name_missing", "# " + kC + "  8\n", ManifestError::kWholeFileLine, 1},
    {"whole_file_name_with_a_folder", "# " + kC + "  d/m  8\n", ManifestError::kWholeFileLine, 1},
    {"piece_zero", kWhole + "# piece 0 5\n", ManifestError::kPieceLine, 2},
    {"piece_number_with_leading_zero", kWhole + "# piece 01 5\n", ManifestError::kPieceLine, 2},
    {"piece_size_negative", kWhole + "# piece 1 -5\n", ManifestError::kPieceLine, 2},
    {"piece_size_missing", kWhole + "# piece 1\n", ManifestError::kPieceLine, 2},
    {"piece_size_too_big", kWhole + "# piece 1 9223372036854775808\n", ManifestError::kPieceLine,
     2},
    {"unknown_comment", kWhole + "# checked\n" + kPieces, ManifestError::kUnexpectedLine, 2},
    {"second_whole_file_line", kWhole + kWhole, ManifestError::kUnexpectedLine, 2},
    {"piece_comment_after_the_list", kWhole + "# piece 1 5\n" + kLine1 + "# piece 2 3\n" + kLine2,
     ManifestError::kUnexpectedLine, 4},
    {"checksum_line_one_blank", kWhole + kPieces + kA + " m.Slivved_1\n",
     ManifestError::kChecksumLine, 4},
    {"checksum_line_bad_escape", kWhole + kPieces + "\\" + kA + "  m\\t.Slivved_1\n",
     ManifestError::kChecksumLine, 4},
    {"checksum_line_with_a_folder", kWhole + kPieces + kA + "  ../m.Slivved_1\n",
     ManifestError::kChecksumLine, 4},
    {"piece_of_another_series", kWhole + kPieces + kLine1 + kB + "  n.Slivved_2\n",
     ManifestError::kPieceName, 5},
    {"unnumbered_name_among_two", kWhole + kPieces + kLine1 + kB + "  m.Slivved_x\n",
     ManifestError::kPieceName, 5},
    {"number_with_leading_zero", kWhole + kPieces + kLine1 + kB + "  m.Slivved_02\n",
     ManifestError::kPieceName, 5},
    {"other_ending", kWhole + kPieces + kA + "  m.part_1\n" + kB + "  m.part_2\n",
     ManifestError::kPieceName, 4},
    {"piece_comment_twice", kWhole + "# piece 1 5\n# piece 1 3\n", ManifestError::kDuplicatePiece,
     3},
    {"checksum_twice", kWhole + kPieces + kLine1 + kLine1 + kLine2, ManifestError::kDuplicatePiece,
     5},
    {"checksum_without_comment", kWhole + "# piece 1 8\n" + kLine1 + kLine2,
     ManifestError::kPiecesDiffer, 4},
    {"comment_without_checksum", kWhole + kPieces + kLine1, ManifestError::kPiecesDiffer, 0},
    {"no_pieces", kWhole, ManifestError::kPiecesDiffer, 0},
    {"gap", kWhole + "# piece 1 5\n# piece 3 3\n" + kLine1 + kB + "  m.Slivved_3\n",
     ManifestError::kPiecesDiffer, 0},
    {"sizes_do_not_add_up", kWhole + "# piece 1 5\n# piece 2 4\n" + kLine1 + kLine2,
     ManifestError::kSizesDiffer, 0},
    // A list may claim no more pieces than a split makes; refused at that line.
    {"piece_past_the_most_a_split_makes", kWhole + "# piece 1 5\n# piece 32737 3\n",
     ManifestError::kTooManyPieces, 3},
    {"sizes_overflow",
     "# " + kC + "  m  1\n# piece 1 9223372036854775807\n# piece 2 9223372036854775807\n" + kLine1 +
         kLine2,
     ManifestError::kSizesDiffer, 0},
};

class ManifestMalformed : public testing::TestWithParam<Malformed> {};

TEST_P(ManifestMalformed, IsRefusedWithItsFault) {
  // Every row is parsed with the default ending, so other_ending's .part_ names are refused as not
  // of the series.
  const ManifestReading reading = ParseManifest(GetParam().text, ".Slivved_");
  EXPECT_EQ(reading.error, GetParam().error);
  EXPECT_EQ(reading.line, GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Cases, ManifestMalformed, testing::ValuesIn(kMalformed),
                         [](const auto& info) { return std::string(info.param.name); });

// Real pieces on disk, hashed with Sha256, listed by WriteManifestFile: GNU sha256sum -c must
// accept the list in the pieces' folder, and refuse it once a piece changes.
class ManifestOnDisk : public TempDirTest {
 protected:
  // Writes the pieces of base (a bare name in the folder) and their manifest; returns the
  // manifest's path.
  std::string WriteSeries(const std::string& bigName, const std::string& base,
                          const std::vector<std::string>& contents) {
    // Each piece's digest and the whole digest are taken from the same bytes, so the whole is the
    // SHA-256 of the contents joined in order.
    Manifest manifest;
    manifest.bigFileName = bigName;
    Sha256 whole;
    for (size_t i = 0; i < contents.size(); ++i) {
      const std::string name = PieceName(base, kDefaultEnding, static_cast<int64_t>(i) + 1);
      WriteFile(name, contents[i]);
      Sha256 piece;
      piece.Update(contents[i].data(), contents[i].size());
      whole.Update(contents[i].data(), contents[i].size());
      manifest.pieces[static_cast<int64_t>(i) + 1] = {static_cast<int64_t>(contents[i].size()),
                                                      piece.Finish(), name};
      manifest.bigFileBytes += static_cast<int64_t>(contents[i].size());
    }
    manifest.sha256 = whole.Finish();
    const std::string path = ManifestPath(Path(base), kDefaultEnding);
    // The third argument is the big file's path; the call returns 0 on success, and EEXIST below
    // shows it returns an errno value otherwise.
    EXPECT_EQ(WriteManifestFile(path, ManifestText(manifest), Path(bigName)), 0);
    const ManifestReading reading = ReadManifestFile(path, kDefaultEnding);
    EXPECT_EQ(reading.error, ManifestError::kNone) << "line " << reading.line;
    ExpectSame(reading.manifest, manifest);
    return path;
  }

  // Runs sha256sum from inside the folder so the bare piece names in the list resolve; --strict
  // makes any malformed line a failure, and 0 is expected only when every piece matches.
  int Sha256sumCheck(const std::string& manifestPath) {
    return RunShell("cd " + ShellQuoted(Dir()) + " && sha256sum --check --strict --quiet " +
                    ShellQuoted(FileNamePart(manifestPath)) + " >/dev/null 2>&1");
  }
};

TEST_F(ManifestOnDisk, Sha256sumChecksEveryPiece) {
  const std::string path = WriteSeries("movie.avi", "movie.avi", {"abc", "defg", "h", ""});
  EXPECT_EQ(FileNamePart(path), "movie.avi.Slivved_.sha256");
  EXPECT_EQ(Sha256sumCheck(path), 0);
  // Same length with one letter changed, so only the digest can catch it.
  WriteFile("movie.avi.Slivved_2", "deFg");
  EXPECT_NE(Sha256sumCheck(path), 0);
}

TEST_F(ManifestOnDisk, Sha256sumAcceptsOddNames) {
  // Names with blanks, quotes, UTF-8, backslashes, line feeds and carriage returns; sha256sum
  // accepts the list only if the escaping matches its own.
  const std::string names[] = {
      "with blanks  twice ", "it's \"quoted\"",  "f\xC3\xA5gel \xE2\x82\xAC", "back\\slash",
      "line\nbreak",         "carriage\rreturn", "all \\ of\n 'them'\r\"",
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string path = WriteSeries(name, name, {"one", "two", "three"});
    EXPECT_EQ(Sha256sumCheck(path), 0);
    WriteFile(PieceName(name, kDefaultEnding, 3), "thrEe");
    EXPECT_NE(Sha256sumCheck(path), 0);
  }
}

// The big file is written by hand as the pieces joined, so GNU's digest of it must equal the
// list's whole-file digest, and 10 + 3 bytes give 13.
TEST_F(ManifestOnDisk, WholeFileLineHoldsTheJoinedFilesDigest) {
  const std::string path = WriteSeries("big.bin", "big.bin", {"0123456789", "abc"});
  WriteFile("big.bin", "0123456789abc");
  const ManifestReading reading = ReadManifestFile(path, kDefaultEnding);
  ASSERT_EQ(reading.error, ManifestError::kNone);
  EXPECT_EQ(reading.manifest.sha256, GnuSha256(Path("big.bin")));
  EXPECT_EQ(reading.manifest.bigFileBytes, 13);
}

TEST_F(ManifestOnDisk, NeverOverwritesTheBigFileOrAFolder) {
  // A base chosen so that the manifest's name is the big file's own.
  const std::string big = WriteFile("x.Slivved_.sha256", "precious");
  // For base x the manifest path is x.Slivved_.sha256, which here is the big file itself, so the
  // write must fail with EEXIST and leave its contents.
  EXPECT_EQ(WriteManifestFile(ManifestPath(Path("x"), kDefaultEnding), "list\n", big), EEXIST);
  EXPECT_EQ(ReadWholeFile(big), "precious");
  std::filesystem::create_directory(Path("d.Slivved_.sha256"));
  EXPECT_NE(WriteManifestFile(Path("d.Slivved_.sha256"), "list\n", Path("big")), 0);
  // An older manifest of the same series is replaced whole.
  WriteFile("y.Slivved_.sha256", std::string(1000, '#'));
  // An older list that is not the big file is replaced whole, as the 1000-byte file shrinks to
  // five bytes.
  EXPECT_EQ(WriteManifestFile(Path("y.Slivved_.sha256"), "list\n", Path("y")), 0);
  EXPECT_EQ(ReadWholeFile(Path("y.Slivved_.sha256")), "list\n");
  EXPECT_NE(WriteManifestFile(Path("no/such/folder.sha256"), "list\n", Path("y")), 0);
}

// A forged list claiming a million pieces once took half a minute and gigabytes to read.
TEST_F(ManifestOnDisk, AListOfAMillionPiecesIsRefusedAtOnce) {
  // The list declares a million pieces; the refusal must come at the first piece comment past
  // kMaxPieces, which, after the whole-file line, is line kMaxPieces + 2.
  std::string text = "# " + kC + "  m  1000000\n";
  for (int n = 1; n <= 1000000; ++n) text += "# piece " + std::to_string(n) + " 1\n";
  const std::string path = WriteFile("m.Slivved_.sha256", text);
  text.clear();
  text.shrink_to_fit();
  const ManifestReading reading = ReadManifestFile(path, kDefaultEnding);
  EXPECT_EQ(reading.error, ManifestError::kTooManyPieces);
  EXPECT_EQ(reading.line, int64_t{kMaxPieces} + 2);
}

TEST_F(ManifestOnDisk, ALinkThatLeadsNowhereOrALargeFileIsAFault) {
  // a is a dangling link and b links to itself; both are kUnreadable, while a file one byte over
  // kLargestChecksumList is kTooLarge.
  std::filesystem::create_symlink(Path("gone"), Path("a.Slivved_.sha256"));
  std::filesystem::create_symlink(Path("b.Slivved_.sha256"), Path("b.Slivved_.sha256"));
  const std::string large = WriteFile("c.Slivved_.sha256", "");
  std::filesystem::resize_file(large, kLargestChecksumList + 1);
  EXPECT_EQ(ReadManifestFile(Path("a.Slivved_.sha256"), kDefaultEnding).error,
            ManifestError::kUnreadable);
  EXPECT_EQ(ReadManifestFile(Path("b.Slivved_.sha256"), kDefaultEnding).error,
            ManifestError::kUnreadable);
  EXPECT_EQ(ReadManifestFile(large, kDefaultEnding).error, ManifestError::kTooLarge);
}

// Guards: the list was written in place, so a split killed while writing it left a list under
// its real name that named only part of the series.
TEST_F(ManifestOnDisk, AKilledWriteLeavesTheOldListOrTheWholeNewOne) {
  const std::string path = Path("big.bin.Slivved_.sha256");
  const std::string old = "# the list that was there before\n";
  WriteFile("big.bin.Slivved_.sha256", old);
  std::string text;
  // About 16 MiB of lines, so a write lasts long enough that the random kill, 0 to 59999
  // microseconds later, often lands while it runs.
  for (int n = 1; text.size() < (16u << 20); ++n) {
    text += std::string(64, 'a') + "  big.bin.Slivved_" + std::to_string(n) + "\n";
  }
  std::mt19937 random(7);
  int whole = 0;
  for (int round = 0; round < 16; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child writes and exits with WriteManifestFile's result; _exit skips the gtest state and
    // exit handlers copied by fork.
    if (child == 0) _exit(WriteManifestFile(path, text, Path("big.bin")));
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 60000));
    kill(child, SIGKILL);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const std::string now = ReadWholeFile(path);
    // Anything but the old list or the complete new one means a partial list became visible under
    // the real name.
    EXPECT_TRUE(now == old || now == text) << "round " << round << ": " << now.size() << " bytes";
    // When the write finished before the kill, the old list is put back so the next round again
    // starts from it.
    if (now == text) {
      ++whole;
      WriteFile("big.bin.Slivved_.sha256", old);
    }
  }
  // A write that is not killed leaves the whole list.
  EXPECT_EQ(WriteManifestFile(path, text, Path("big.bin")), 0);
  EXPECT_TRUE(ReadWholeFile(path) == text);
  // Records how many rounds finished before their kill, showing how many of the 16 kills could
  // have hit a write in progress.
  RecordProperty("whole lists before the kill", whole);
}

TEST_F(ManifestOnDisk, UnreadableFileIsAFault) {
  EXPECT_EQ(ReadManifestFile(Path("missing.Slivved_.sha256"), kDefaultEnding).error,
            ManifestError::kUnreadable);
  std::filesystem::create_directory(Path("d.Slivved_.sha256"));
  EXPECT_EQ(ReadManifestFile(Path("d.Slivved_.sha256"), kDefaultEnding).error,
            ManifestError::kUnreadable);
}

}  // namespace
