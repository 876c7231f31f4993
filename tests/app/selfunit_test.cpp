// The self-uniting batch file written from the window after a split.
#include <QDateTime>
#include <QLocale>
#include <regex>

#include "app/commands_fixture.h"
#include "support/self_unit_example.h"

namespace {

// Every test here starts from the same split, so a written batch file can be compared with one
// fixed example and its two commands start out enabled.
class SelfUnit : public CommandsTest {
 protected:
  // The example: movie.avi of 3000000 bytes split into three pieces of the default base size.
  TMain& SplitTheExample(const std::string& name = "movie.avi") {
    // No base size is passed, so the window keeps its default base size, which cuts the 3000000
    // bytes below into three pieces.
    TMain& w = Started();
    // The name is a parameter so that one test can give the big file a name the batch file must
    // refuse.
    ChooseBigFiles({WriteRandomFile(name, 3000000)});
    // The split runs to its end inside Use, so the pieces and the window's state are in place when
    // the test goes on.
    Use(w.DoSplit);
    return w;
  }

  // Builds the date line in the form the written file carries: the default locale's short date, a
  // space, then its long time.
  static std::string DateTimeNow() {
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    return (locale.toString(now.date(), QLocale::ShortFormat) + " " +
            locale.toString(now.time(), QLocale::LongFormat))
        .toStdString();
  }
};

TEST_F(SelfUnit, TheExampleIsWrittenAfterASplit) {
  TMain& w = SplitTheExample();
  ASSERT_TRUE(w.SelfUnitBtn->isEnabled());
  const std::string batch = Path("SelfUnit.bat");
  dialogs.ExpectSave(batch);
  // The clock is read before and after the press, so a second that turns over while the file is
  // written still matches one of the two examples.
  const std::string before = DateTimeNow();
  Press(w.SelfUnitBtn);
  const std::string after = DateTimeNow();

  // The last recorded request is the dialog this press opened, since the split before it opened
  // none.
  const FileDialogRequest& request = dialogs.fileDialogs.back();
  EXPECT_EQ(request.title, "Create a self-uniting file (optional)");
  EXPECT_EQ(request.filter, "*.bat|*.bat|*.sh|*.sh");
  EXPECT_EQ(request.startFolder, Dir());
  EXPECT_EQ(request.proposedName, "SelfUnit.bat");

  const std::string written = ReadWholeFile(batch);
  // Either time may be the one the file carries, so both examples are accepted.
  EXPECT_TRUE(written == MovieSelfUnitExample(before) || written == MovieSelfUnitExample(after))
      << written;
  EXPECT_EQ(Panel(1), "Self-uniting file created");
  // Writing the file disables both of its commands until the next split.
  EXPECT_FALSE(w.CreateUnslivverFile->isEnabled());
  EXPECT_FALSE(w.SelfUnitBtn->isEnabled());
  EXPECT_TRUE(dialogs.messages.empty());
}

// The pattern also checks the CR LF line endings around the date line, and the time zone as one
// word with no spaces.
TEST_F(SelfUnit, DateLineUsesTheUsersShortDateAndLongTime) {
  // The tests run in the United States format: M/d/yy and h:mm:ss AP with the time zone.
  TMain& w = SplitTheExample();
  dialogs.ExpectSave(Path("SelfUnit.bat"));
  Use(w.CreateUnslivverFile);
  const std::string written = ReadWholeFile(Path("SelfUnit.bat"));
  const std::regex line(
      R"(\r\necho Self-uniting file; \d{1,2}/\d{1,2}/\d{2} \d{1,2}:\d{2}:\d{2} [AP]M \S+\r\n)");
  EXPECT_TRUE(std::regex_search(written, line)) << written.substr(0, 200);
}

TEST_F(SelfUnit, ARefusedNameIsToldAndNothingIsWritten) {
  // Guards against a batch file that a file name could make run a command of its own.
  TMain& w = SplitTheExample("a\"&del x.avi");
  // Only the start of the message is queued here; its whole text, with the refused name, is
  // checked below.
  dialogs.ExpectMessage(Answer::Ok, "This name can not be written into the self-uniting file: ");
  dialogs.ExpectSave(Path("SelfUnit.bat"));
  Use(w.CreateUnslivverFile);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text,
            "This name can not be written into the self-uniting file: a\"&del x.avi");
  EXPECT_EQ(dialogs.messages[0].caption, "Could NOT create the self-uniting file!");
  EXPECT_EQ(dialogs.messages[0].icon, Icon::Exclamation);
  EXPECT_EQ(dialogs.messages[0].buttons, Buttons::Ok);
  EXPECT_FALSE(Exists(Path("SelfUnit.bat")));
  // Nothing was written, so the command stays available for another try.
  EXPECT_TRUE(w.CreateUnslivverFile->isEnabled());
}

TEST_F(SelfUnit, ASizeMismatchIsToldAndBothCommandsStay) {
  TMain& w = SplitTheExample();
  const std::string batch = Path("SelfUnit.bat");
  // The written batch file reads back as 3 bytes, so the size check after writing fails while
  // every other path keeps its real size.
  platform::seam::OverrideFileSize([batch](const std::string& path) {
    return path == batch ? std::optional<int64_t>(3) : std::nullopt;
  });
  dialogs.ExpectMessage(Answer::Ok, "Could NOT create the self-uniting file!");
  dialogs.ExpectSave(batch);
  Use(w.CreateUnslivverFile);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].caption, "Abnormal termination!");
  EXPECT_EQ(dialogs.messages[0].icon, Icon::Exclamation);
  // The short file is left on disk, and both commands stay enabled for another try.
  EXPECT_TRUE(Exists(batch));
  EXPECT_TRUE(w.CreateUnslivverFile->isEnabled());
  EXPECT_TRUE(w.SelfUnitBtn->isEnabled());
}

