// The split command through the window: every selected file, reports, Stop, extraction.
#include <QLabel>
#include <QMetaObject>
#include <cerrno>
#include <cstring>

#include "app/commands_fixture.h"

namespace {

class Split : public CommandsTest {
 protected:
  // Presses Stop at the transfer's first message pump: the click is queued now and handled
  // when the transfer lets the window handle its events.
  void PressStopDuringTheTransfer() {
    // The click is queued rather than made now, so it reaches Stop only when the transfer lets the
    // window handle its events, while Stop is enabled.
    QToolButton* stop = W().StopBtn;
    QMetaObject::invokeMethod(
        stop,
        [stop] {
          EXPECT_TRUE(stop->isEnabled());
          stop->click();
        },
        Qt::QueuedConnection);
  }
};

TEST_F(Split, EveryFileIsSplitAndRecorded) {
  // A base size of 1000 makes 3 pieces of 2500 bytes and 2 of 1800.
  TMain& w = Started(1000);
  const std::string a = WriteRandomFile("a.bin", 2500, 1);
  const std::string b = WriteRandomFile("b.bin", 1800, 2);
  ChooseBigFiles({a, b});
  Use(w.DoSplit);

  // Joined reads back the given number of pieces one after another, so equal bytes show that no
  // piece was lost or cut short.
  EXPECT_TRUE(Joined(a, 3) == ReadWholeFile(a));
  EXPECT_TRUE(Joined(b, 2) == ReadWholeFile(b));
  EXPECT_FALSE(Exists(PieceName(a, kDefaultEnding, 4)));
  // Bases and counts are recorded in the order the files were chosen.
  EXPECT_EQ(State().SplitBases, (std::vector<std::string>{a, b}));
  EXPECT_EQ(State().SplitCounts, (std::vector<int32_t>{3, 2}));
  EXPECT_EQ(Panel(1), "The file(s) have been split!");
  EXPECT_EQ(w.lblNrFiles->text().toStdString(), "Nr. of files: 2");
  EXPECT_EQ(RunResult, 0);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_TRUE(w.CreateUnslivverFile->isEnabled());
  EXPECT_TRUE(w.SelfUnitBtn->isEnabled());
  // A finished split disables itself and its place chooser until files are chosen again.
  EXPECT_FALSE(w.DoSplit->isEnabled());
  EXPECT_FALSE(w.FindPlaceToSmallFiles->isEnabled());
  EXPECT_FALSE(w.StopBtn->isEnabled());
  // The lock is gone again.
  EXPECT_TRUE(w.SplitAFileBtn->isEnabled());
  EXPECT_TRUE(w.File1->isEnabled());
}

TEST_F(Split, AFailingFileIsReportedAndTheOthersAreSplit) {
  TMain& w = Started(1000);
  const std::string a = WriteRandomFile("a.bin", 2500, 1);
  const std::string b = WriteRandomFile("b.bin", 2500, 2);
  const std::string c = WriteRandomFile("c.bin", 2500, 3);
  // The second file's first piece reads back with a wrong size.
  const std::string bPiece = PieceName(b, kDefaultEnding, 1);
  // Only b's first piece reads back with a wrong size, so only b fails its size check.
  platform::seam::OverrideFileSize([bPiece](const std::string& path) {
    return path == bPiece ? std::optional<int64_t>(1) : std::nullopt;
  });
  ChooseBigFiles({a, b, c});
  dialogs.ExpectMessage(Answer::Ok, "The sizes of the files differ. The disk may be full.");
  Use(w.DoSplit);

  // One message is shown for the one failing file, and a and c are still split after it.
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].caption, "Abnormal termination!");
  EXPECT_EQ(dialogs.messages[0].icon, Icon::Stop);
  EXPECT_TRUE(Joined(a, 3) == ReadWholeFile(a));
  EXPECT_TRUE(Joined(c, 3) == ReadWholeFile(c));
  // The panel still reports the split, but the run's result is 1.
  EXPECT_EQ(Panel(1), "The file(s) have been split!");
  EXPECT_EQ(RunResult, 1);
  EXPECT_EQ(State().SplitBases, (std::vector<std::string>{a, b, c}));
  // The failing file is still recorded with its three pieces.
  EXPECT_EQ(State().SplitCounts, (std::vector<int32_t>{3, 3, 3}));
  // After any failure neither batch command is offered.
  EXPECT_FALSE(w.CreateUnslivverFile->isEnabled());
  EXPECT_FALSE(w.SelfUnitBtn->isEnabled());
}

