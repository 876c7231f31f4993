/*
 * Exercises UpdReg, which keeps registry-style settings in a .reg file found through
 * SLIVVER_SETTINGS, XDG_CONFIG_HOME or HOME. Reads with no file return the given defaults and
 * create nothing. Writes create the folders, the file and a .lock beside it, and they keep keys,
 * values and comments they do not know. Wrong types and unparsable files raise SettingsError with
 * a fixed message and leave the file byte for byte; FIFOs and devices are refused without
 * blocking. Two stores, and two processes writing at once, must see each other's changes and lose
 * none.
 */
#include "settings/updreg.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <utility>

#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The version key path ends in a backslash, so a subkey name can be appended directly when
// building expected text.
const std::string kKey = "HKEY_CURRENT_USER\\Software\\Velund\\Slivver\\v3.6\\";

class UpdRegTest : public TempDirTest {
 protected:
  std::string FileText() const { return ReadWholeFile(SettingsPath()); }
  bool FileExists() const { return fs::exists(SettingsPath()); }
  // Names of everything in the folder besides the settings file and its lock.
  std::vector<std::string> Strays() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Dir())) {
      const std::string name = entry.path().filename().string();
      if (name != "settings.reg" && name != "settings.reg.lock") names.push_back(name);
    }
    return names;
  }
  // Returns the SettingsError text. If nothing is thrown it records a failure and returns an empty
  // string; exceptions of other types pass through.
  std::string ErrorOf(const std::function<void()>& call) {
    try {
      call();
    } catch (const SettingsError& error) {
      return error.what();
    }
    ADD_FAILURE() << "no SettingsError";
    return "";
  }

  // This one store serves the fixture's tests; tests that need a second store or process make
  // their own.
  UpdReg reg;
};

TEST_F(UpdRegTest, KeyPathsAndSubkeyNames) {
  // Paths are relative to HKEY_CURRENT_USER; the section headers in the file add that root, as the
  // expected file texts show.
  EXPECT_EQ(reg.BaseKeyPath, "Software\\Velund\\Slivver");
  EXPECT_EQ(reg.VersionKeyPath, "Software\\Velund\\Slivver\\v3.6");
  EXPECT_EQ(reg.KeyLanguage + reg.KeyMemory + reg.KeyPosition + reg.KeyPath + reg.KeyBaseSize +
                reg.KeyBigUnit + reg.KeyChangeDisk + reg.KeyAddedFileType + reg.KeyDelFile +
                reg.KeySlivvAtSpecChar,
            "LanguageMemoryPositionPathBaseSizeBigUnitChangeDiskAddedFileTypeDelFile"
            "SlivvAtSpecChar");
}

TEST_F(UpdRegTest, ReadsWithoutFileGiveDefaultsAndCreateNothing) {
  const std::string nested = Path("not/yet/settings.reg");
  // Runs once with the fixture's file and once with a file whose folders do not exist. Neither the
  // reads nor the deletes nor the reset may create anything.
  for (const std::string& file : {SettingsPath(), nested}) {
    setenv("SLIVVER_SETTINGS", file.c_str(), 1);
    int32_t number = 0;
    bool flag = false;
    std::string text;
    reg.ReadIntValue(reg.KeyMemory, "MaxFromFile", number, 100);
    // LastKeyPath is set even when there is no file to read.
    EXPECT_EQ(reg.LastKeyPath, "Software\\Velund\\Slivver\\v3.6\\Memory");
    reg.ReadBoolValue(reg.KeyDelFile, "RemoveBigFile", flag, true);
    reg.ReadTextValue(reg.KeyAddedFileType, "AddedFileType", text, ".Slivved_");
    EXPECT_EQ(number, 100);
    EXPECT_TRUE(flag);
    EXPECT_EQ(text, ".Slivved_");
    reg.DeleteValue(reg.KeyMemory, "MaxFromFile");
    reg.DeleteSubkey(reg.KeyMemory);
    reg.ResetDefaults();
  }
  // An empty folder proves that no settings file, lock or temporary was made.
  EXPECT_TRUE(fs::is_empty(Dir()));
}

