// A journal is trusted only as far as it proves: a continued join checks the pieces on disk
// and its own file against what the journal records, and a journal whose lines are damaged or
// lead out of its folder is refused. Either way nothing changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "engine/join_journal.h"
#include "engine/join_journal_check.h"
#include "engine_fixture.h"
#include "naming/manifest_name.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t kPieceSize = 20000;
constexpr int32_t kPieces = 5;

// Every file below the folder with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files[entry.path().string()] = ReadWholeFile(entry.path());
  }
  return files;
}

// The journal's text with each line that the edit gives no text for left out.
void EditJournal(const std::string& path, const std::function<std::string(std::string)>& edit) {
  std::string text = ReadWholeFile(path);
  std::string out;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    const std::string line = edit(text.substr(start, end - start));
    if (!line.empty()) out += line + "\n";
    start = end + 1;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(out.data(), 1, out.size(), file);
  std::fclose(file);
}

class JournalTrust : public EngineTest {
 public:
  // The test's folder and random files, for the rows below.
  std::string At(const std::string& name) const { return Path(name); }
  std::string Random(const std::string& name, int64_t size) const {
    return WriteRandomFile(name, size, 11);
  }
  std::string Piece(int32_t n) const { return PieceOf(base, n); }

  // big.bin in five pieces beside the target, and a join of them that stopped at a bad
  // piece 3 (with a checksum list, so it stops there), then the piece mended.
  void Interrupt(bool consuming) {
    big = WriteRandomFile("big.bin", kPieceSize * kPieces, 3);
    base = Path("big.bin");
    target = Path("restored.bin");
    SplitSeries(big);
    const std::string third = ReadWholeFile(PieceOf(base, 3));
    std::string bad = third;
    bad[9] ^= 0x20;
    WriteFile(PieceOf(base, 3), bad);
    ASSERT_EQ(Join(consuming, false), kChecksumMismatch);
    WriteFile(PieceOf(base, 3), third);
    ASSERT_TRUE(FindInterruptedJoin(target));
    ASSERT_EQ(FindInterruptedJoin(target)->journal.PiecesDone(), 2);
  }

  void SplitSeries(const std::string& file, int32_t pieces = kPieces) {
    Plan(file, base, Even(kPieceSize * pieces, kPieceSize));
    ASSERT_EQ(convert.Split({.ramPercent = 10,
                             .filePercent = 100,
                             .ending = kEnding,
                             .writeChecksums = true,
                             .range = range}),
              kDone);
  }

  int32_t Join(bool removeSmall, bool resume, bool unproven = false) {
    PlanJoin(base, target);
    return convert.Join({.ramPercent = 10,
                         .filePercent = 100,
                         .ending = kEnding,
                         .pauseMode = 2,
                         .removeSmall = removeSmall,
                         .range = range,
                         .resume = resume,
                         .resumeUnproven = unproven});
  }

  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }

  std::string Journal() const { return JournalOfTarget(target); }

  std::string big;
  std::string base;
  std::string target;
};

struct StaleRow {
  const char* name;
  bool consuming;
  // What happened to the series or the journal after the join stopped.
  std::function<void(JournalTrust&)> change;
  int32_t code;
};

class StaleJournal : public JournalTrust, public testing::WithParamInterface<StaleRow> {};

// Guards: a journal of another series of the same name made a join report success for a
// wrong file; one that was edited led it out of its folder.
TEST_P(StaleJournal, IsNotContinuedAndNothingChanges) {
  const StaleRow& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(Interrupt(row.consuming));
  row.change(*this);
  const auto before = Snapshot(Path(""));
  EXPECT_EQ(Join(row.consuming, true), row.code);
  EXPECT_EQ(Snapshot(Path("")), before);
  EXPECT_FALSE(fs::exists(target));
  // The failure names the journal or the file that does not fit it.
  EXPECT_FALSE(convert.LastFailureDetail().empty());
}

void SplitAnother(JournalTrust& test, int32_t pieces) {
  const std::string other = test.Random("other.bin", kPieceSize * pieces);
  for (int32_t n = 1; n <= pieces + 1; ++n) fs::remove(test.Piece(n));
  test.SplitSeries(other, pieces);
  fs::remove(other);
  // As in a series split without a checksum list: only the journal can tell.
  fs::remove(ManifestPath(test.base, kEnding));
}

