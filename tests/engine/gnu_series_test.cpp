// Long series of GNU split, made by the real split and listed by the real sha256sum: joined
// whole from any piece, and never called verified while the list names a piece the join did
// not read. Checksum lists that cannot be used refuse the join before anything is written.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "common/series_limit.h"
#include "engine/outcome.h"
#include "engine/verify_outcome.h"
#include "engine/verify_series.h"
#include "engine_fixture.h"
#include "integrity/gnu_tools.h"
#include "naming/manifest_name.h"
#include "naming/naming.h"
#include "planning/series_discovery.h"

namespace {

namespace fs = std::filesystem;

// What the join's outcome box says.
std::string MessageOf(const Convert& convert, int32_t code) {
  return DescribeOutcome(code, kTextRestoredVerified, kTextCouldNotReadPiece,
                         FindingText(convert.LastCheckFinding()))
      .text;
}

class GnuSeries : public EngineTest {
 protected:
  // big of size bytes in pieces/, split there by GNU split with these options after the
  // prefix given (empty: GNU's own "x").
  void SplitWithGnu(const std::string& options, const std::string& prefix, int64_t size) {
    fs::create_directory(Path("pieces"));
    big = WriteRandomFile("big", size);
    ASSERT_EQ(RunShell("cd " + ShellQuoted(Path("pieces")) + " && split " + options + " " +
                       ShellQuoted(big) + (prefix.empty() ? "" : " " + prefix)),
              0);
  }

  void ListWithSha256sum(const std::string& names) {
    ASSERT_EQ(
        RunShell("cd " + ShellQuoted(Path("pieces")) + " && sha256sum " + names + " > SHA256SUMS"),
        0);
  }

  // Picks the piece as the join dialog does, counts its series on disk, and joins it into
  // restored/.
  int32_t JoinFrom(const std::string& picked, bool removeSmall = false) {
    const PickedPiece piece = ClassifyPickedPieceOnDisk(Path("pieces/" + picked), kEnding);
    EXPECT_EQ(piece.kind, PickedKind::kOther) << picked;
    series = piece.series;
    const SeriesOnDisk onDisk = CountSeriesOnDisk(series.form, series.base, kEnding);
    fs::create_directories(Path("restored"));
    restored = Path("restored/" + FileNamePart(series.target));
    convert.BigFilePath = restored;
    convert.PieceBasePath = series.base;
    convert.PieceCount = onDisk.PieceCount;
    convert.PieceSizes = onDisk.PieceSizes;
    return convert.Join({.ramPercent = 10,
                         .filePercent = 100,
                         .ending = kEnding,
                         .pauseMode = 2,
                         .removeSmall = removeSmall,
                         .range = range,
                         .form = series.form});
  }

  std::string Message(int32_t code) { return MessageOf(convert, code); }

  size_t PiecesLeft() {
    size_t count = 0;
    for (const auto& entry : fs::directory_iterator(Path("pieces"))) {
      if (entry.path().filename().string().starts_with("big.")) ++count;
    }
    return count;
  }

