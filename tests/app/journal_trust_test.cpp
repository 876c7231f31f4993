// A journal that is stale or edited, through the window: selected by a piece of its series or
// by the journal itself. It is not continued, the window says why, and nothing changes.
#include <filesystem>
#include <functional>
#include <map>
#include <numeric>
#include <string>

#include "app/commands_fixture.h"
#include "engine/convert.h"
#include "naming/manifest_name.h"
#include "support/file_bytes.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t kPieceSize = 1000;
constexpr int kPieces = 6;

class JournalTrustWindow : public CommandsTest {
 public:
  // movie.avi in six pieces with their checksum list, in series/, where it is restored too,
  // and a join of them (consuming or copying) stopped by a bad piece 4, mended since.
  void Interrupt(bool consuming) {
    folder_ = Folder("series");
    StoreSplitPath(folder_);
    TMain& w = Started();
    base_ = folder_ + "/movie.avi";
    original_ = ReadWholeFile(WriteRandomFile("series/movie.avi", kPieceSize * kPieces - 500, 4));
    Split(base_, kPieces);
    fs::remove(base_);
    const std::string fourth = Piece(4);
    const std::string good = ReadWholeFile(fourth);
    WriteFile("series/movie.avi.Slivved_4", std::string(good.size(), 'x'));
    if (w.RemoveSmall->isChecked() != consuming) Use(w.RemoveSmall);
    ChooseFirstPieces({Piece(1)});
    dialogs.ExpectMessage(Answer::Ok, fourth);
    Use(w.DoJoin);
    WriteFile("series/movie.avi.Slivved_4", good);
    ASSERT_TRUE(Exists(Journal()));
  }

  // Splits the file under base into pieces of kPieceSize, with a checksum list.
  void Split(const std::string& file, int pieces) {
    Convert convert;
    convert.BigFilePath = file;
    convert.PieceBasePath = base_;
    convert.PieceCount = pieces;
    const int64_t size = platform::FileSize(file);
    convert.PieceSizes.assign(1, 0);
    for (int n = 1; n <= pieces; ++n) {
      convert.PieceSizes.push_back(std::min(kPieceSize, size - (n - 1) * kPieceSize));
    }
    TransferRange range;
    range.SplitLength = size;
    ASSERT_EQ(convert.Split({.ramPercent = 10,
                             .filePercent = 100,
                             .ending = kDefaultEnding,
                             .writeChecksums = true,
                             .range = range}),
              kDone);
  }

  // Another movie.avi split again, without a checksum list.
  void SplitAnother(int pieces) {
    for (int n = 1; n <= kPieces + 1; ++n) fs::remove(Piece(n));
    WriteRandomFile("series/movie.avi", kPieceSize * pieces - 500, 8);
    Split(base_, pieces);
    fs::remove(base_);
    fs::remove(ManifestPath(base_, kDefaultEnding));
  }

  // Each journal line that starts with key gets the value; an empty value drops the line.
  void SetLine(const std::string& key, const std::string& value) {
    WriteFile("series/movie.avi.Slivver-join.state",
              WithLineSet(ReadWholeFile(Journal()), key, value));
  }

  std::map<std::string, std::string> Snapshot() const { return FilesBelow(Dir(), SettingsPath()); }

  std::string Piece(int n) const { return PieceName(base_, kDefaultEnding, n); }
  std::string Journal() const { return folder_ + "/movie.avi.Slivver-join.state"; }
  std::string At(const std::string& name) const { return Path(name); }

  std::string folder_;
  std::string base_;
  std::string original_;
};

struct WindowRow {
  const char* name;
  bool consuming;
  std::function<void(JournalTrustWindow&)> change;
  const char* says;  // what the window says, in English
};

