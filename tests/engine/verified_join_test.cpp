// Joins checked against the checksum list beside the pieces, written here with GNU sha256sum
// so the check never compares the engine's hashes with themselves.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/outcome.h"
#include "engine_fixture.h"
#include "integrity/gnu_tools.h"
#include "naming/manifest_name.h"

namespace {

namespace fs = std::filesystem;

// Builds a split series with its checksum list, turns results into message text and checks that
// pieces are kept.
class VerifiedJoin : public EngineTest {
 protected:
  // A series of four pieces of 3000, 3000, 3000 and 1000 bytes under pieces/big.bin, with its
  // checksum list as sha256sum makes it.
  void MakeSeries(bool withList = true) {
    big = WriteRandomFile("big.bin", 10000);
    fs::create_directory(Path("pieces"));
    base = Path("pieces/big.bin");
    Plan(big, base, Even(10000, 3000));
    ASSERT_EQ(SplitWith(), kDone);
    if (withList) WriteList(GnuSha256(big));
  }

  // The list starts with the whole file's hash, name and size, then one "# piece" line for each
  // size as it is on disk, then sha256sum lines naming each piece relative to the pieces folder.
  void WriteList(const std::string& wholeSha) {
    std::string text = "# " + wholeSha + "  big.bin  10000\n";
    for (int32_t n = 1; n <= 4; ++n) {
      text +=
          "# piece " + NumberText(n) + " " + NumberText(Convert::FileSize(PieceOf(base, n))) + "\n";
    }
    for (int32_t n = 1; n <= 4; ++n) {
      text += GnuSha256(PieceOf(base, n)) + "  big.bin" + kEnding + NumberText(n) + "\n";
    }
    WriteFile("pieces/big.bin" + std::string(kEnding) + ".sha256", text);
    ASSERT_EQ(ManifestPath(base, kEnding), Path("pieces/big.bin.Slivved_.sha256"));
    // GNU sha256sum -c must accept the list from the pieces folder, so the listed piece hashes
    // come from a tool other than the engine.
    ASSERT_EQ(RunShell("cd " + ShellQuoted(Path("pieces")) +
                       " && sha256sum -c --quiet big.bin.Slivved_.sha256 >/dev/null"),
              0);
  }

  // Gives the text DescribeOutcome produces for code, with the finding of the last check turned
  // into text and passed along.
  std::string Message(int32_t code) {
    return DescribeOutcome(code, kTextRestoredVerified, kTextCouldNotReadPiece,
                           FindingText(convert.LastCheckFinding()))
        .text;
  }

  // A join that consumes its pieces keeps those it took in inside its file, to be continued.
  void ExpectAllPiecesKept(int32_t count) {
    for (int32_t n = 1; n <= count; ++n) {
      EXPECT_TRUE(PieceThereOrKept(PieceOf(base, n), n, Path("restored.bin"))) << n;
    }
  }

