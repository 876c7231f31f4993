/*
 * Checks the dialog that edits the ending put before the running index in the smaller files'
 * names, stored under AddedFileType. Each showing reads the stored ending into the box; OK stores
 * the box's text, and an empty box stores the default ".Slivved_". Typing a forbidden filename
 * character brings up a message through the dialogs helper and disables OK until the character is
 * gone.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "dialog_test.h"
#include "dialogs/FileType.h"

namespace {

class FileTypeDialogTest : public DialogTest {
 protected:
  QLineEdit* Box() { return Child<QLineEdit>(&ending, "txtFtype"); }
  QPushButton* Ok() { return Child<QPushButton>(&ending, "OkBtn"); }
  std::string StoredEnding() {
    std::string text;
    // The fallback "(none)" tells a missing value apart from any ending the dialog could store.
    store.ReadTextValue(store.KeyAddedFileType, "AddedFileType", text, "(none)");
    return text;
  }

  // Built with the dialogs helper, which the forbidden-character tests read messages from.
  TFrmFileType ending{dialogs};
};

TEST_F(FileTypeDialogTest, ShowsTheStoredEndingAndStoresTheNewOne) {
  dialogs.ExpectDialog([&](QDialog&) {
    EXPECT_EQ(ending.windowTitle(), "Change ending to the names of the smaller files");
    EXPECT_EQ(Child<QLabel>(&ending, "lblFtype")->text(),
              "Choose a new ending (before the compulsory running index)");
    EXPECT_EQ(Box()->text(), ".Slivved_");
    TypeOver(Box(), ".part");
    Ok()->click();
    return ending.result();
  });
  EXPECT_EQ(dialogs.Exec(ending), QDialog::Accepted);
  EXPECT_EQ(StoredEnding(), ".part");

  dialogs.ExpectDialog([&](QDialog&) {
    EXPECT_EQ(Box()->text(), ".part");
    TypeOver(Box(), ".other");
    ending.reject();
    return ending.result();
  });
  EXPECT_EQ(dialogs.Exec(ending), QDialog::Rejected);
  EXPECT_EQ(StoredEnding(), ".part");
}

// Each character queues one answer and expects exactly one message; the list is cleared so the
// next character is counted alone.
TEST_F(FileTypeDialogTest, ForbiddenCharacterBringsTheMessageAndLocksOk) {
  const std::string message = "Do not use any of the following characters: \\ / : * ? \" < > |";
  for (const char* typed : {"?", "|", "\\", "\"", ":"}) {
    SCOPED_TRACE(typed);
    dialogs.ExpectMessage(Answer::Ok);
    dialogs.ExpectDialog([&](QDialog&) {
      // The cursor is moved to the end so the character is added after ".Slivved_", which
      // Backspace then removes again.
      Box()->end(false);
      Type(Box(), QString::fromLatin1(typed));
      EXPECT_EQ(dialogs.messages.size(), 1u);
      EXPECT_FALSE(Ok()->isEnabled());
      PressKey(Box(), Qt::Key_Backspace);
      EXPECT_EQ(Box()->text(), ".Slivved_");
      EXPECT_TRUE(Ok()->isEnabled());
      ending.reject();
      return ending.result();
    });
    dialogs.Exec(ending);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const ShownMessage& shown = dialogs.messages.front();
    EXPECT_EQ(shown.text, message);
    EXPECT_EQ(shown.caption, "The text contains at least one invalid character!");
    EXPECT_EQ(shown.buttons, Buttons::Ok);
    EXPECT_EQ(shown.icon, Icon::Exclamation);
    dialogs.messages.clear();
  }
  // Every showing here is rejected, so no settings file is ever created.
  EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
}

TEST_F(FileTypeDialogTest, EveryChangeThatStillHoldsTheCharacterWarnsAgain) {
  dialogs.ExpectMessage(Answer::Ok);
  dialogs.ExpectMessage(Answer::Ok);
  dialogs.ExpectDialog([&](QDialog&) {
    TypeOver(Box(), "a?b");
    // The check runs after each key: "a" passes, "a?" and "a?b" each warn, which is why two
    // answers are queued.
    EXPECT_EQ(dialogs.messages.size(), 2u) << "a gives none, a? one, a?b another";
    EXPECT_FALSE(Ok()->isEnabled());
    ending.reject();
    return ending.result();
  });
  dialogs.Exec(ending);
}

TEST_F(FileTypeDialogTest, EmptyEndingStoresTheDefault) {
  store.WriteTextValue(store.KeyAddedFileType, "AddedFileType", ".mine");
  dialogs.ExpectDialog([&](QDialog&) {
    EXPECT_EQ(Box()->text(), ".mine");
    TypeOver(Box(), "");
    EXPECT_TRUE(Ok()->isEnabled());
    Ok()->click();
    return ending.result();
  });
  dialogs.Exec(ending);
  EXPECT_EQ(StoredEnding(), ".Slivved_");
}

}  // namespace