TEST_F(SelfUnit, NothingIsWrittenWhenTheDialogIsCancelledOrTheFileCannotBeMade) {
  TMain& w = SplitTheExample();
  // No path means the save dialog was cancelled.
  dialogs.ExpectSave(std::nullopt);
  Use(w.CreateUnslivverFile);
  EXPECT_EQ(Panel(1), "Could NOT create the self-uniting file!");
  EXPECT_FALSE(Exists(Path("SelfUnit.bat")));
  EXPECT_TRUE(w.CreateUnslivverFile->isEnabled());

  // A folder that does not exist leaves the file unmade; only the panel tells of it, with no
  // message box.
  dialogs.ExpectSave(Path("no-such-folder/SelfUnit.bat"));
  Use(w.CreateUnslivverFile);
  EXPECT_EQ(Panel(1), "Could NOT create the self-uniting file!");
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_TRUE(w.CreateUnslivverFile->isEnabled());
}

}  // namespace

namespace {

// Adds running the written shell script to the self-uniting fixture.
class RejoinScriptFromTheWindow : public SelfUnit {
 protected:
  // Restores the example with the script under dash, from another folder, once the big file
  // has gone.
  void ExpectTheScriptRestoresTheExample(const std::string& script) {
    const std::string original = ReadWholeFile(Path("movie.avi"));
    // The big file is removed first, so only the script can bring it back.
    std::filesystem::remove(Path("movie.avi"));
    // The script runs from the root folder, so it must find the pieces without relying on the
    // working directory; its output is shown if it fails.
    EXPECT_EQ(RunShell("cd / && dash '" + script + "' >'" + Path("out.txt") + "' 2>&1"), 0)
        << ReadWholeFile(Path("out.txt"));
    EXPECT_EQ(ReadWholeFile(Path("movie.avi")), original);
  }
};

TEST_F(RejoinScriptFromTheWindow, TheShellEntryAddsTheEndingAndTheScriptChecksTheChecksums) {
  if (RunShell("command -v dash >/dev/null") != 0) GTEST_SKIP() << "dash is missing";
  TMain& w = SplitTheExample();
  // Entry 1 is the second pair of the filter, the shell script's.
  dialogs.ChooseSaveFilter(1);
  dialogs.ExpectSave(Path("Restore"));
  Use(w.CreateUnslivverFile);

  // The chosen name has no ending, so ".sh" is added and nothing is written under the bare name.
  EXPECT_FALSE(Exists(Path("Restore")));
  const std::string script = ReadWholeFile(Path("Restore.sh"));
  // rfind at position 0 tests that the script begins with the shell line.
  EXPECT_EQ(script.rfind("#!/bin/sh\n", 0), 0u);
  EXPECT_EQ(Panel(1), "Self-uniting file created");
  EXPECT_FALSE(w.CreateUnslivverFile->isEnabled());
  // The sizes the split left and the hashes of its checksum list.
  const std::string list = ReadWholeFile(Path("movie.avi.Slivved_.sha256"));
  // The list holds each hash followed by two spaces before the piece's name, so the 64-character
  // hash starts 66 characters before the name.
  const std::string hash2 = list.substr(list.find("movie.avi.Slivved_2") - 66, 64);
  // Each piece appears in the script as its quoted name, size and hash, so the script can check
  // the pieces before joining them.
  EXPECT_NE(script.find("'movie.avi.Slivved_2' '" +
                        std::to_string(platform::FileSize(Path("movie.avi.Slivved_2"))) + "' '" +
                        hash2 + "'"),
            std::string::npos)
      << script;
  ExpectTheScriptRestoresTheExample(Path("Restore.sh"));
}

TEST_F(RejoinScriptFromTheWindow, TheNameDecidesWhateverEntryIsChosen) {
  TMain& w = SplitTheExample();
  dialogs.ExpectSave(Path("Restore.sh"));
  Use(w.CreateUnslivverFile);
  EXPECT_EQ(ReadWholeFile(Path("Restore.sh")).rfind("#!/bin/sh\n", 0), 0u);

  // Writing the file disabled its command, so a fresh split is made to enable it again.
  ChooseBigFiles({Path("movie.avi")});
  Use(w.DoSplit);
  dialogs.ChooseSaveFilter(1);
  dialogs.ExpectSave(Path("Again.sh"));
  Use(w.CreateUnslivverFile);
  EXPECT_TRUE(Exists(Path("Again.sh")));
  // A name that already ends in ".sh" gets no second ending.
  EXPECT_FALSE(Exists(Path("Again.sh.sh")));

  // The proposed batch file name kept with the shell entry chosen: the script takes its place.
  ChooseBigFiles({Path("movie.avi")});
  Use(w.DoSplit);
  dialogs.ChooseSaveFilter(1);
  dialogs.ExpectSave(Path("SelfUnit.BAT"));
  Use(w.CreateUnslivverFile);
  // The ".BAT" ending is matched whatever its case, and with the shell entry chosen it is
  // replaced, not added to.
  EXPECT_TRUE(Exists(Path("SelfUnit.sh")));
  EXPECT_FALSE(Exists(Path("SelfUnit.BAT")));
  EXPECT_FALSE(Exists(Path("SelfUnit.BAT.sh")));
}

}  // namespace