  std::string big;
  std::string base;
};

// One way of damaging a series: the change made under base, the piece the report has to name and
// the text id of the kind of damage.
struct DamageRow {
  const char* name;
  std::function<void(const std::string& base)> damage;
  int32_t namedPiece;
  int kindText;
};

class DamagedSeries : public VerifiedJoin, public testing::WithParamInterface<DamageRow> {};

// XOR with 0x20 changes one byte while the length stays the same, so only a content hash can
// notice it.
void FlipByte(const std::string& path, int64_t at) {
  std::string bytes = ReadWholeFile(path);
  bytes[static_cast<size_t>(at)] = static_cast<char>(bytes[static_cast<size_t>(at)] ^ 0x20);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

std::string Piece(const std::string& base, int n) {
  return base + kEnding + NumberText(n);
}

TEST_P(DamagedSeries, StopsNamingThePieceAndDeletesNone) {
  const DamageRow& row = GetParam();
  MakeSeries();
  row.damage(base);
  // With a piece missing, only the pieces before it can be kept; in GapInTheSeries that means
  // pieces 1 and 2, while the other rows expect all four.
  const int32_t remaining = row.kindText == kTextMissingPiece ? row.namedPiece - 1 : 4;
  PlanJoin(base, Path("restored.bin"));

  // The same call that deletes the pieces once a check passes must here end in kChecksumMismatch
  // with JoinVerified false.
  const int32_t result = JoinWith(2, true);
  EXPECT_EQ(result, kChecksumMismatch);
  EXPECT_FALSE(convert.JoinVerified);
  // The message is the mismatch text, a line break, then the text for the kind of damage followed
  // by the path of the named piece.
  EXPECT_EQ(Message(result),
            Text(kTextChecksumMismatch) + "\n" + Text(row.kindText) + Piece(base, row.namedPiece));
  EXPECT_NE(convert.LastFailureDetail().find(Piece(base, row.namedPiece)), std::string::npos);
  ExpectAllPiecesKept(remaining);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedSeries,
    testing::Values(
        DamageRow{"FlippedByte", [](const std::string& b) { FlipByte(Piece(b, 3), 1234); }, 3,
                  kTextWrongContent},
        DamageRow{"TruncatedPiece",
                  [](const std::string& b) { fs::resize_file(Piece(b, 2), 2999); }, 2,
                  kTextWrongSize},
        DamageRow{"GapInTheSeries", [](const std::string& b) { fs::remove(Piece(b, 3)); }, 3,
                  kTextMissingPiece},
        DamageRow{"LastPieceMissing", [](const std::string& b) { fs::remove(Piece(b, 4)); }, 4,
                  kTextMissingPiece},
        DamageRow{"SwappedPair",
                  [](const std::string& b) {
                    // Pieces 2 and 3 are swapped through a temporary name; both hold 3000 bytes,
                    // so sizes still match and piece 2 is the first one reported for wrong
                    // content.
                    fs::rename(Piece(b, 2), b + ".tmp");
                    fs::rename(Piece(b, 3), Piece(b, 2));
                    fs::rename(b + ".tmp", Piece(b, 3));
                  },
                  2, kTextWrongContent}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VerifiedJoin, ACorrectListGivesAVerifiedByteExactFile) {
  MakeSeries();
  PlanJoin(base, Path("restored.bin"));
  ASSERT_EQ(JoinWith(2, true), kDone);
  EXPECT_TRUE(convert.JoinVerified);
  EXPECT_TRUE(FilesEqual(big, Path("restored.bin")));
  // Deleting the pieces after a passed check is what the option asks for.
  EXPECT_FALSE(fs::exists(Piece(base, 1)));
  // Status text for a verified join.
  EXPECT_EQ(DescribeOutcome(kDone, kTextRestoredVerified, kTextCouldNotReadPiece).status,
            "The file(s) are restored and verified!");
}

TEST_F(VerifiedJoin, WithoutAListTheJoinIsAsBeforeAndNotVerified) {
  MakeSeries(false);
  PlanJoin(base, Path("restored.bin"));
  ASSERT_EQ(JoinWith(2, true), kDone);
  EXPECT_FALSE(convert.JoinVerified);
  EXPECT_EQ(convert.LastCheckFinding().kind, CheckKind::kNone);
  EXPECT_TRUE(FilesEqual(big, Path("restored.bin")));
  EXPECT_FALSE(fs::exists(Piece(base, 1)));
}

// Every listed piece hash still matches and only the whole file's hash is wrong, so the report
// names restored.bin and all four pieces are kept.
TEST_F(VerifiedJoin, AWholeFileUnlikeItsListIsReported) {
  MakeSeries();
  // Right pieces, wrong whole: a list edited by hand.
  WriteList(std::string(64, 'a'));
  PlanJoin(base, Path("restored.bin"));
  const int32_t result = JoinWith(2, true);
  EXPECT_EQ(result, kChecksumMismatch);
  EXPECT_EQ(Message(result),
            Text(kTextChecksumMismatch) + "\n" + Text(kTextWrongContent) + Path("restored.bin"));
  ExpectAllPiecesKept(4);
}

// A list made of one comment line is refused before any piece is read: the message names the list
// with ":1" after it, no restored file is created and every piece stays.
TEST_F(VerifiedJoin, AnUnreadableListRefusesTheJoinAndTouchesNothing) {
  MakeSeries();
  const std::string list = ManifestPath(base, kEnding);
  WriteFile("pieces/big.bin.Slivved_.sha256", "# not a list\n");
  PlanJoin(base, Path("restored.bin"));
  const int32_t result = JoinWith(2, true);
  EXPECT_EQ(result, kManifestUnusable);
  EXPECT_EQ(Message(result), Text(kTextManifestUnusable) + "\n" + list + ":1");
  EXPECT_FALSE(fs::exists(Path("restored.bin")));
  ExpectAllPiecesKept(4);
}

// A fifth file makes PlanJoin count five pieces, but the list covers only four; the join still
// ends verified, and its output equals the big file, so the fifth file is not in it.
TEST_F(VerifiedJoin, AFileBeyondTheListedCountIsNoPartOfTheSeries) {
  MakeSeries();
  WriteFile("pieces/big.bin.Slivved_5", "left over from an older split");
  PlanJoin(base, Path("restored.bin"));
  ASSERT_EQ(convert.PieceCount, 5);
  ASSERT_EQ(JoinWith(), kDone);
  EXPECT_TRUE(convert.JoinVerified);
  EXPECT_TRUE(FilesEqual(big, Path("restored.bin")));
}

// The list is moved away and piece 1 is damaged; piece 1 is already joined when the list turns up
// with the last medium, and it is still named as the wrong piece.
TEST_F(VerifiedJoin, WithPausesAListOnTheLastMediumStillChecksTheFirstPiece) {
  MakeSeries();
  const std::string list = ManifestPath(base, kEnding);
  fs::rename(list, Path("list.sha256"));
  FlipByte(Piece(base, 1), 7);
  PlanJoin(base, Path("restored.bin"));
  convert.PieceSizes.assign(5, 0);  // the sizes come with the media
  window.ExpectMessage(Answer::Yes, "1?");
  window.ExpectMessage(Answer::Yes, "2?");
  window.ExpectMessage(Answer::Yes, "3?");
  // The list arrives with the last medium.
  window.ExpectMessage(Answer::Yes, "4?", [&] { fs::rename(Path("list.sha256"), list); });
  const int32_t result = JoinWith(0, true);
  EXPECT_EQ(result, kChecksumMismatch);
  EXPECT_EQ(Message(result),
            Text(kTextChecksumMismatch) + "\n" + Text(kTextWrongContent) + Piece(base, 1));
  ExpectAllPiecesKept(4);
}

// Every pause is answered Yes; with sound pieces, JoinWith(0) ends verified and byte-exact.
TEST_F(VerifiedJoin, WithPausesASoundSeriesIsVerified) {
  MakeSeries();
  PlanJoin(base, Path("restored.bin"));
  convert.PieceSizes.assign(5, 0);
  window.AnswerAllMessages(Answer::Yes);
  ASSERT_EQ(JoinWith(0), kDone);
  EXPECT_TRUE(convert.JoinVerified);
  EXPECT_TRUE(FilesEqual(big, Path("restored.bin")));
}

}  // namespace