const WindowRow kRows[] = {
    {"SplitAgainIntoMorePieces", false, [](JournalTrustWindow& t) { t.SplitAnother(kPieces + 1); },
     "is not what its journal records"},
    {"SameSizesNewContent", true, [](JournalTrustWindow& t) { t.SplitAnother(kPieces); },
     "is not what its journal records"},
    {"LastPieceLineRemoved", true, [](JournalTrustWindow& t) { t.SetLine("piece=6 ", ""); },
     "is not what its journal records"},
    {"MorePiecesOnDiskThanRecorded", false,
     [](JournalTrustWindow& t) { fs::copy_file(t.Piece(kPieces), t.Piece(kPieces + 1)); },
     "is not what its journal records"},
    {"TargetInAnotherFolder", true,
     [](JournalTrustWindow& t) {
       fs::create_directory(t.At("elsewhere"));
       t.SetLine("target=", t.At("elsewhere/movie.avi"));
     },
     "cannot be used"},
};

class StaleJournalInTheWindow : public JournalTrustWindow,
                                public testing::WithParamInterface<std::tuple<WindowRow, bool>> {};

// Guards: a stale journal made a join report success for a wrong file, and an edited one led
// it to write outside its folder.
TEST_P(StaleJournalInTheWindow, IsNotContinuedAndNothingChanges) {
  const auto& [row, byJournal] = GetParam();
  ASSERT_NO_FATAL_FAILURE(Interrupt(row.consuming));
  row.change(*this);
  const auto before = Snapshot();
  dialogs.ExpectMessage(Answer::Ok, row.says);
  const std::string piece = Exists(Piece(1)) ? Piece(1) : Piece(5);
  const size_t shown = dialogs.messages.size();
  ChooseFirstPieces({byJournal ? Journal() : piece});
  // Refused at once, or when the join would begin.
  if (dialogs.messages.size() == shown) Use(W().DoJoin);
  EXPECT_EQ(dialogs.messages.size(), shown + 1);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_FALSE(Exists(base_));
  platform::ChangeWorkingDirectory(Dir());
}

INSTANTIATE_TEST_SUITE_P(Journals, StaleJournalInTheWindow,
                         testing::Combine(testing::ValuesIn(kRows), testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "ByJournal" : "ByPiece");
                         });

// A journal that matches what is on disk is continued when picked by itself.
TEST_F(JournalTrustWindow, AMatchingJournalPickedByItselfIsContinued) {
  ASSERT_NO_FATAL_FAILURE(Interrupt(true));
  ChooseFirstPieces({Journal()});
  dialogs.ExpectMessage(Answer::Yes, "Continue it?");
  Use(W().DoJoin);
  EXPECT_EQ(ReadWholeFile(base_), original_);
  EXPECT_FALSE(Exists(Journal()));
  platform::ChangeWorkingDirectory(Dir());
}

// A journal whose series lies in another folder does not name a series by itself.
TEST_F(JournalTrustWindow, AJournalWhoseSeriesLiesElsewhereIsRefused) {
  ASSERT_NO_FATAL_FAILURE(Interrupt(true));
  fs::create_directory(At("elsewhere"));
  for (int n = 4; n <= kPieces; ++n) {
    fs::copy_file(Piece(n), At("elsewhere/movie.avi.Slivved_" + std::to_string(n)));
  }
  SetLine("base=", At("elsewhere/movie.avi"));
  const auto before = Snapshot();
  dialogs.ExpectMessage(Answer::Ok, "cannot be used");
  ChooseFirstPieces({Journal()});
  EXPECT_EQ(Snapshot(), before);
  platform::ChangeWorkingDirectory(Dir());
}

// Guards: a consuming restore whose journal was lost was reported only as its first piece
// missing, though its file holds that piece.
TEST_F(JournalTrustWindow, ALostJournalOfAConsumingRestoreNamesItsFile) {
  ASSERT_NO_FATAL_FAILURE(Interrupt(true));
  fs::remove(Journal());
  const auto before = Snapshot();
  dialogs.ExpectMessage(Answer::Ok, "movie.avi.Slivver-join is there without its journal");
  const size_t shown = dialogs.messages.size();
  ChooseFirstPieces({Piece(5)});
  // Said at once, or when the join would begin.
  if (dialogs.messages.size() == shown) Use(W().DoJoin);
  EXPECT_EQ(dialogs.messages.size(), shown + 1);
  EXPECT_EQ(Snapshot(), before);
  platform::ChangeWorkingDirectory(Dir());
}

}  // namespace
