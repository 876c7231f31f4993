// File > Verify the smaller files: a selected series checked against its checksum list, each
// bad or missing piece named by number and path, and nothing written.
#include <QMenu>
#include <QMetaObject>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/commands_fixture.h"
#include "naming/manifest_name.h"

namespace {

namespace fs = std::filesystem;

// Piece and Overwrite are static so that the Case lambdas, which capture nothing, can call them.
class Verify : public CommandsTest {
 protected:
  // big.bin of size bytes split through the window into pieces of pieceSize bytes, with its
  // checksum list, and the series selected; returns the big file's path.
  std::string SplitAndSelect(int64_t size, int64_t pieceSize, const std::string& name = "big.bin") {
    TMain& w = Started(pieceSize);
    const std::string big = WriteRandomFile(name, size, 1);
    ChooseBigFiles({big});
    Use(w.DoSplit);
    EXPECT_EQ(RunResult, 0);
    EXPECT_TRUE(fs::exists(ManifestPath(big, kDefaultEnding)));
    // Picking piece 1 is what selects the series; the later verify works on this selection.
    ChooseFirstPieces({PieceName(big, kDefaultEnding, 1)});
    return big;
  }
  static std::string Piece(const std::string& big, int n) {
    return PieceName(big, kDefaultEnding, n);
  }
  static void Overwrite(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
};

// One way of damaging a split series. The damage function gets the big file's path, and an empty
// findings list means every piece should pass.
struct Case {
  const char* name;
  std::function<void(const std::string& big)> damage;
  // The findings, by piece number and what is wrong.
  std::vector<std::pair<int, const char*>> findings;
};

TEST_F(Verify, NamesEveryBadPieceByNumberAndPathOrSaysAllAreIntact) {
  // Swaps two files' contents with three renames through a temporary name. Pieces 2 and 3 are both
  // 1000 bytes, so after the swap only the content check catches them, and both are named.
  const auto swap = [](const std::string& a, const std::string& b) {
    fs::rename(a, a + ".tmp");
    fs::rename(b, a);
    fs::rename(a + ".tmp", b);
  };
  const Case cases[] = {
      {"sound", [](const std::string&) {}, {}},
      {"flipped byte",
       [](const std::string& big) {
         std::string bytes = ReadWholeFile(Piece(big, 2));
         // Byte 999 is the last byte of the 1000-byte piece 2. Flipping its low bit keeps the size
         // the same, so only the checksum can tell.
         bytes[999] = static_cast<char>(bytes[999] ^ 0x01);
         Overwrite(Piece(big, 2), bytes);
       },
       {{2, "Wrong content: "}}},
      {"truncated",
       [](const std::string& big) { fs::resize_file(Piece(big, 4), 499); },
       {{4, "Wrong size: "}}},
      {"missing", [](const std::string& big) { fs::remove(Piece(big, 3)); }, {{3, "Missing: "}}},
      // Piece 1 is what selected the series; it may go missing after all.
      {"missing first",
       [](const std::string& big) { fs::remove(Piece(big, 1)); },
       {{1, "Missing: "}}},
      {"swapped pair",
       [&](const std::string& big) { swap(Piece(big, 2), Piece(big, 3)); },
       {{2, "Wrong content: "}, {3, "Wrong content: "}}},
  };
  int series = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 3500 bytes in 1000-byte pieces gives four pieces: 1000, 1000, 1000 and 500. That is why the
    // loops run to 4 and why piece 4 is cut to 499 bytes for a size error. Each case gets its own
    // file name, so one case's damaged series never meets the next case's.
    const std::string big = SplitAndSelect(3500, 1000, "case" + std::to_string(++series) + ".bin");
    TMain& w = W();
    c.damage(big);
    std::vector<std::string> before;
    // Snapshot taken after the damage and before the verify, so the read-only check below compares
    // against the damaged state.
    for (int n = 1; n <= 4; ++n) before.push_back(ReadWholeFile(Piece(big, n)));
    // Messages left from the split are cleared. A message is expected only when something should
    // be found.
    dialogs.messages.clear();
    if (!c.findings.empty()) dialogs.ExpectMessage(Answer::Ok);

    Use(w.VerifySmallFiles);

    std::string lines;
    std::string panel;
    // The expected dialog joins the findings with newlines and the panel joins them with "; ". For
    // the swapped pair this gives "Smaller file 2: Wrong content: <path>" and then the same line
    // for file 3.
    for (const auto& [number, what] : c.findings) {
      const std::string line =
          "Smaller file " + std::to_string(number) + ": " + what + Piece(big, number);
      lines += (lines.empty() ? "" : "\n") + line;
      panel += (panel.empty() ? "" : "; ") + line;
    }
    if (c.findings.empty()) {
      EXPECT_TRUE(dialogs.messages.empty());
      EXPECT_EQ(Panel(1), "All 4 smaller files are intact.");
      EXPECT_EQ(RunResult, 0);
    } else {
      // ASSERT ends the case before messages[0] is read if the count is not one.
      ASSERT_EQ(dialogs.messages.size(), 1u);
      EXPECT_EQ(dialogs.messages[0].text,
                "The smaller files do not match their checksum list!\n" + lines);
      EXPECT_EQ(dialogs.messages[0].caption, "Abnormal termination!");
      EXPECT_EQ(dialogs.messages[0].icon, Icon::Stop);
      EXPECT_EQ(Panel(1), panel);
      EXPECT_EQ(RunResult, 1);
    }
    // Read only: every piece as it was, and the series can still be checked or restored.
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(ReadWholeFile(Piece(big, n)), before[n - 1]) << n;
    // After the check, Verify and Join are offered again and Stop is not.
    EXPECT_TRUE(w.VerifySmallFiles->isEnabled());
    EXPECT_TRUE(w.DoJoin->isEnabled());
    EXPECT_FALSE(w.StopBtn->isEnabled());
  }
}

TEST_F(Verify, WithoutAUsableChecksumListNothingIsCheckedAndThatFails) {
  struct ListCase {
    const char* name;
    std::function<void(const std::string& list)> spoil;
    // For the missing list this is empty; for the unreadable one it is ":1".
    const char* where;  // what follows the list's path in the message
  };
  const ListCase cases[] = {
      {"none", [](const std::string& list) { fs::remove(list); }, ""},
      {"garbage", [](const std::string& list) { Overwrite(list, "not a checksum list\n"); }, ":1"},
  };
  int series = 0;
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    // 2500 bytes gives three pieces: 1000, 1000 and 500.
    const std::string big = SplitAndSelect(2500, 1000, "case" + std::to_string(++series) + ".bin");
    const std::string list = ManifestPath(big, kDefaultEnding);
    c.spoil(list);
    dialogs.messages.clear();
    dialogs.ExpectMessage(Answer::Ok);

    Use(W().VerifySmallFiles);

    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "The smaller files can not be verified, because their checksum list is missing or "
              "can not be read: " +
                  list + c.where);
    EXPECT_EQ(Panel(1), "Abnormal termination!");
    EXPECT_EQ(RunResult, 1);
  }
}