TEST_F(UpdRegTest, FirstWriteCreatesFolderFileAndKeys) {
  setenv("SLIVVER_SETTINGS", Path("conf/slivver/settings.reg").c_str(), 1);
  reg.WriteIntValue(reg.KeyLanguage, "Language", 1);
  EXPECT_EQ(reg.LastKeyPath, "Software\\Velund\\Slivver\\v3.6\\Language");
  reg.WriteTextValue(reg.KeyBaseSize, "BaseSizeValue_0", "730112");
  reg.WriteIntValue(reg.KeyBaseSize, "BaseSizes", 13);
  // Rewriting Language with 0 replaces the value in place. Sections follow first-write order, and
  // a dword is written as eight lowercase hex digits, so 13 becomes 0000000d.
  reg.WriteIntValue(reg.KeyLanguage, "Language", 0);
  EXPECT_EQ(ReadWholeFile(Path("conf/slivver/settings.reg")),
            "REGEDIT4\n"
            "\n"
            "[" +
                kKey +
                "Language]\n"
                "\"Language\"=dword:00000000\n"
                "\n"
                "[" +
                kKey +
                "BaseSize]\n"
                "\"BaseSizeValue_0\"=\"730112\"\n"
                "\"BaseSizes\"=dword:0000000d\n"
                "\n");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(Path("conf/slivver"))) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  // Only the file and its lock remain; no temporary from the write is left.
  EXPECT_EQ(names, (std::vector<std::string>{"settings.reg", "settings.reg.lock"}));
}

TEST_F(UpdRegTest, BooleansAreNonZeroDwords) {
  bool flag = false;
  reg.WriteBoolValue(reg.KeyDelFile, "RemoveBigFile", true);
  reg.ReadBoolValue(reg.KeyDelFile, "RemoveBigFile", flag, false);
  EXPECT_TRUE(flag);
  EXPECT_NE(FileText().find("\"RemoveBigFile\"=dword:00000001\n"), std::string::npos);
  reg.WriteBoolValue(reg.KeyDelFile, "RemoveBigFile", false);
  reg.ReadBoolValue(reg.KeyDelFile, "RemoveBigFile", flag, true);
  EXPECT_FALSE(flag);
  EXPECT_NE(FileText().find("\"RemoveBigFile\"=dword:00000000\n"), std::string::npos);

  // Any non-zero dword reads as true, here 7.
  WriteFile("settings.reg",
            "REGEDIT4\n\n[" + kKey + "SlivvAtSpecChar]\n\"Enabled\"=dword:00000007\n");
  reg.ReadBoolValue(reg.KeySlivvAtSpecChar, "Enabled", flag, false);
  EXPECT_TRUE(flag);
}

TEST_F(UpdRegTest, IntegersRoundTripAsTwosComplement) {
  struct Row {
    int32_t value;
    const char* stored;
  };
  // Each value is stored as its 32-bit pattern, so -50 gives ffffffce. INT32_MIN is spelled
  // -2147483647 - 1 because the literal 2147483648 does not fit an int.
  for (const Row& row : {Row{-1, "ffffffff"}, Row{-2147483647 - 1, "80000000"},
                         Row{2147483647, "7fffffff"}, Row{-50, "ffffffce"}}) {
    reg.WriteIntValue(reg.KeyPosition, "mainTop", row.value);
    EXPECT_NE(FileText().find(std::string("\"mainTop\"=dword:") + row.stored), std::string::npos);
    int32_t read = 0;
    reg.ReadIntValue(reg.KeyPosition, "mainTop", read, 50);
    EXPECT_EQ(read, row.value);
  }
}