TEST_F(Split, AFileThatFitsOnePieceNeedsNoSplitting) {
  const std::string parts = Folder("parts");
  StoreJoinPath(parts);
  TMain& w = Started(1000);
  // 600 bytes fit within one 1000-byte piece, so no piece numbers are made.
  const std::string small = WriteRandomFile("small.bin", 600);
  ChooseBigFiles({small});
  Use(w.DoSplit);

  EXPECT_EQ(Panel(1), "No need to split this file");
  // The lone piece carries the big file's own name in the pieces' folder.
  EXPECT_EQ(ReadWholeFile(parts + "/small.bin"), ReadWholeFile(small));
  EXPECT_FALSE(Exists(parts + "/small.bin.Slivved_1"));
  // The recorded base is the copy in the pieces' folder, not the original.
  EXPECT_EQ(State().SplitBases, (std::vector<std::string>{parts + "/small.bin"}));
  EXPECT_EQ(State().SplitCounts, (std::vector<int32_t>{1}));
  EXPECT_EQ(RunResult, 0);
  EXPECT_FALSE(w.CreateUnslivverFile->isEnabled());
  EXPECT_FALSE(w.SelfUnitBtn->isEnabled());
}

TEST_F(Split, StopThenNoEndsThatFileAndGoesOnWithTheNext) {
  TMain& w = Started(1000);
  const std::string a = WriteRandomFile("a.bin", 2500, 1);
  const std::string b = WriteRandomFile("b.bin", 2500, 2);
  ChooseBigFiles({a, b});
  // The first answer ends the file being split; the second acknowledges the report that it was not
  // finished.
  dialogs.ExpectMessage(Answer::No, "Would you like to go on?");
  dialogs.ExpectMessage(Answer::Ok, "The splitting/restoring was not finished!");
  PressStopDuringTheTransfer();
  Use(w.DoSplit);

  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[1].caption, "The program was interrupted!");
  EXPECT_EQ(dialogs.messages[1].icon, Icon::Exclamation);
  EXPECT_TRUE(Joined(b, 3) == ReadWholeFile(b));
  // a stopped before its third piece, while b was split whole after it.
  EXPECT_FALSE(Exists(PieceName(a, kDefaultEnding, 3)));
  EXPECT_EQ(RunResult, 1);
  // The stop request is cleared, so it does not stop the next run.
  EXPECT_FALSE(StopRequested);
  EXPECT_FALSE(w.StopBtn->isEnabled());
  EXPECT_FALSE(w.CreateUnslivverFile->isEnabled());
}

TEST_F(Split, StopThenYesFinishesTheFile) {
  TMain& w = Started(1000);
  const std::string a = WriteRandomFile("a.bin", 2500, 1);
  ChooseBigFiles({a});
  dialogs.ExpectMessage(Answer::Yes, "Would you like to go on?");
  PressStopDuringTheTransfer();
  Use(w.DoSplit);
  EXPECT_TRUE(Joined(a, 3) == ReadWholeFile(a));
  EXPECT_EQ(RunResult, 0);
}