// Two series are checked in one run. The panel shows only the later, sound series (2500 bytes, so
// 3 pieces), while the run result stays 1 because the earlier one failed.
TEST_F(Verify, ABadSeriesFailsTheCommandWhenALaterOneIsSound) {
  TMain& w = Started(1000);
  const std::string bad = WriteRandomFile("bad.bin", 2500, 1);
  const std::string good = WriteRandomFile("good.bin", 2500, 2);
  ChooseBigFiles({bad, good});
  Use(w.DoSplit);
  ASSERT_EQ(RunResult, 0);
  fs::remove(Piece(bad, 2));
  ChooseFirstPieces({Piece(bad, 1), Piece(good, 1)});
  dialogs.messages.clear();
  dialogs.ExpectMessage(Answer::Ok);

  Use(w.VerifySmallFiles);

  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_NE(dialogs.messages[0].text.find("Smaller file 2: Missing: " + Piece(bad, 2)),
            std::string::npos);
  EXPECT_EQ(Panel(1), "All 3 smaller files are intact.");
  EXPECT_EQ(RunResult, 1);
}

TEST_F(Verify, StopEndsTheCheckWithTheWindowLockedUntilThen) {
  constexpr int64_t MiB = int64_t{1} << 20;
  // 3 MiB in 1 MiB pieces gives three pieces, enough reading for Stop to land mid-check.
  const std::string big = SplitAndSelect(3 * MiB, MiB);
  TMain& w = W();
  dialogs.messages.clear();
  bool lockedWhileReading = false;
  // At the check's first message pump.
  QMetaObject::invokeMethod(
      &w,
      [&] {
        lockedWhileReading = !w.File1->menuAction()->isEnabled() && w.StopBtn->isEnabled();
        w.StopBtn->click();
      },
      Qt::QueuedConnection);
  dialogs.ExpectMessage(Answer::Ok);

  Use(w.VerifySmallFiles);

  EXPECT_TRUE(lockedWhileReading);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "The splitting/restoring was not finished!");
  EXPECT_EQ(RunResult, 1);
  // The stop request is cleared once the check ends, so it cannot carry over into the next
  // command.
  EXPECT_FALSE(StopRequested);
  EXPECT_FALSE(w.StopBtn->isEnabled());
  EXPECT_TRUE(w.File1->menuAction()->isEnabled());
  EXPECT_TRUE(w.VerifySmallFiles->isEnabled());
}

// Picked by its checksum list, a series stays selected without its first piece: the user is
// told it is missing, verifying names it with the others, and a join restores nothing.
TEST_F(Verify, AChecksumListSelectsItsSeriesWhoseFirstPieceIsGone) {
  // Pieces 1 and 3 are removed and the series is picked by its checksum list. Selecting warns once
  // that piece 1 is missing. Verify then names both missing pieces. After the big file is removed,
  // Join fails with the same warning, creates no big file and keeps piece 2.
  TMain& w = Started(1000);
  const std::string big = WriteRandomFile("big.bin", 3500, 1);
  ChooseBigFiles({big});
  Use(w.DoSplit);
  fs::remove(Piece(big, 1));
  fs::remove(Piece(big, 3));
  const std::string missingFirst = "File is missing: " + Piece(big, 1);
  dialogs.messages.clear();
  dialogs.ExpectMessage(Answer::Ok, missingFirst);

  ChooseFirstPieces({ManifestPath(big, kDefaultEnding)});

  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(w.VerifySmallFiles->isEnabled());
  EXPECT_TRUE(w.DoJoin->isEnabled());
  dialogs.ExpectMessage(Answer::Ok);
  Use(w.VerifySmallFiles);
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[1].text,
            "The smaller files do not match their checksum list!\n"
            "Smaller file 1: Missing: " +
                Piece(big, 1) + "\nSmaller file 3: Missing: " + Piece(big, 3));
  EXPECT_EQ(RunResult, 1);

  fs::remove(big);
  dialogs.ExpectMessage(Answer::Ok, missingFirst);
  Use(w.DoJoin);
  EXPECT_EQ(RunResult, 1);
  EXPECT_FALSE(fs::exists(big));
  EXPECT_TRUE(fs::exists(Piece(big, 2)));
}

}  // namespace
