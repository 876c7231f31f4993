// A restore that deletes its pieces as it goes, through the program's /join and through
// `slivver join --delete`: never through a link into a file outside the series, never started
// without room, and after a failure it says which pieces are in its file and which are left.
#include <sys/statvfs.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "cli/shell_fixture.h"
#include "support/loop_mount.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPieces = 6;

enum class Door { kProgramJoin, kShellJoin };

enum class Place {
  kHere,            // pieces and restored file in the test's folder
  kNoRoom,          // both on a small medium with room for less than one piece
  kNoRoomElsewhere  // the restored file on such a medium, its pieces not
};

struct Row {
  const char* name;
  int piece;  // the piece that is a link to a file outside the series; 0: none
  bool symbolic;
  bool badFourth;
  Place place;
  const char* said;  // a line the run writes to standard error; empty when it succeeds
};

class ConsumingJoin : public ShellTest, public testing::WithParamInterface<std::tuple<Row, Door>> {
 protected:
  std::string Piece(const std::string& folder, int n) const {
    return folder + "/s.Slivved_" + std::to_string(n);
  }
  // The names of the series' files in the folder, and of any file a join left.
  std::set<std::string> Listing(const std::string& folder) const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("s.")) names.insert(name);
    }
    return names;
  }
  // Leaves less than one piece free on the medium.
  void Fill(const std::string& medium, int64_t piece) const {
    struct statvfs info {};
    ASSERT_EQ(statvfs(medium.c_str(), &info), 0);
    const int64_t free = static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
    ASSERT_GT(free, piece);
    ASSERT_EQ(
        RunShell("fallocate -l " + std::to_string(free - piece / 2) + " '" + medium + "/filler'"),
        0);
  }
};

TEST_P(ConsumingJoin, WritesNothingOutsideTheSeriesAndSaysWhatIsLeft) {
  const auto& [row, door] = GetParam();
  std::optional<LoopMount> medium;
  if (row.place != Place::kHere) {
    medium.emplace(Path("ext4.img"), Path("medium"), 32, "mkfs.ext4 -q -F -m 0");
    if (!medium->Mounted()) GTEST_SKIP() << medium->Reason();
  }
  const int64_t piece = row.place == Place::kHere ? 4000 : 1024 * 1024;
  WriteSettings({piece}, 0, Section("DelFile") + DwordValue("RemoveSmallFiles", 1));
  WriteRandomFile("big.bin", kPieces * piece, 5);
  ASSERT_EQ(Run({"split", "-b", std::to_string(piece), "big.bin", "s"}).exitCode, 0);
  // Where the pieces lie, and where the restored file goes.
  std::string pieces = Dir();
  std::string into = Dir();
  if (row.place == Place::kNoRoom) {
    pieces = Path("medium");
    for (const std::string& name : NamesContaining("s.Slivved_")) {
      fs::copy_file(Path(name), pieces + "/" + name);
      fs::remove(Path(name));
    }
  }
  if (row.place != Place::kHere) {
    into = Path("medium");
    ASSERT_NO_FATAL_FAILURE(Fill(into, piece));
  }
  const std::string outside = Path("backup");
  std::string outsideBytes;
  if (row.piece > 0) {
    const std::string linked = Piece(pieces, row.piece);
    outsideBytes = ReadWholeFile(linked);
    fs::rename(linked, outside);
    if (row.symbolic) {
      fs::create_symlink(outside, linked);
    } else {
      fs::create_hard_link(outside, linked);
    }
  }
  if (row.badFourth) {
    std::fstream file(Piece(pieces, 4), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(7);
    file.put('\x7f');
  }
  const std::set<std::string> before = Listing(pieces);

  const ProgramRun run =
      door == Door::kProgramJoin
          ? Run({"/smallfiles=" + Piece(pieces, 1), "/joinfolder=" + into, "/join", "/exit"})
          : Run({"join", "--delete", "-o", into, Piece(pieces, 1)});

  if (row.piece > 0) {
    EXPECT_TRUE(ReadWholeFile(outside) == outsideBytes);
  }
  const std::string said = row.said;
  if (said.empty()) {
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(FilesEqual(into + "/s", Path("big.bin")));
    for (int n = 1; n <= kPieces; ++n) {
      EXPECT_EQ(fs::symlink_status(Piece(pieces, n)).type(), fs::file_type::not_found) << n;
    }
    return;
  }
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_FALSE(fs::exists(into + "/s"));
  EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("No smaller file was deleted"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("beside its smaller files"), std::string::npos) << run.err;
  if (!row.badFourth) {
    // Refused before anything was changed.
    EXPECT_EQ(Listing(pieces), before);
    EXPECT_FALSE(fs::exists(into + "/s.Slivver-join"));
    return;
  }
  // Taken in: the plain pieces before the bad one; the link, the bad piece and those after it
  // are still there, as the message says.
  for (int n = 1; n <= kPieces; ++n) {
    EXPECT_EQ(fs::symlink_status(Piece(pieces, n)).type() != fs::file_type::not_found,
              n == row.piece || n >= 4)
        << n;
  }
  const std::string still = row.piece == 1 ? "s.Slivved_1, s.Slivved_4 \u2026 s.Slivved_6."
                                           : "s.Slivved_3 \u2026 s.Slivved_6.";
  EXPECT_NE(run.err.find("3 of 6 smaller files are in " + into +
                         "/s.Slivver-join. Still there on their own: " + still),
            std::string::npos)
      << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConsumingJoin,
    testing::Combine(
        testing::Values(
            Row{"FirstHardLink", 1, false, false, Place::kHere, ""},
            Row{"FirstSymbolicLink", 1, true, false, Place::kHere, ""},
            Row{"LaterHardLink", 3, false, false, Place::kHere, ""},
            Row{"FirstHardLinkThenABadPiece", 1, false, true, Place::kHere,
                "The smaller files do not match their checksum list!"},
            Row{"LaterSymbolicLinkThenABadPiece", 3, true, true, Place::kHere,
                "The smaller files do not match their checksum list!"},
            Row{"NoRoomForOnePiece", 0, false, false, Place::kNoRoom,
                "There is not enough free space to restore the file, even taking its smaller "
                "files in one at a time"},
            Row{"NoRoomOnAnotherFileSystem", 0, false, false, Place::kNoRoomElsewhere,
                "Its smaller files lie on another file system"}),
        testing::Values(Door::kProgramJoin, Door::kShellJoin)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) == Door::kProgramJoin ? "ThroughJoin" : "ThroughShell");
    });

}  // namespace