TEST_F(Split, PiecesOnRemovableMediaOfferTheBatchFile) {
  struct Case {
    const char* name;
    Answer answer;
  };
  // Each case starts its own window and its own folder for the pieces.
  for (const Case& c : {Case{"yes", Answer::Yes}, Case{"no", Answer::No}}) {
    SCOPED_TRACE(c.name);
    const std::string stick = Folder(std::string("stick-") + c.name);
    StoreJoinPath(stick);
    TMain& w = Started(1000);
    // Only paths under the case's own folder count as removable media.
    platform::seam::OverrideRemovable([stick](const std::string& path) {
      return std::optional<bool>(path.rfind(stick, 0) == 0);
    });
    const std::string big = WriteRandomFile("big.bin", 2500);
    ChooseBigFiles({big});
    dialogs.ExpectMessage(c.answer, "Create a self-uniting file (optional)?");
    // Only a yes leads to the save dialog, which proposes the batch file in the pieces' folder.
    if (c.answer == Answer::Yes) dialogs.ExpectSave(stick + "/SelfUnit.bat");
    Use(w.DoSplit);

    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].caption, "For later use");
    EXPECT_EQ(dialogs.messages[0].icon, Icon::Question);
    EXPECT_EQ(Exists(stick + "/SelfUnit.bat"), c.answer == Answer::Yes);
    // Once the batch file is written its command is disabled; after a no it stays available.
    EXPECT_EQ(w.CreateUnslivverFile->isEnabled(), c.answer == Answer::No);
    // The messages are cleared so the next case counts only its own.
    dialogs.messages.clear();
  }
}

TEST_F(Split, PiecesOnFixedMediaAreNotOfferedTheBatchFile) {
  TMain& w = Started(1000);
  ChooseBigFiles({WriteRandomFile("big.bin", 2500)});
  Use(w.DoSplit);
  // Pieces on fixed media bring no question, and the command stays available.
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_TRUE(w.CreateUnslivverFile->isEnabled());
}

TEST_F(Split, MissingFilesFailTheCommand) {
  // Guards against a split that reports success to a calling program while a file is missing.
  struct Case {
    const char* name;
    bool deleted;  // removed from disk after the choice, else unreadable once it was listed
    const char* message;
  };
  const Case cases[] = {
      {"deleted after the choice", true, "Could not read the big file."},
      {"missing when chosen", false, "File is missing: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMain& w = Started(1000);
    const std::string a = WriteRandomFile("a.bin", 2500, 1);
    const std::string b = WriteRandomFile("b.bin", 2500, 2);
    if (c.deleted) {
      ChooseBigFiles({a, b});
      std::filesystem::remove(b);
    } else {
      // A first piece named with a big file on the command line is kept with the size it has
      // when it is taken, which fails here after the listing found it.
      const std::string piece = PieceName(b, kDefaultEnding, 1);
      // b no longer exists under its own name, only as a first piece.
      std::filesystem::rename(b, piece);
      auto sizings = std::make_shared<int>(0);
      // The first size query gives the real size, so the listing finds the piece; every later
      // query reports -1, as if it could not be read.
      platform::seam::OverrideFileSize([piece, sizings](const std::string& path) {
        return path == piece && ++*sizings > 1 ? std::optional<int64_t>(-1) : std::nullopt;
      });
      w.ProcessCommandLine({"slivver", "/bigfile=" + a, "/smallfiles=" + piece});
    }
    // RunResult is reset, so the check below sees only what the split set.
    RunResult = 0;
    dialogs.ExpectMessage(Answer::Ok, c.message);
    Use(w.DoSplit);
    EXPECT_EQ(RunResult, 1);
    // The file that could be read is still split whole.
    EXPECT_TRUE(Joined(a, 3) == ReadWholeFile(a));
    EXPECT_FALSE(w.CreateUnslivverFile->isEnabled());
    dialogs.messages.clear();
  }
}

TEST_F(Split, AFurtherFileWhosePlanIsRefusedIsNotSplit) {
  // Guards against splitting by a refused plan, which would make thousands of empty pieces.
  TMain& w = Started(1);
  const std::string a = WriteRandomFile("a.bin", 3, 1);
  const std::string b = WriteRandomFile("b.bin", 40000, 2);
  ChooseBigFiles({a, b});
  dialogs.ExpectMessage(Answer::Ok, "Choose a bigger Base Size");
  Use(w.DoSplit);
  EXPECT_TRUE(Joined(a, 3) == ReadWholeFile(a));
  EXPECT_FALSE(Exists(PieceName(b, kDefaultEnding, 1)));
  EXPECT_EQ(RunResult, 1);
  // Both files are recorded, even though b made no pieces.
  EXPECT_EQ(State().SplitCounts.size(), 2u);
  EXPECT_FALSE(w.CreateUnslivverFile->isEnabled());
}

// Guards: a big file that another program replaced during its split was deleted after it, and
// a calling program got 0 for a run that left the file in place.
TEST_F(Split, ABigFileReplacedDuringItsSplitIsKeptAndTheRunEndsWith1) {
  TMain& w = Started(1000);
  const std::string a = WriteRandomFile("a.bin", 2500, 1);
  const std::string original = ReadWholeFile(a);
  // With the big file set to be deleted after its split, the replacement must keep it in place.
  Use(w.RemoveBig);
  ChooseBigFiles({a});
  const std::string other = WriteRandomFile("other.bin", 2500, 2);
  // Another program moves a file over the big file's name while piece 2 is being made.
  platform::seam::BeforeOpen([&](const std::string& path) {
    // The existence check lets the rename happen only once, and only when piece 2 is opened.
    if (path == PieceName(a, kDefaultEnding, 2) && std::filesystem::exists(other)) {
      std::filesystem::rename(other, a);
    }
  });
  dialogs.ExpectMessage(Answer::Ok,
                        "The big file is not deleted, because it was changed or replaced during "
                        "the splitting: " +
                            a);
  Use(w.DoSplit);

  // The pieces hold the original bytes, while the replacement stays under the big file's name.
  EXPECT_TRUE(Joined(a, 3) == original);
  EXPECT_FALSE(ReadWholeFile(a) == original);
  EXPECT_EQ(Panel(1), "The file(s) have been split!");
  EXPECT_EQ(RunResult, 1);
}

}  // namespace

