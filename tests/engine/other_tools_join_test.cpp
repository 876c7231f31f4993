// Joins of series that other tools split (numbered "movie.avi.001" and GNU split's letters
// "movie.avi.aa"), checked against the checksum file such a tool leaves beside the pieces.
// The lists are written here from gzip's CRC-32 and GNU md5sum/sha256sum, never from the
// engine's own hashes.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>

#include "engine/outcome.h"
#include "engine/verify_series.h"
#include "engine_fixture.h"
#include "integrity/gnu_tools.h"
#include "naming/naming.h"
#include "naming/series_form.h"

namespace {

namespace fs = std::filesystem;

const SeriesForm kNumbered{SeriesKind::kNumbered, 3, 1, false};
const SeriesForm kLetters{SeriesKind::kLetters, 2, 1, true};

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

void FlipByte(const std::string& path, int64_t at) {
  std::string bytes = ReadWholeFile(path);
  bytes[static_cast<size_t>(at)] = static_cast<char>(bytes[static_cast<size_t>(at)] ^ 0x20);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

// Public: the rows of the table below prepare the series through it.
class OtherToolsJoin : public EngineTest {
 public:
  // movie.avi of 10000 bytes cut into pieces of 3000, 3000, 3000 and 1000 under pieces/, named
  // as the form says, to be joined into out/movie.avi.
  void MakeSeries(const SeriesForm& seriesForm) {
    form = seriesForm;
    big = WriteRandomFile("movie.avi", 10000);
    fs::create_directory(Path("pieces"));
    fs::create_directory(Path("out"));
    base = Path(form.kind == SeriesKind::kLetters ? "pieces/movie.avi." : "pieces/movie.avi");
    const std::string bytes = ReadWholeFile(big);
    for (int32_t n = 1; n <= 4; ++n) {
      const std::string piece = PieceAt(n);
      WriteFile("pieces/" + FileNamePart(piece),
                bytes.substr(static_cast<size_t>(n - 1) * 3000, 3000));
    }
    target = Path("out/movie.avi");
    CountPieces();
  }

  // As the series is found on disk: up to the first number missing.
  void CountPieces() {
    convert.BigFilePath = target;
    convert.PieceBasePath = base;
    convert.PieceSizes.assign(1, 0);
    for (int32_t n = 1;; ++n) {
      const int64_t size = Convert::FileSize(PieceAt(n));
      if (size < 0) break;
      convert.PieceSizes.push_back(size);
    }
    convert.PieceCount = static_cast<int32_t>(convert.PieceSizes.size() - 1);
  }

  std::string PieceAt(int32_t n) const { return PieceNameIn(form, base, kEnding, n); }

  // A file manager's .crc for the whole file, with CR LF line ends as on Windows.
  void WriteCrc(const std::string& crc, int64_t size = 10000) {
    WriteFile("pieces/movie.avi.crc", "[File]\r\nfilename=movie.avi\r\nsize=" + NumberText(size) +
                                          "\r\ncrc32=" + Upper(crc) + "\r\n");
  }

  // An .sfv of the pieces; piece wrong gets a digest that is not its own.
  void WriteSfv(int32_t wrong = 0) {
    std::string text = "; written by a file splitter\n";
    for (int32_t n = 1; n <= 4; ++n) {
      const std::string crc = n == wrong ? "00000000" : GzipCrc32(PieceAt(n));
      ASSERT_EQ(crc.size(), 8u);
      text += FileNamePart(PieceAt(n)) + " " + Upper(crc) + "\n";
    }
    WriteFile("pieces/movie.avi.sfv", text);
  }

  int32_t JoinIt(int32_t pauseMode = 2) {
    return convert.Join({.ramPercent = 10,
                         .filePercent = 100,
                         .ending = kEnding,
                         .pauseMode = pauseMode,
                         .removeSmall = true,
                         .range = range,
                         .form = form});
  }

  std::string Message(int32_t code) {
    return DescribeOutcome(code, kTextRestoredVerified, kTextCouldNotReadPiece,
                           FindingText(convert.LastCheckFinding()))
        .text;
  }

  // A join that consumes its pieces keeps those it took in inside its file, to be continued.
  void ExpectPiecesKept(int32_t count) {
    for (int32_t n = 1; n <= count; ++n) {
      EXPECT_TRUE(PieceThereOrKept(PieceAt(n), n, target)) << n;
    }
  }

  SeriesForm form;
  std::string big;
  std::string base;
  std::string target;
};

struct ListRow {
  const char* name;
  SeriesForm form;
  // Writes the list, then perhaps damages the list or a piece.
  std::function<void(OtherToolsJoin&)> prepare;
  int32_t result;
  int kindText;   // of the finding, when the join fails
  int32_t named;  // the piece the finding names, 0 for the restored file
};

class OtherToolsLists : public OtherToolsJoin, public testing::WithParamInterface<ListRow> {};

TEST_P(OtherToolsLists, VerifiesOrNamesWhatIsWrongKeepingThePieces) {
  const ListRow& row = GetParam();
  MakeSeries(row.form);
  row.prepare(*this);
  CountPieces();
  const int32_t result = JoinIt();
  ASSERT_EQ(result, row.result) << convert.LastFailureDetail();
  EXPECT_EQ(convert.JoinVerified, result == kDone);
  if (result == kDone) {
    EXPECT_TRUE(FilesEqual(big, target));
    // The pieces go only after a passed check, as the option asks.
    EXPECT_FALSE(fs::exists(PieceAt(1)));
    return;
  }
  const std::string named = row.named == 0 ? target : PieceAt(row.named);
  EXPECT_EQ(Message(result), Text(kTextChecksumMismatch) + "\n" + Text(row.kindText) + named);
  // Nothing is left under the target's name whenever the check failed; beside it only what a
  // join that consumed pieces took in, with its journal.
  EXPECT_FALSE(fs::exists(target));
  if (fs::exists(target + ".Slivver-join")) {
    ASSERT_TRUE(ReadJoinJournal(JournalOfTarget(target)));
    EXPECT_TRUE(ReadJoinJournal(JournalOfTarget(target))->consuming);
  }
  ExpectPiecesKept(row.kindText == kTextMissingPiece ? row.named - 1 : 4);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, OtherToolsLists,
    testing::Values(ListRow{"NumberedCrcVerified", kNumbered,
                            [](OtherToolsJoin& t) { t.WriteCrc(GzipCrc32(t.big)); }, kDone, 0, 0},
                    ListRow{"LettersSfvVerified", kLetters, [](OtherToolsJoin& t) { t.WriteSfv(); },
                            kDone, 0, 0},
                    ListRow{"NumberedSfvVerified", kNumbered,
                            [](OtherToolsJoin& t) { t.WriteSfv(); }, kDone, 0, 0},
                    ListRow{"LettersCrcVerified", kLetters,
                            [](OtherToolsJoin& t) { t.WriteCrc(GzipCrc32(t.big)); }, kDone, 0, 0},
                    ListRow{"CrcWrongDigest", kNumbered,
                            [](OtherToolsJoin& t) { t.WriteCrc("0badc0de"); }, kChecksumMismatch,
                            kTextWrongContent, 0},
                    // Known before a byte is written: no target is made.
                    ListRow{"CrcWrongSize", kNumbered,
                            [](OtherToolsJoin& t) { t.WriteCrc(GzipCrc32(t.big), 10001); },
                            kChecksumMismatch, kTextWrongSize, 0},
                    ListRow{"CrcFlippedByte", kLetters,
                            [](OtherToolsJoin& t) {
                              t.WriteCrc(GzipCrc32(t.big));
                              FlipByte(t.PieceAt(2), 100);
                            },
                            kChecksumMismatch, kTextWrongContent, 0},
                    ListRow{"SfvWrongDigest", kLetters, [](OtherToolsJoin& t) { t.WriteSfv(2); },
                            kChecksumMismatch, kTextWrongContent, 2},
                    ListRow{"SfvFlippedByte", kNumbered,
                            [](OtherToolsJoin& t) {
                              t.WriteSfv();
                              FlipByte(t.PieceAt(3), 2999);
                            },
                            kChecksumMismatch, kTextWrongContent, 3},
                    ListRow{"SfvListedPieceMissing", kLetters,
                            [](OtherToolsJoin& t) {
                              t.WriteSfv();
                              fs::remove(t.PieceAt(4));
                            },
                            kChecksumMismatch, kTextMissingPiece, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OtherToolsJoin, MadeByMd5sumAndSha256sumTheListsAreAccepted) {
  MakeSeries(kNumbered);
  // A folder's list of many files, one of them no piece, in binary mode.
  WriteFile("pieces/notes.txt", "not a piece");
  ASSERT_EQ(RunShell("cd " + ShellQuoted(Path("pieces")) +
                     " && md5sum -b notes.txt movie.avi.00? > MD5SUMS"),
            0);
  ASSERT_EQ(JoinIt(), kDone) << convert.LastFailureDetail();
  EXPECT_TRUE(convert.JoinVerified);
  EXPECT_TRUE(FilesEqual(big, target));

  // The whole file's list, named after it, made where the file was.
  MakeSeries(kLetters);
  fs::remove(Path("pieces/MD5SUMS"));
  fs::remove(target);
  ASSERT_EQ(RunShell("cd " + ShellQuoted(Dir()) + " && sha256sum movie.avi > " +
                     ShellQuoted(Path("pieces/movie.avi.sha256"))),
            0);
  ASSERT_EQ(JoinIt(), kDone) << convert.LastFailureDetail();
  EXPECT_TRUE(convert.JoinVerified);
  EXPECT_TRUE(FilesEqual(big, target));
}

TEST_F(OtherToolsJoin, AnUnusableListRefusesTheJoinAndTouchesNothing) {
  struct Case {
    const char* file;
    std::string text;
    std::string named;  // after the list's path
  };
  const Case cases[] = {{"movie.avi.sfv", "; ok\nmovie.avi.001 nothex!!\n", ":2"},
                        {"movie.avi.crc", "filename=other.avi\ncrc32=cbf43926\n", ""},
                        {"movie.avi.md5", "", ""}};
  MakeSeries(kNumbered);
  for (const Case& c : cases) {
    const std::string list = WriteFile("pieces/" + std::string(c.file), c.text);
    const int32_t result = JoinIt();
    EXPECT_EQ(result, kManifestUnusable) << c.file;
    EXPECT_EQ(Message(result), Text(kTextManifestUnusable) + "\n" + list + c.named);
    EXPECT_FALSE(fs::exists(target)) << c.file;
    ExpectPiecesKept(4);
    fs::remove(list);
  }
}

TEST_F(OtherToolsJoin, WithoutAListOrWithAnotherSeriesListTheJoinIsAsBefore) {
  MakeSeries(kLetters);
  const std::string sum = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
  WriteFile("pieces/SHA256SUMS", sum + "  other.iso\n");
  ASSERT_EQ(JoinIt(), kDone);
  EXPECT_FALSE(convert.JoinVerified);
  EXPECT_EQ(convert.LastCheckFinding().kind, CheckKind::kNone);
  EXPECT_TRUE(FilesEqual(big, target));
}

TEST_F(OtherToolsJoin, AListOfSomePiecesChecksThemButVouchesForNoWholeFile) {
  MakeSeries(kNumbered);
  WriteFile("pieces/movie.avi.sfv", "movie.avi.002 " + GzipCrc32(PieceAt(2)) + "\n");
  ASSERT_EQ(JoinIt(), kDone);
  EXPECT_FALSE(convert.JoinVerified);
  EXPECT_TRUE(FilesEqual(big, target));
}

TEST_F(OtherToolsJoin, WithPausesTheListBesideThePiecesIsUsed) {
  MakeSeries(kLetters);
  WriteSfv();
  FlipByte(PieceAt(3), 0);
  convert.PieceSizes.assign(5, 0);  // the sizes come with the media
  window.AnswerAllMessages(Answer::Yes);
  const int32_t result = JoinIt(0);
  EXPECT_EQ(result, kChecksumMismatch);
  EXPECT_EQ(Message(result),
            Text(kTextChecksumMismatch) + "\n" + Text(kTextWrongContent) + PieceAt(3));
  ExpectPiecesKept(4);
}

// The pieces before the list's medium were hashed with SHA-256, not the list's CRC-32: they
// cannot be vouched for, but neither are they taken for wrong ones.
TEST_F(OtherToolsJoin, WithPausesAListOfAnotherKindOnALaterMediumChecksThePiecesAfterIt) {
  MakeSeries(kNumbered);
  WriteSfv();
  const std::string list = Path("pieces/movie.avi.sfv");
  fs::rename(list, Path("away.sfv"));
  convert.PieceSizes.assign(5, 0);
  window.ExpectMessage(Answer::Yes, "1?");
  window.ExpectMessage(Answer::Yes, "2?");
  window.ExpectMessage(Answer::Yes, "3?", [&] { fs::rename(Path("away.sfv"), list); });
  window.ExpectMessage(Answer::Yes, "4?");
  ASSERT_EQ(JoinIt(0), kDone) << convert.LastFailureDetail();
  EXPECT_FALSE(convert.JoinVerified);
  EXPECT_TRUE(FilesEqual(big, target));

  MakeSeries(kNumbered);
  fs::remove(target);
  WriteSfv(3);
  fs::rename(list, Path("away.sfv"));
  convert.PieceSizes.assign(5, 0);
  window.ExpectMessage(Answer::Yes, "1?");
  window.ExpectMessage(Answer::Yes, "2?", [&] { fs::rename(Path("away.sfv"), list); });
  window.ExpectMessage(Answer::Yes, "3?");
  const int32_t result = JoinIt(0);
  EXPECT_EQ(result, kChecksumMismatch);
  EXPECT_EQ(Message(result),
            Text(kTextChecksumMismatch) + "\n" + Text(kTextWrongContent) + PieceAt(3));
  ExpectPiecesKept(4);
}

// Slivver's own series looks only for its own manifest.
TEST_F(OtherToolsJoin, SlivversOwnSeriesIgnoresOtherToolsLists) {
  big = WriteRandomFile("big.bin", 5000);
  Plan(big, Path("big.bin"), Even(5000, 2000));
  ASSERT_EQ(SplitWith(), kDone);
  WriteFile("big.bin.sfv", "broken\n");
  WriteFile("SHA256SUMS", std::string(64, 'a') + "  big.bin" + kEnding + "1\n");
  fs::rename(big, Path("original.bin"));
  PlanJoin(Path("big.bin"), Path("big.bin"));
  ASSERT_EQ(JoinWith(), kDone);
  EXPECT_FALSE(convert.JoinVerified);
  EXPECT_TRUE(FilesEqual(Path("original.bin"), Path("big.bin")));
}

// The verify command holds another tool's series to the same lists, without joining.
struct VerifyRow {
  const char* name;
  SeriesForm form;
  std::function<void(OtherToolsJoin&)> prepare;
  std::vector<PieceFinding> findings;  // paths relative to the test folder
};

class OtherToolsVerify : public OtherToolsJoin, public testing::WithParamInterface<VerifyRow> {};

TEST_P(OtherToolsVerify, NamesWhatIsWrongOrFindsAllIntact) {
  const VerifyRow& row = GetParam();
  MakeSeries(row.form);
  row.prepare(*this);
  const SeriesToVerify series = SeriesToVerifyOf(form, base, kEnding);
  ASSERT_EQ(series.unusable, "");
  ASSERT_EQ(series.pieces.size(), 4u);
  const SeriesCheck check =
      VerifySeries(series.pieces, series.list, Path("pieces/movie.avi"), window, 1000);
  EXPECT_FALSE(check.stopped);
  ASSERT_EQ(check.findings.size(), row.findings.size());
  for (size_t i = 0; i < row.findings.size(); ++i) {
    EXPECT_EQ(check.findings[i].number, row.findings[i].number);
    EXPECT_EQ(check.findings[i].kind, row.findings[i].kind);
    EXPECT_EQ(check.findings[i].path, Path(row.findings[i].path));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, OtherToolsVerify,
    testing::Values(VerifyRow{"CrcSound",
                              kNumbered,
                              [](OtherToolsJoin& t) { t.WriteCrc(GzipCrc32(t.big)); },
                              {}},
                    VerifyRow{"CrcWrongDigest",
                              kLetters,
                              [](OtherToolsJoin& t) { t.WriteCrc("12345678"); },
                              {{0, CheckKind::kWrongContent, "pieces/movie.avi"}}},
                    VerifyRow{"CrcWrongSize",
                              kNumbered,
                              [](OtherToolsJoin& t) { t.WriteCrc(GzipCrc32(t.big), 10001); },
                              {{0, CheckKind::kWrongSize, "pieces/movie.avi"}}},
                    VerifyRow{"SfvSound", kLetters, [](OtherToolsJoin& t) { t.WriteSfv(); }, {}},
                    VerifyRow{"SfvFlippedByte",
                              kNumbered,
                              [](OtherToolsJoin& t) {
                                t.WriteSfv();
                                FlipByte(t.PieceAt(2), 7);
                              },
                              {{2, CheckKind::kWrongContent, "pieces/movie.avi.002"}}},
                    VerifyRow{"SfvMissingPiece",
                              kLetters,
                              [](OtherToolsJoin& t) {
                                t.WriteSfv();
                                fs::remove(t.PieceAt(4));
                              },
                              {{4, CheckKind::kMissing, "pieces/movie.avi.ad"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OtherToolsJoin, VerifyingWithoutAListSaysWhereItLooked) {
  MakeSeries(kNumbered);
  EXPECT_EQ(SeriesToVerifyOf(form, base, kEnding).unusable,
            Path("pieces/movie.avi.{crc,sfv,sha256,md5}"));
  WriteFile("pieces/movie.avi.sfv", "no digest here\n");
  EXPECT_EQ(SeriesToVerifyOf(form, base, kEnding).unusable, Path("pieces/movie.avi.sfv:1"));
}

}  // namespace