void DropLine(JournalTrust& test, const std::string& start) {
  EditJournal(test.Journal(),
              [&](std::string line) { return line.starts_with(start) ? std::string() : line; });
}

void SetLine(JournalTrust& test, const std::string& key, const std::string& value) {
  EditJournal(test.Journal(), [&](std::string line) {
    return line.starts_with(key + "=") ? key + "=" + value : line;
  });
}

const StaleRow kStaleRows[] = {
    {"SplitAgainIntoMorePieces", false, [](JournalTrust& t) { SplitAnother(t, kPieces + 1); },
     kJournalMismatch},
    {"SplitAgainIntoMorePiecesConsumed", true,
     [](JournalTrust& t) { SplitAnother(t, kPieces + 1); }, kJournalMismatch},
    {"SameSizesNewContent", false, [](JournalTrust& t) { SplitAnother(t, kPieces); },
     kJournalMismatch},
    {"SameSizesNewContentConsumed", true, [](JournalTrust& t) { SplitAnother(t, kPieces); },
     kJournalMismatch},
    {"MorePiecesOnDiskThanRecorded", false,
     [](JournalTrust& t) { fs::copy_file(t.Piece(kPieces), t.Piece(kPieces + 1)); },
     kJournalMismatch},
    {"LastPieceLineRemoved", true, [](JournalTrust& t) { DropLine(t, "piece=5 "); },
     kJournalMismatch},
    {"MiddlePieceLineRemoved", true, [](JournalTrust& t) { DropLine(t, "piece=3 "); },
     kJournalRefused},
    {"FileChangedUnderItsJournal", true,
     [](JournalTrust& t) {
       std::string bytes = ReadWholeFile(JoinFileOf(t.target));
       bytes[kPieceSize + 5] ^= 0x01;
       JournalTrust::WriteFile(JoinFileOf(t.target), bytes);
     },
     kJournalMismatch},
    {"PieceTakenInReplaced", false,
     [](JournalTrust& t) {
       const std::string first = t.Piece(1);
       std::string bytes = ReadWholeFile(first);
       bytes[kPieceSize - 3] ^= 0x01;
       fs::remove(first);
       JournalTrust::WriteFile(first, bytes);
     },
     kJournalMismatch},
    {"OlderJournalWithoutEnds", false, [](JournalTrust& t) { DropLine(t, "ends="); },
     kJournalMismatch},
    {"TargetInAnotherFolder", true,
     [](JournalTrust& t) {
       fs::create_directory(t.At("elsewhere"));
       SetLine(t, "target", t.At("elsewhere/restored.bin"));
     },
     kJournalRefused},
    {"TargetOfAnotherName", false, [](JournalTrust& t) { SetLine(t, "target", t.At("x.bin")); },
     kJournalRefused},
    {"TargetUpOneFolder", false,
     [](JournalTrust& t) { SetLine(t, "target", t.At("") + "/../restored.bin"); }, kJournalRefused},
    {"BaseInAnotherFolder", true,
     [](JournalTrust& t) {
       fs::create_directory(t.At("elsewhere"));
       for (int32_t n = 3; n <= kPieces; ++n) {
         fs::copy_file(t.Piece(n), t.At("elsewhere/big.bin.Slivved_" + NumberText(n)));
       }
       SetLine(t, "base", t.At("elsewhere/big.bin"));
     },
     kCannotStartAfresh},
};