TEST_F(UpdRegTest, TextsRoundTripWithEscapes) {
  struct Row {
    const char* text;
    const char* line;  // as stored; null where only the round trip matters
  };
  const Row rows[] = {
      {"", "\"SplitPath\"=\"\""},
      {"C:\\dir\\\"quoted\"\\", "\"SplitPath\"=\"C:\\\\dir\\\\\\\"quoted\\\"\\\\\""},
      {"/home/åsa/Mörkö äö", "\"SplitPath\"=\"/home/åsa/Mörkö äö\""},
      {"ends with backslash\\", "\"SplitPath\"=\"ends with backslash\\\\\""},
      // A line break cannot stand between quotes; it goes as hex(1) and must come back.
      {"/tmp/two\nlines/and a long tail to make the hex data run over several lines ✓", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    reg.WriteTextValue(reg.KeyPath, "SplitPath", row.text);
    if (row.line) {
      EXPECT_NE(FileText().find(std::string(row.line) + "\n"), std::string::npos);
    }
    // The read starts from a sentinel, so an output left untouched would fail the comparison.
    std::string read = "unset";
    reg.ReadTextValue(reg.KeyPath, "SplitPath", read, "the default");
    EXPECT_EQ(read, row.text);
  }
  // The last row's line break leaves the value in hex(1) form in the file.
  EXPECT_NE(FileText().find("\"SplitPath\"=hex(1):2f,00"), std::string::npos);
}

TEST_F(UpdRegTest, ExpandTextIsReadAsWrittenNotExpanded) {
  // The variable is set so that any expansion would show up; the read must return the %...% text
  // unchanged.
  setenv("SLIVVER_TEST_HOME_VALUE", "expanded", 1);
  // "%SLIVVER_TEST_HOME_VALUE%\å" in UTF-16LE, over continuation lines as regedit writes it.
  WriteFile("settings.reg", "REGEDIT4\n\n[" + kKey +
                                "Path]\n"
                                "\"JoinPath\"=hex(2):25,00,53,00,4c,00,49,00,56,00,56,00,45,00,"
                                "52,00,5f,00,54,00,\\\n"
                                "  45,00,53,00,54,00,5f,00,48,00,4f,00,4d,00,45,00,5f,00,56,00,"
                                "41,00,4c,00,\\\n"
                                "  55,00,45,00,25,00,5c,00,e5,00,00,00\n");
  std::string text;
  reg.ReadTextValue(reg.KeyPath, "JoinPath", text, "default");
  EXPECT_EQ(text, "%SLIVVER_TEST_HOME_VALUE%\\å");
}

struct WrongTypeRow {
  const char* name;
  const char* stored;  // the value line
  const char* read;    // "int", "bool" or "text"
  const char* message;
};

// The fixture is reused with one stored value line per parameter row.
class UpdRegWrongType : public UpdRegTest, public testing::WithParamInterface<WrongTypeRow> {};

TEST_P(UpdRegWrongType, RaisesErrorNamingFileKeyAndValue) {
  const WrongTypeRow& row = GetParam();
  // WriteFile returns the full path, which is read back to compare the file after the failed call.
  const std::string before =
      WriteFile("settings.reg", "REGEDIT4\n\n[" + kKey + "Language]\n" + row.stored + "\n");
  const std::string text = ReadWholeFile(before);
  int32_t number = 42;
  bool flag = true;
  std::string words = "kept";
  const std::string message = ErrorOf([&] {
    const std::string kind = row.read;
    // Only the reader named by row.read runs, always on the value Language under the Language
    // subkey.
    if (kind == "int") reg.ReadIntValue(reg.KeyLanguage, "Language", number, 0);
    if (kind == "bool") reg.ReadBoolValue(reg.KeyLanguage, "Language", flag, false);
    if (kind == "text") reg.ReadTextValue(reg.KeyLanguage, "Language", words, "");
  });
  EXPECT_EQ(message, "Settings file " + SettingsPath() + ": value \"Language\" in [" + kKey +
                         "Language] is " + row.message + " was expected.");
  // On a type error the outputs keep their earlier values and are not set to the defaults.
  EXPECT_EQ(number, 42);
  EXPECT_TRUE(flag);
  EXPECT_EQ(words, "kept");
  EXPECT_EQ(FileText(), text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdRegWrongType,
    testing::Values(WrongTypeRow{"int_as_text", "\"Language\"=\"1\"", "int",
                                 "a text, but a number (dword)"},
                    WrongTypeRow{"int_as_expand_text", "\"language\"=hex(2):31,00,00,00", "int",
                                 "a text, but a number (dword)"},
                    WrongTypeRow{"bool_as_binary", "\"Language\"=hex:01", "bool",
                                 "binary data (hex), but a number (dword)"},
                    WrongTypeRow{"text_as_dword", "\"Language\"=dword:00000001", "text",
                                 "a number (dword), but a text"},
                    WrongTypeRow{"text_as_multi_string", "\"Language\"=hex(7):41,00,00,00,00,00",
                                 "text", "binary data (hex(7)), but a text"}),
    [](const testing::TestParamInfo<WrongTypeRow>& info) { return info.param.name; });

// A second UpdReg sees the first one's writes and deletes at once, so each call works on the
// file's current contents.
TEST_F(UpdRegTest, TwoStoresSeeEachOthersWrites) {
  UpdReg other;
  int32_t number = 0;
  reg.WriteIntValue(reg.KeyBigUnit, "BigUnit", 4);
  other.ReadIntValue(other.KeyBigUnit, "BigUnit", number, 3);
  EXPECT_EQ(number, 4);
  other.WriteIntValue(other.KeyBigUnit, "BigUnit", 2);
  reg.ReadIntValue(reg.KeyBigUnit, "BigUnit", number, 3);
  EXPECT_EQ(number, 2);
  other.DeleteValue(other.KeyBigUnit, "BigUnit");
  reg.ReadIntValue(reg.KeyBigUnit, "BigUnit", number, 3);
  EXPECT_EQ(number, 3);
}

TEST_F(UpdRegTest, TwoProcessesWritingAtOnceLoseNothing) {
  constexpr int kValues = 200;
  // The child starts only once the parent is about to write, so the two write loops overlap.
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  const auto writeAll = [](const char* prefix) {
    UpdReg store;
    for (int i = 0; i < kValues; ++i) {
      store.WriteIntValue(store.KeyBaseSize, prefix + std::to_string(i), i);
    }
  };
  if (child == 0) {
    char go;
    close(start[1]);
    // The exit code is 0 on success, 1 if a write threw and 2 if the start byte never arrived.
    int code = read(start[0], &go, 1) == 1 ? 0 : 2;
    try {
      if (code == 0) writeAll("child_");
    } catch (...) {
      code = 1;
    }
    _exit(code);
  }
  close(start[0]);
  ASSERT_EQ(write(start[1], "g", 1), 1);
  close(start[1]);
  writeAll("parent_");
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  // All 400 values must be present with their own index; a lost update between overlapping
  // rewrites would show up as a missing count.
  int missing = 0;
  for (const char* prefix : {"parent_", "child_"}) {
    for (int i = 0; i < kValues; ++i) {
      int32_t value = -1;
      reg.ReadIntValue(reg.KeyBaseSize, prefix + std::to_string(i), value, -1);
      if (value != i) ++missing;
    }
  }
  EXPECT_EQ(missing, 0);
  // No temporaries remain beside the file and its lock.
  EXPECT_TRUE(Strays().empty());
}

TEST_F(UpdRegTest, DeletesRemoveOnlyWhatTheyName) {
  reg.WriteIntValue(reg.KeyBaseSize, "BaseSizes", 2);
  reg.WriteTextValue(reg.KeyBaseSize, "BaseSizeText_0", "Zip");
  reg.WriteIntValue(reg.KeyBaseSize + "\\Below", "Deep", 1);
  // Below is a real subkey, while BaseSizeX is a sibling whose name only shares a prefix.
  reg.WriteIntValue(reg.KeyBaseSize + "X", "Sibling", 1);
  reg.DeleteValue(reg.KeyBaseSize, "BaseSizeText_0");
  reg.DeleteValue(reg.KeyBaseSize, "NoSuchValue");
  // Deleting from a missing key or a missing value is silent, and it still updates LastKeyPath.
  reg.DeleteValue("NoSuchKey", "BaseSizes");
  EXPECT_EQ(reg.LastKeyPath, "Software\\Velund\\Slivver\\v3.6\\NoSuchKey");
  std::string text;
  reg.ReadTextValue(reg.KeyBaseSize, "BaseSizeText_0", text, "(undefined)");
  EXPECT_EQ(text, "(undefined)");

  // Removing BaseSize also removes BaseSize\Below but leaves BaseSizeX.
  reg.DeleteSubkey(reg.KeyBaseSize);
  reg.DeleteSubkey("NoSuchKey");
  EXPECT_EQ(FileText(), "REGEDIT4\n\n[" + kKey + "BaseSizeX]\n\"Sibling\"=dword:00000001\n\n");
}

TEST_F(UpdRegTest, ResetDefaultsDeletesTheSettingsSubkeysAndKeepsTheRest) {
  // With no file, ResetDefaults creates nothing.
  reg.ResetDefaults();
  EXPECT_FALSE(FileExists());

  const std::string other =
      "[HKEY_CURRENT_USER\\Software\\Velund\\Slivver\\v3.5\\Language]\n"
      "\"Language\"=dword:00000001\n\n";
  WriteFile("settings.reg", "REGEDIT4\n\n" + other);
  // Writes to every settings subkey, KeyChecksums and KeyRecovery included, and to a deeper key
  // under Path.
  for (const std::string* subkey :
       {&reg.KeyLanguage, &reg.KeyMemory, &reg.KeyPosition, &reg.KeyPath, &reg.KeyBaseSize,
        &reg.KeyBigUnit, &reg.KeyChangeDisk, &reg.KeyAddedFileType, &reg.KeyDelFile,
        &reg.KeySlivvAtSpecChar, &reg.KeyChecksums, &reg.KeyRecovery}) {
    reg.WriteIntValue(*subkey, "Some", 1);
  }
  reg.WriteIntValue(reg.KeyPath + "\\Deeper", "Some", 1);
  reg.ResetDefaults();
  EXPECT_EQ(reg.LastKeyPath, "Software\\Velund\\Slivver\\v3.6\\SlivvAtSpecChar");
  // The v3.5 section stays as it was, and the emptied version key is kept as a section of its own.
  EXPECT_EQ(FileText(), "REGEDIT4\n\n" + other + "[" + kKey.substr(0, kKey.size() - 1) + "]\n\n");
  int32_t number = 0;
  reg.ReadIntValue(reg.KeyLanguage, "Some", number, 9);
  EXPECT_EQ(number, 9);

  // Again with nothing left to delete: the version key stays.
  const std::string after = FileText();
  reg.ResetDefaults();
  EXPECT_EQ(FileText(), after);
}

TEST_F(UpdRegTest, UnknownKeysValuesAndCommentsSurviveRewrites) {
  const std::string head =
      "REGEDIT4\n"
      "; kept by hand\n"
      "\n"
      "[HKEY_CURRENT_USER\\Software\\Velund\\Slivver\\v3.5\\Memory]\n"
      "\"MaxFromFile\"=dword:00000032\n"
      "\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Other]\n"
      "@=\"default\"\n"
      "\"Blob\"=hex:00,01,02,\\\n"
      "  03\n"
      "\n"
      "[" +
      kKey +
      "Memory]\n"
      "\"Unknown\"=hex(7):41,00,00,00,00,00\n";
  const std::string tail =
      "; trailing comment\n"
      "\"Other\"=\"x\"\n"
      "\n";
  WriteFile("settings.reg", head + tail);
  reg.WriteIntValue(reg.KeyMemory, "MaxFromRAM", 20);
  // The new value goes at the end of its section, after the trailing comment and "Other", and
  // before the closing blank line.
  EXPECT_EQ(FileText(),
            head + "; trailing comment\n\"Other\"=\"x\"\n\"MaxFromRAM\"=dword:00000014\n\n");
  reg.DeleteValue(reg.KeyMemory, "MaxFromRAM");
  // Deleting the value restores the exact text, including comments and the multi-line hex.
  EXPECT_EQ(FileText(), head + tail);
}

TEST_F(UpdRegTest, UnparsableFileIsReportedAndKeptByteForByte) {
  struct Row {
    std::string text;
    std::string quoted;  // how the message shows the line
  };
  const Row rows[] = {
      {"REGEDIT4\n\n[" + kKey + "Language]\nLanguage=1\n\"Ok\"=dword:1\n", "line 4 (Language=1)"},
      // Binary bytes and a long line are shown shortened and printable.
      {std::string("\x7f"
                   "ELF\x02\x01\x01\0\0",
                   9) +
           std::string(200, 'z'),
       "line 1 (?ELF?????" + std::string(71, 'z') + "...)"},
  };
  int32_t number = 0;
  // Every kind of call, whether read, write, delete or reset, must report the unparsable file in
  // the same way and leave it unchanged.
  const std::vector<std::function<void()>> calls = {
      [&] { reg.ReadIntValue(reg.KeyLanguage, "Ok", number, 0); },
      [&] { reg.WriteIntValue(reg.KeyLanguage, "Language", 1); },
      [&] { reg.WriteTextValue(reg.KeyPath, "SplitPath", "/x"); },
      [&] { reg.DeleteValue(reg.KeyLanguage, "Ok"); },
      [&] { reg.DeleteSubkey(reg.KeyLanguage); },
      [&] { reg.ResetDefaults(); },
  };
  for (const Row& row : rows) {
    WriteFile("settings.reg", row.text);
    const std::string expected =
        "Settings file " + SettingsPath() + " cannot be read: " + row.quoted + " is not understood";
    for (const auto& call : calls) {
      // Only the start of the message is compared.
      EXPECT_EQ(ErrorOf(call).substr(0, expected.size()), expected);
      EXPECT_EQ(FileText(), row.text);
    }
  }
  EXPECT_TRUE(Strays().empty());
}

TEST_F(UpdRegTest, FailedWriteNamesTheReasonAndChangesNothing) {
  // A plain file in place of the parent folder makes the write fail; the system's "Not a
  // directory" text must appear in the message.
  const std::string blocker = WriteFile("plainfile", "not a folder");
  setenv("SLIVVER_SETTINGS", (blocker + "/settings.reg").c_str(), 1);
  const std::string message = ErrorOf([&] { reg.WriteIntValue(reg.KeyLanguage, "Language", 1); });
  EXPECT_NE(message.find(blocker + "/settings.reg cannot be written"), std::string::npos);
  EXPECT_NE(message.find("Not a directory"), std::string::npos) << message;
  EXPECT_EQ(ReadWholeFile(blocker), "not a folder");

  // A folder in the file's place is refused even for a read.
  setenv("SLIVVER_SETTINGS", Dir().c_str(), 1);
  EXPECT_NE(ErrorOf([&] {
              int32_t number = 0;
              reg.ReadIntValue(reg.KeyLanguage, "Language", number, 0);
            }).find("is not a plain file"),
            std::string::npos);
}

// Guards against a FIFO or a device in the settings' place holding the program up in open or
// read, and against a write replacing it.
TEST_F(UpdRegTest, FifoOrDeviceIsRefusedWithoutBlockingAndLeftAlone) {
  const std::string fifo = Path("settings.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  for (const std::string& place : {fifo, std::string("/dev/zero")}) {
    setenv("SLIVVER_SETTINGS", place.c_str(), 1);
    // The read and the write run on a detached thread, so a call that blocks in open or read can
    // be timed out after ten seconds.
    std::packaged_task<std::pair<std::string, std::string>()> task([this] {
      int32_t number = 0;
      return std::make_pair(
          ErrorOf([&] { reg.ReadIntValue(reg.KeyLanguage, "Language", number, 0); }),
          ErrorOf([&] { reg.WriteIntValue(reg.KeyLanguage, "Language", 1); }));
    });
    std::future<std::pair<std::string, std::string>> done = task.get_future();
    std::thread(std::move(task)).detach();
    if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      ADD_FAILURE() << place << " held the settings store up";
      // Lets a reader stuck in open go, so the thread ends.
      const int unblock = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
      done.wait();
      close(unblock);
      continue;
    }
    const auto [readError, writeError] = done.get();
    EXPECT_NE(readError.find("Settings file " + place + " cannot be read: it is not a plain file"),
              std::string::npos)
        << readError;
    EXPECT_NE(writeError.find("it is not a plain file"), std::string::npos) << writeError;
  }
  // After the write the FIFO is still a FIFO, and no lock was made next to either place.
  struct stat info {};
  ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  EXPECT_FALSE(fs::exists(fifo + ".lock"));
  EXPECT_FALSE(fs::exists("/dev/zero.lock"));
}

TEST_F(UpdRegTest, LinkedSettingsFileIsUpdatedWhereItLeads) {
  fs::create_directory(Path("dotfiles"));
  WriteFile("dotfiles/slivver.reg", "REGEDIT4\n\n");
  // The link target is relative to the link's own folder.
  fs::create_symlink("dotfiles/slivver.reg", SettingsPath());
  reg.WriteIntValue(reg.KeyLanguage, "Language", 1);
  // The write must keep the link and change the file it leads to.
  EXPECT_TRUE(fs::is_symlink(SettingsPath()));
  EXPECT_NE(ReadWholeFile(Path("dotfiles/slivver.reg")).find("dword:00000001"), std::string::npos);
}

TEST_F(UpdRegTest, SettingsFilePathFollowsTheEnvironment) {
  // HOME and XDG_CONFIG_HOME are saved and put back, so later tests see the environment as before.
  const std::string home = getenv("HOME") ? getenv("HOME") : "";
  const char* xdg = getenv("XDG_CONFIG_HOME");
  const std::string savedXdg = xdg ? xdg : "";
  // The fixture's SLIVVER_SETTINGS takes precedence over both fallbacks.
  EXPECT_EQ(UpdReg::SettingsFilePath(), SettingsPath());
  unsetenv("SLIVVER_SETTINGS");
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(UpdReg::SettingsFilePath(), "/cfg/slivver/settings.reg");
  // A relative XDG_CONFIG_HOME is ignored in favour of HOME/.config.
  setenv("XDG_CONFIG_HOME", "relative", 1);
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(UpdReg::SettingsFilePath(), "/home/someone/.config/slivver/settings.reg");
  setenv("HOME", home.c_str(), 1);
  if (xdg) {
    setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
}

TEST_F(UpdRegTest, RelativeSettingsPathStaysWhereTheProgramStarted) {
  // The file dialogs move the working folder; the settings must not move with it.
  ASSERT_EQ(chdir(Dir().c_str()), 0);
  setenv("SLIVVER_SETTINGS", "mine.reg", 1);
  // Anchoring resolves the relative path against the current folder, so later chdir calls do not
  // move it.
  UpdReg::AnchorSettingsPath();
  fs::create_directory(Path("elsewhere"));
  ASSERT_EQ(chdir(Path("elsewhere").c_str()), 0);
  reg.WriteIntValue(reg.KeyLanguage, "Language", 1);
  EXPECT_TRUE(fs::exists(Path("mine.reg")));
  EXPECT_FALSE(fs::exists(Path("elsewhere/mine.reg")));
  // SettingsFilePath now returns the absolute path.
  EXPECT_EQ(UpdReg::SettingsFilePath(), Path("mine.reg"));
}

}  // namespace