  std::string big;
  std::string restored;
  RecognisedSeries series;
};

// "split -d" names 106 pieces .00 to .89, then .9000 to .9015; the join once stopped at .89.
TEST_F(GnuSeries, SplitDPastEightyNineJoinsWholeFromAnyPiece) {
  SplitWithGnu("-d -b 100", "big.", 10550);
  ASSERT_TRUE(fs::exists(Path("pieces/big.9015")));
  for (const bool listed : {false, true}) {
    if (listed) ListWithSha256sum("big.*");
    for (const char* picked : {"big.00", "big.37", "big.89", "big.9000", "big.9015"}) {
      SCOPED_TRACE(std::string(picked) + (listed ? " with SHA256SUMS" : ""));
      ASSERT_EQ(JoinFrom(picked), kDone) << FindingText(convert.LastCheckFinding());
      EXPECT_EQ(convert.PieceCount, 106);
      EXPECT_EQ(convert.JoinVerified, listed);
      EXPECT_TRUE(FilesEqual(big, restored));
      fs::remove(restored);
    }
  }
}

TEST_F(GnuSeries, SplitDWithGnusOwnPrefixIsRecognised) {
  SplitWithGnu("-d -b 100", "", 9500);
  ASSERT_TRUE(fs::exists(Path("pieces/x9004")));
  ASSERT_EQ(JoinFrom("x42"), kDone);
  EXPECT_EQ(series.target, Path("pieces/x"));
  EXPECT_EQ(convert.PieceCount, 95);
  EXPECT_TRUE(FilesEqual(big, restored));
}

TEST_F(GnuSeries, SplitAOneJoinsItsSingleLetters) {
  SplitWithGnu("-a 1 -b 1000", "big.bin.", 10500);
  ASSERT_TRUE(fs::exists(Path("pieces/big.bin.k")));
  ASSERT_EQ(JoinFrom("big.bin.a"), kDone);
  EXPECT_EQ(convert.PieceCount, 11);
  EXPECT_TRUE(FilesEqual(big, Path("restored/big.bin")));
}

// A list naming pieces the join did not read, in any form, fails the join as missing and
// deletes nothing, however many pieces the join did read.
TEST_F(GnuSeries, AListNamingAPieceTheJoinDidNotReadFailsIt) {
  SplitWithGnu("-d -b 100", "big.", 10550);
  ListWithSha256sum("big.*");
  fs::remove(Path("pieces/big.9010"));
  EXPECT_EQ(JoinFrom("big.00", true), kChecksumMismatch);
  EXPECT_EQ(Message(kChecksumMismatch),
            Text(kTextChecksumMismatch) + "\n" + Text(kTextMissingPiece) + Path("pieces/big.9010"));
  EXPECT_FALSE(fs::exists(restored));
  EXPECT_EQ(PiecesLeft(), 105u);

  // Far past the names a list is matched against, and a series whose list is its own form.
  ListWithSha256sum("big.00");
  RunShell("cd " + ShellQuoted(Path("pieces")) +
           " && sha256sum big.01 | sed 's/big.01/big.99900000/' >> SHA256SUMS");
  EXPECT_EQ(JoinFrom("big.00", true), kChecksumMismatch);
  EXPECT_EQ(convert.LastCheckFinding().path, Path("pieces/big.99900000"));
  EXPECT_EQ(PiecesLeft(), 105u);
}

TEST_F(GnuSeries, VerifyNamesAListedPieceThatIsNotThere) {
  SplitWithGnu("-d -b 100", "big.", 10550);
  ListWithSha256sum("big.*");
  fs::remove(Path("pieces/big.9015"));
  const PickedPiece piece = ClassifyPickedPieceOnDisk(Path("pieces/big.00"), kEnding);
  const SeriesToVerify toVerify = SeriesToVerifyOf(piece.series.form, piece.series.base, kEnding);
  ASSERT_TRUE(toVerify.unusable.empty());
  const SeriesCheck check =
      VerifySeries(toVerify.pieces, toVerify.list, piece.series.target, window);
  ASSERT_EQ(check.findings.size(), 1u);
  EXPECT_EQ(check.findings.front().number, 106);
  EXPECT_EQ(check.findings.front().kind, CheckKind::kMissing);
}

// A list that is a link to nowhere, or to itself, was passed over: the join restored
// unchecked and deleted the pieces.
class UnusableLists : public EngineTest {
 protected:
  void MakeSeries() {
    big = WriteRandomFile("big.bin", 10000);
    base = Path("big.bin");
    fs::create_directory(Path("out"));
    Plan(big, base, Even(10000, 3000));
    ASSERT_EQ(SplitWith(), kDone);
    fs::remove(big);
  }

  int32_t Join() {
    PlanJoin(base, Path("out/big.bin"));
    return JoinWith(2, true);
  }

  std::string Message(int32_t code) { return MessageOf(convert, code); }

  void ExpectNothingTouched() {
    EXPECT_FALSE(fs::exists(Path("out/big.bin")));
    for (int32_t n = 1; n <= 4; ++n) EXPECT_TRUE(fs::exists(PieceOf(base, n))) << n;
  }