INSTANTIATE_TEST_SUITE_P(Journals, StaleJournal, testing::ValuesIn(kStaleRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A journal that records everything continues as before; an older one only when a person said
// yes, and then it is still checked for what it does record.
TEST_F(JournalTrust, AMatchingJournalIsContinuedAndAnOlderOneOnlyWhenAPersonSaidYes) {
  ASSERT_NO_FATAL_FAILURE(Interrupt(true));
  const std::optional<JoinJournal> journal = ReadJoinJournal(Journal());
  ASSERT_TRUE(journal);
  EXPECT_TRUE(journal->RecordsEnds());
  EXPECT_TRUE(CheckJournalOnDisk(*FindInterruptedJoin(target)).matches);
  DropLine(*this, "ends=");
  ASSERT_TRUE(ReadJoinJournal(Journal()));
  EXPECT_FALSE(ReadJoinJournal(Journal())->RecordsEnds());
  EXPECT_EQ(Join(true, true), kJournalMismatch);
  ASSERT_EQ(Join(true, true, true), kDone);
  EXPECT_TRUE(FilesEqual(big, target));
  EXPECT_FALSE(fs::exists(Journal()));
}

struct HostileRow {
  const char* name;
  std::function<std::string(std::string)> edit;  // a line in, its text out (empty: dropped)
};

class HostileJournal : public JournalTrust, public testing::WithParamInterface<HostileRow> {};

std::function<std::string(std::string)> Replace(std::string start, std::string with) {
  return [start, with](std::string line) { return line.starts_with(start) ? with : line; };
}

std::function<std::string(std::string)> Twice(std::string start) {
  return [start](std::string line) { return line.starts_with(start) ? line + "\n" + line : line; };
}

// Guards: a journal's lines were taken as they came; numbers, counts and order unchecked.
TEST_P(HostileJournal, IsNoJournalAndIsRefused) {
  ASSERT_NO_FATAL_FAILURE(Interrupt(false));
  EditJournal(Journal(), GetParam().edit);
  EXPECT_FALSE(ReadJoinJournal(Journal()));
  EXPECT_EQ(LookUpJournal(Journal()).standing, JournalStanding::kRefused);
  EXPECT_FALSE(FindInterruptedJoin(target));
}

const HostileRow kHostileRows[] = {
    {"SizeNotANumber", Replace("piece=2 ", "piece=2 2000x")},
    {"SizeNegative", Replace("piece=2 ", "piece=2 -20000")},
    {"SizeBeyond64Bits", Replace("piece=2 ", "piece=2 99999999999999999999")},
    {"SizesOverflowTogether", Replace("piece=2 ", "piece=2 9223372036854775807")},
    {"TargetTwice", Twice("target=")},
    {"PieceTwice", Twice("piece=2 ")},
    {"DoneTwice", Twice("done=2 ")},
    {"EndsTwice", Twice("ends=1 ")},
    {"BaseMissing", Replace("base=", "")},
    {"FormMissing", Replace("form=", "")},
    {"PiecesOutOfOrder", Replace("piece=2 ", "piece=4 20000")},
    {"HugePieceNumber", Replace("piece=2 ", "piece=99999999 20000")},
    {"DoneBeyondItsSize", Replace("done=2 ", "done=2 40001 1 1 20000 1 1")},
    {"EndsNotADigest", Replace("ends=1 ", "ends=1 xyz abc")},
    {"FlagNotABit", Replace("consuming=", "consuming=2")},
    {"FormTooWide", Replace("form=", "form=0 99999999999 1 0 0")},
    {"UnknownLine", Replace("verified=", "verified=0\nnext=/etc/passwd")},
    {"NoPieces", Replace("piece=", "")},
    {"WrongFirstLine", Replace("Slivver join journal", "Slivver join journal 2")},
};

INSTANTIATE_TEST_SUITE_P(Journals, HostileJournal, testing::ValuesIn(kHostileRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A journal names the series to restore on its own only when the series lies beside it.
TEST_F(JournalTrust, AJournalWhoseSeriesLiesElsewhereDoesNotNameItsSeries) {
  ASSERT_NO_FATAL_FAILURE(Interrupt(false));
  JournalLookup lookup = LookUpJournal(Journal());
  ASSERT_TRUE(lookup.join);
  EXPECT_TRUE(lookup.join->seriesBeside);
  EXPECT_EQ(lookup.join->journal.target, target);
  fs::create_directory(Path("elsewhere"));
  SetLine(*this, "base", Path("elsewhere/big.bin"));
  lookup = LookUpJournal(Journal());
  ASSERT_TRUE(lookup.join);
  EXPECT_FALSE(lookup.join->seriesBeside);
}

// A file a restore builds, left without its journal, is told apart from a series never joined.
TEST_F(JournalTrust, AJoinFileWithoutItsJournalIsFound) {
  ASSERT_NO_FATAL_FAILURE(Interrupt(true));
  EXPECT_FALSE(JoinFileWithoutJournal(target));
  fs::remove(Journal());
  EXPECT_EQ(JoinFileWithoutJournal(target), JoinFileOf(target));
  EXPECT_FALSE(JoinFileWithoutJournal(Path("other.bin")));
}

}  // namespace