namespace {

TEST_F(Split, AFailingWriteNamesThePieceAndTheReasonInTheDetailsAndTheTooltip) {
  TMain& w = Started(1000);
  const std::string big = WriteRandomFile("big.bin", 2500);
  const std::string piece = PieceName(big, kDefaultEnding, 2);
  ChooseBigFiles({big});
  // Writes fail with ENOSPC after 1500 bytes, which falls within piece 2 (bytes 1000 to 1999).
  platform::seam::FailWritesAfter(1500, ENOSPC);
  // Declining the retry turns the failed write into a size mismatch reported next.
  dialogs.ExpectMessage(Answer::No, "Would you like to try again");
  dialogs.ExpectMessage(Answer::Ok, "The sizes of the files differ. The disk may be full.");
  Use(w.DoSplit);

  // The detail pairs the failing piece's path with the system's text for the error.
  const std::string detail = piece + ": " + std::strerror(ENOSPC);
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[0].caption, "Failed to write the output file!");
  EXPECT_EQ(dialogs.messages[0].detail, detail);
  EXPECT_EQ(dialogs.messages[1].caption, "Abnormal termination!");
  EXPECT_EQ(dialogs.messages[1].detail, detail);
  EXPECT_EQ(Panel(1), "Abnormal termination!");
  // The panel's tooltip carries the same detail as the messages.
  auto* panel = Child<QLabel>(&w, "MessagePanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_NE(panel->toolTip().toStdString().find(detail), std::string::npos)
      << panel->toolTip().toStdString();

  // The next message drops the detail.
  platform::seam::Reset();
  ChooseBigFiles({big});
  Use(w.DoSplit);
  EXPECT_EQ(panel->toolTip().toStdString().find(detail), std::string::npos);
}

}  // namespace