  std::string big;
  std::string base;
};

TEST_F(UnusableLists, ALinkToNowhereOrALoopRefusesTheJoin) {
  MakeSeries();
  const std::string list = ManifestPath(base, kEnding);
  for (const std::string& to : {Path("gone"), list}) {
    SCOPED_TRACE(to);
    fs::remove(list);
    fs::create_symlink(to, list);
    const int32_t result = Join();
    EXPECT_EQ(result, kManifestUnusable);
    EXPECT_EQ(Message(result), Text(kTextManifestUnusable) + "\n" + list);
    ExpectNothingTouched();
    // Verify refuses it the same way.
    EXPECT_EQ(SeriesToVerifyOf(SeriesForm{}, base, kEnding).unusable, list);
  }
}

TEST_F(UnusableLists, AnOtherToolsListThatIsALinkToNowhereRefusesTheJoin) {
  fs::create_directory(Path("pieces"));
  WriteFile("pieces/movie.avi.001", "abc");
  WriteFile("pieces/movie.avi.002", "def");
  fs::create_symlink(Path("gone"), Path("pieces/SHA256SUMS"));
  convert.BigFilePath = Path("out/movie.avi");
  convert.PieceBasePath = Path("pieces/movie.avi");
  convert.PieceCount = 2;
  convert.PieceSizes = {0, 3, 3};
  fs::create_directory(Path("out"));
  const int32_t result = convert.Join({.ramPercent = 10,
                                       .filePercent = 100,
                                       .ending = kEnding,
                                       .pauseMode = 2,
                                       .removeSmall = true,
                                       .range = range,
                                       .form = {SeriesKind::kNumbered, 3, 1, false}});
  EXPECT_EQ(result, kManifestUnusable);
  EXPECT_FALSE(fs::exists(Path("out/movie.avi")));
  EXPECT_TRUE(fs::exists(Path("pieces/movie.avi.001")));
  EXPECT_TRUE(fs::exists(Path("pieces/movie.avi.002")));
}

TEST_F(UnusableLists, AListOverSixtyFourMebibytesIsRefusedSayingWhy) {
  MakeSeries();
  const std::string list = ManifestPath(base, kEnding);
  WriteFile(FileNamePart(list), "");
  fs::resize_file(list, (int64_t{64} << 20) + 1);
  const int32_t result = Join();
  EXPECT_EQ(result, kManifestUnusable);
  EXPECT_EQ(Message(result),
            Text(kTextManifestUnusable) + "\n" + list + "\n" + Text(kTextListTooLarge));
  ExpectNothingTouched();
}

long MaxResidentKib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A forged list claiming a million pieces made /verify run half a minute in 2.5 GiB.
TEST_F(UnusableLists, AListClaimingAMillionPiecesIsRefusedWithinASecond) {
  MakeSeries();
  const std::string list = ManifestPath(base, kEnding);
  {
    std::ofstream out(list);
    out << "# " << std::string(64, 'a') << "  big.bin  1000000\n";
    for (int n = 1; n <= 1000000; ++n) out << "# piece " << n << " 1\n";
    // As many checksum lines as stay below the size limit, which would refuse the list as well.
    for (int n = 1; n <= 300000; ++n) {
      out << std::string(64, 'b') << "  big.bin" << kEnding << n << "\n";
    }
  }
  const long before = MaxResidentKib();
  const auto start = std::chrono::steady_clock::now();
  const SeriesToVerify toVerify = SeriesToVerifyOf(SeriesForm{}, base, kEnding);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::seconds(1));
  // Far below what a million pieces held in memory take.
  EXPECT_LT(MaxResidentKib() - before, 64 * 1024);
  EXPECT_TRUE(toVerify.pieces.empty());
  EXPECT_EQ(toVerify.unusable,
            list + ":" + NumberText(int64_t{kMaxPieces} + 2) + "\n" + Text(kTextListTooManyPieces));
  EXPECT_EQ(Join(), kManifestUnusable);
  ExpectNothingTouched();
}

TEST(VerifyOutcome, FindingsPastTheFirstHundredAreCounted) {
  Help().FillTexts(kEnding);
  SeriesCheck check;
  for (int64_t n = 1; n <= 250; ++n) {
    check.findings.push_back({n, CheckKind::kMissing, "/d/p" + NumberText(n)});
  }
  const OutcomeReport report = DescribeVerification(check, 250);
  EXPECT_NE(report.text.find(Text(kTextMissingPiece) + "/d/p100\n"), std::string::npos);
  EXPECT_EQ(report.text.find("/d/p101"), std::string::npos);
  EXPECT_TRUE(report.text.ends_with("\n... and 150 more."));
  EXPECT_TRUE(report.status.ends_with("/d/p100 ... and 150 more."));
  EXPECT_EQ(report.status.find("/d/p101"), std::string::npos);
}

}  // namespace
