// The self-uniting file run by a real command processor: Wine's cmd.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "batch/self_unit_writer.h"
#include "batch_fixture.h"
#include "support/temp_dir.h"
#include "texts/help.h"

namespace fs = std::filesystem;

namespace {

class SelfUnitUnderWine : public BatchTest {
 protected:
  void SetUp() override {
    BatchTest::SetUp();
    if (RunShell("command -v wine >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "wine is not installed (scripts/test installs it)";
    }
    CurrentLanguage = 1;  // every echoed text in Swedish, so the code page shows
  }

  // Cuts bytes into pieces of size beside each other in the pieces' folder.
  void WritePieces(const std::string& name, const std::string& bytes, size_t size) {
    for (size_t at = 0, k = 1; at < bytes.size(); at += size, ++k) {
      WriteFile("pieces/" + name + ".Slivved_" + std::to_string(k), bytes.substr(at, size));
    }
  }

  // Runs the batch file in the pieces' folder with a Wine prefix of the test's own; the
  // pauses read the end of an empty input and go on.
  int RunCmd(const std::string& batch) {
    return RunShell("cd '" + Path("pieces") + "' && LC_ALL=C.UTF-8 WINEPREFIX='" +
                    Path("wineprefix") +
                    "' WINEDLLOVERRIDES=mscoree,mshtml= WINEDEBUG=-all wine cmd /c '" + batch +
                    "' </dev/null >'" + Path("cmd-output.txt") + "' 2>&1");
  }
};

// Guards against a batch file in the wrong code page: a series named Räks.bin was not found.
TEST_F(SelfUnitUnderWine, RestoresNamesWithSwedishLettersAndDeletesWhatItShould) {
  fs::create_directory(Path("pieces"));
  WriteRandomFile("original-1", 10000, 7);
  WriteRandomFile("original-2", 2500, 8);
  const std::string first = ReadWholeFile(Path("original-1"));
  const std::string second = ReadWholeFile(Path("original-2"));
  WritePieces("Räks.bin", first, 4096);
  WritePieces("Smörgås & 100% öl.bin", second, 1000);
  WriteFile("pieces/Räks.bin.Slivved_9", "another series' piece a wildcard would reach");

  SelfUnitRequest request;
  request.series = {
      {"/elsewhere/Räks.bin", 10000, Path("pieces/Räks.bin"), 3},
      {"/elsewhere/Smörgås & 100% öl.bin", 2500, Path("pieces/Smörgås & 100% öl.bin"), 3}};
  request.ending = ".Slivved_";
  request.removeSmallFiles = true;
  request.removeSelfUnit = true;
  request.dateTime = "2004-05-01 14:03:07";
  ASSERT_EQ(WriteSelfUnitFile(Path("pieces/Återförening.bat"), request).outcome,
            SelfUnitOutcome::kCreated);

  EXPECT_EQ(RunCmd("Återförening.bat"), 0) << ReadWholeFile(Path("cmd-output.txt"));

  const std::string output = ReadWholeFile(Path("cmd-output.txt"));
  EXPECT_TRUE(FilesEqual(Path("pieces/Räks.bin"), Path("original-1"))) << output;
  EXPECT_TRUE(FilesEqual(Path("pieces/Smörgås & 100% öl.bin"), Path("original-2"))) << output;
  for (int k = 1; k <= 3; ++k) {
    EXPECT_FALSE(fs::exists(Path("pieces/Räks.bin.Slivved_" + std::to_string(k)))) << k;
    EXPECT_FALSE(fs::exists(Path("pieces/Smörgås & 100% öl.bin.Slivved_" + std::to_string(k))))
        << k;
  }
  EXPECT_TRUE(fs::exists(Path("pieces/Räks.bin.Slivved_9")));
  EXPECT_FALSE(fs::exists(Path("pieces/Återförening.bat")));
}

}  // namespace
