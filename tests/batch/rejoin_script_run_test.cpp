// The rejoin script run by real shells: dash, bash and BusyBox's sh with BusyBox's own tools.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "batch/rejoin_script_text.h"
#include "batch/self_unit_writer.h"
#include "batch_fixture.h"
#include "integrity/manifest.h"
#include "integrity/sha256.h"
#include "naming/manifest_name.h"
#include "naming/naming.h"
#include "support/temp_dir.h"
#include "texts/help.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kEnding = ".Slivved_";

// A name that would run "touch" in any of the ways a shell could be made to, and holds
// everything else a shell gives a meaning: blanks, quotes, $, backticks, wildcards, ; & \ %,
// a leading '-' and UTF-8.
const std::string kHostileBig =
    "-x 'it''s' \"q\" $HOME `touch MARK1` $(touch MARK2) ;touch MARK3; &touch MARK4& "
    "a*b?c [x] \\t\\n\\\\ 100% Smörgås €.bin";
const std::string kHostileFolder = "-d ir'$(touch MARK5)`touch MARK6`\\c";

struct Shell {
  const char* name;
  std::vector<std::string> command;  // the script's path follows
  bool busyboxTools;                 // PATH on a folder of BusyBox's own tools
};

std::vector<Shell> Shells() {
  return {{"dash", {"/usr/bin/dash", "--"}, false},
          {"bash", {"/usr/bin/bash", "--"}, false},
          {"busybox", {"/usr/bin/busybox", "sh", "--"}, true}};
}

struct ScriptRun {
  int status = -1;
  std::string output;
};

class RejoinScriptRun : public BatchTest {
 protected:
  void SetUp() override {
    BatchTest::SetUp();
    for (const char* tool : {"/usr/bin/dash", "/usr/bin/bash", "/usr/bin/busybox"}) {
      if (::access(tool, X_OK) != 0) {
        GTEST_SKIP() << tool << " is missing (scripts/test installs busybox)";
      }
    }
    fs::create_directory(Path("busybox"));
    ASSERT_EQ(RunShell("/usr/bin/busybox --install -s '" + Path("busybox") + "'"), 0);
  }

  // Writes the big file's bytes as pieces of `size` into folder, and a checksum list beside
  // them when asked; returns the series as the window would hand it over.
  SelfUnitSeries WriteSeries(const std::string& folder, const std::string& big,
                             const std::string& bytes, size_t size, bool checksums) const {
    fs::create_directories(folder);
    SelfUnitSeries series{"/elsewhere/" + big, static_cast<int64_t>(bytes.size()),
                          folder + "/" + big, 0};
    Manifest manifest;
    manifest.bigFileName = big;
    manifest.bigFileBytes = static_cast<int64_t>(bytes.size());
    Sha256 whole;
    whole.Update(bytes.data(), bytes.size());
    manifest.sha256 = whole.Finish();
    for (size_t at = 0; at < bytes.size(); at += size) {
      const int32_t k = ++series.pieceCount;
      const std::string piece = bytes.substr(at, size);
      const std::string path = PieceName(series.pieceBasePath, kEnding, k);
      WriteAt(path, piece);
      series.pieceSizes.push_back(static_cast<int64_t>(piece.size()));
      Sha256 hash;
      hash.Update(piece.data(), piece.size());
      manifest.pieces[k] = {static_cast<int64_t>(piece.size()), hash.Finish(), FileNamePart(path)};
    }
    if (checksums) WriteAt(ManifestPath(series.pieceBasePath, kEnding), ManifestText(manifest));
    return series;
  }

  static void WriteAt(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
  }

  static std::string Bytes(size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + seed * 7919) >> 3);
    return bytes;
  }

  SelfUnitRequest Request(std::vector<SelfUnitSeries> series, bool removePieces) const {
    SelfUnitRequest request;
    request.series = std::move(series);
    request.ending = kEnding;
    request.removeSmallFiles = removePieces;
    request.dateTime = "2004-05-01 14:03:07";
    return request;
  }

  // Runs the script from the test's folder (a relative path is taken from there), with no
  // shell between the test and the script's own shell; PATH is the given one.
  ScriptRun Run(const std::vector<std::string>& shell, const std::string& script,
                const std::string& pathVariable) const {
    std::vector<std::string> words = shell;
    words.push_back(script);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::string pathEntry = "PATH=" + pathVariable;
    std::string lang = "LC_ALL=C.UTF-8";
    std::vector<char*> envp{pathEntry.data(), lang.data(), nullptr};
    const std::string outputPath = Path("output.txt");
    const std::string cwd = Dir();

    const pid_t pid = ::fork();
    if (pid == 0) {
      const int out = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0 || ::chdir(cwd.c_str()) != 0) ::_exit(126);
      ::dup2(out, 1);
      ::dup2(out, 2);
      const int in = ::open("/dev/null", O_RDONLY);
      ::dup2(in, 0);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
    ScriptRun run;
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
      run.status = WEXITSTATUS(status);
    }
    run.output = ReadWholeFile(outputPath);
    return run;
  }

  ScriptRun Run(const Shell& shell, const std::string& script) const {
    return Run(shell.command, script, shell.busyboxTools ? Path("busybox") : "/usr/bin:/bin");
  }

  // No file the marker commands would have made, in either folder a script could run in.
  void ExpectNoMarkers(const std::string& folder) const {
    for (const std::string& at : {Dir(), folder}) {
      for (const auto& entry : fs::directory_iterator(at)) {
        EXPECT_EQ(entry.path().filename().string().rfind("MARK", 0), std::string::npos)
            << entry.path();
      }
    }
  }
};

// Guards against a name that runs a command, a shell that reads a name's backslashes, a script
// that works in the caller's folder, and a tool that only GNU has.
TEST_F(RejoinScriptRun, HostileNamesAreRestoredUnderEveryShellAndRunNothing) {
  for (const Shell& shell : Shells()) {
    SCOPED_TRACE(shell.name);
    // Called by a relative path that begins with '-', from another folder.
    const std::string relative = kHostileFolder + " " + shell.name;
    const std::string folder = Path(relative);
    const std::string first = Bytes(10000, 1);
    const std::string second = Bytes(2500, 2);
    const std::string other = "-n 'x'.bin";
    const std::string scriptName = "Self'Unit $(touch MARK7).sh";
    const std::string script = folder + "/" + scriptName;
    ASSERT_EQ(
        WriteSelfUnitFile(script, Request({WriteSeries(folder, kHostileBig, first, 4096, true),
                                           WriteSeries(folder, other, second, 1000, false)},
                                          true))
            .outcome,
        SelfUnitOutcome::kCreated);

    const ScriptRun run = Run(shell, relative + "/" + scriptName);

    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(ReadWholeFile(folder + "/" + kHostileBig), first);
    EXPECT_EQ(ReadWholeFile(folder + "/" + other), second);
    for (int k = 1; k <= 3; ++k) {
      EXPECT_FALSE(fs::exists(PieceName(folder + "/" + kHostileBig, kEnding, k))) << k;
      EXPECT_FALSE(fs::exists(PieceName(folder + "/" + other, kEnding, k))) << k;
    }
    EXPECT_TRUE(fs::exists(script)) << "the script deleted itself";
    // The name printed byte for byte: printf, not echo, so "\t" and "\\" stay as they are.
    EXPECT_NE(run.output.find("Restored: " + kHostileBig + "\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Checks the checksums of the smaller files...\n"), std::string::npos);
    EXPECT_NE(run.output.find("The file(s) are restored!\n"), std::string::npos);
    ExpectNoMarkers(folder);
    // Nothing else is left behind: the big files, the checksum list and the script.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 4);
  }
}

enum class Fault { kMissingPiece, kShortPiece, kTargetExists, kWrongContent };

struct FailureCase {
  const char* name;
  Fault fault;
  const char* message;
};

// Each fault under each shell: the series is refused with the target left alone and every piece
// kept (though the delete option is on), while a sound series beside it is restored; the exit
// status says that not everything was.
TEST_F(RejoinScriptRun, EveryFaultFailsCleanlyAndKeepsThePieces) {
  const std::vector<FailureCase> cases = {
      {"missing piece", Fault::kMissingPiece, "Missing: b.bin.Slivved_2\n"},
      {"short piece", Fault::kShortPiece, "Wrong size: b.bin.Slivved_2\n"},
      {"existing target", Fault::kTargetExists,
       "Not restored, because the file already exists: b.bin\n"},
      {"manifest mismatch", Fault::kWrongContent, "Wrong content: b.bin.Slivved_2\n"},
  };
  for (const Shell& shell : Shells()) {
    for (const FailureCase& row : cases) {
      SCOPED_TRACE(std::string(shell.name) + ": " + row.name);
      const std::string folder = Path(std::string(shell.name) + "-" + row.name);
      const std::string good = Bytes(3000, 3);
      const std::string bad = Bytes(3000, 4);
      const SelfUnitSeries sound = WriteSeries(folder, "a.bin", good, 1000, true);
      const SelfUnitSeries faulty = WriteSeries(folder, "b.bin", bad, 1000, true);
      const std::string script = folder + "/SelfUnit.sh";
      ASSERT_EQ(WriteSelfUnitFile(script, Request({faulty, sound}, true)).outcome,
                SelfUnitOutcome::kCreated);

      const std::string piece2 = PieceName(faulty.pieceBasePath, kEnding, 2);
      std::string piece2Bytes = bad.substr(1000, 1000);
      switch (row.fault) {
        case Fault::kMissingPiece:
          fs::remove(piece2);
          piece2Bytes.clear();
          break;
        case Fault::kShortPiece:
          piece2Bytes.pop_back();
          WriteAt(piece2, piece2Bytes);
          break;
        case Fault::kTargetExists:
          WriteAt(folder + "/b.bin", "the user's own file");
          break;
        case Fault::kWrongContent:
          piece2Bytes[500] = static_cast<char>(piece2Bytes[500] ^ 1);
          WriteAt(piece2, piece2Bytes);
          break;
      }

      const ScriptRun run = Run(shell, script);

      EXPECT_EQ(run.status, 1) << run.output;
      EXPECT_NE(run.output.find(row.message), std::string::npos) << run.output;
      EXPECT_NE(run.output.find("Not every file was restored!"), std::string::npos);
      if (row.fault == Fault::kTargetExists) {
        EXPECT_EQ(ReadWholeFile(folder + "/b.bin"), "the user's own file");
      } else {
        EXPECT_FALSE(fs::exists(folder + "/b.bin"));
      }
      for (int k = 1; k <= 3; ++k) {
        if (k == 2 && row.fault == Fault::kMissingPiece) continue;
        const std::string path = PieceName(faulty.pieceBasePath, kEnding, k);
        EXPECT_EQ(ReadWholeFile(path), k == 2 ? piece2Bytes : bad.substr((k - 1) * 1000, 1000))
            << k;
      }
      // Only a mismatch found after joining leaves the joined file, named in the message.
      std::vector<std::string> parts;
      for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".part")) parts.push_back(name);
      }
      if (row.fault == Fault::kWrongContent) {
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_EQ(ReadWholeFile(folder + "/" + parts[0]),
                  bad.substr(0, 1000) + piece2Bytes + bad.substr(2000));
        EXPECT_NE(run.output.find("The joined file is kept as: " + parts[0] + "\n"),
                  std::string::npos)
            << run.output;
      } else {
        EXPECT_TRUE(parts.empty()) << parts[0];
      }
      // The sound series beside it is restored and its pieces deleted.
      EXPECT_EQ(ReadWholeFile(folder + "/a.bin"), good);
      EXPECT_FALSE(fs::exists(PieceName(sound.pieceBasePath, kEnding, 1)));
    }
  }
}

// Guards against advice that names the wrong file or cannot be pasted as it is printed: each bad
// piece of a series with recovery files is followed by the par2 command that repairs it, and
// that command, pasted in another folder as printed, does. The script, called by a relative
// path, names the index by its folder's full path, quoted, whatever the folder is called.
TEST_F(RejoinScriptRun, WithRecoveryFilesEachBadPieceNamesThePar2Repair) {
  if (::access("/usr/bin/par2", X_OK) != 0) GTEST_SKIP() << "par2 is missing (scripts/test)";
  const std::vector<FailureCase> cases = {
      {"missing piece", Fault::kMissingPiece, "Missing: b it's.bin.Slivved_2\n"},
      {"short piece", Fault::kShortPiece, "Wrong size: b it's.bin.Slivved_2\n"},
      {"wrong content", Fault::kWrongContent, "Wrong content: b it's.bin.Slivved_2\n"},
  };
  fs::create_directory(Path("elsewhere"));
  const std::vector<Shell> shells = Shells();
  for (size_t i = 0; i < cases.size(); ++i) {
    const FailureCase& row = cases[i];
    // Each case under another shell.
    const Shell& shell = shells[i % shells.size()];
    SCOPED_TRACE(std::string(row.name) + " under " + shell.name);
    const std::string relative = std::string("rec it's $(touch MARK8) `touch MARK9` ") + row.name;
    const std::string folder = Path(relative);
    const std::string bytes = Bytes(3000, 5);
    SelfUnitSeries series = WriteSeries(folder, "b it's.bin", bytes, 1000, true);
    series.recoveryIndex = "b it's.bin.Slivved_.par2";
    const SelfUnitSeries plain = WriteSeries(folder, "a.bin", Bytes(2000, 6), 1000, true);
    ASSERT_EQ(RunShell("cd " + ShellQuoted(folder) +
                       " && par2 create -q -q -s1000 -c1 -n1 \"b it's.bin.Slivved_.par2\" "
                       "\"b it's.bin.Slivved_\"? >/dev/null"),
              0);
    const std::string script = folder + "/SelfUnit.sh";
    ASSERT_EQ(WriteSelfUnitFile(script, Request({series, plain}, false)).outcome,
              SelfUnitOutcome::kCreated);
    const std::string piece2 = PieceName(series.pieceBasePath, kEnding, 2);
    // The series without recovery files gets no advice when its piece is missing.
    fs::remove(PieceName(plain.pieceBasePath, kEnding, 1));
    switch (row.fault) {
      case Fault::kMissingPiece:
        fs::remove(piece2);
        break;
      case Fault::kShortPiece:
        WriteAt(piece2, bytes.substr(1000, 999));
        break;
      default: {
        std::string damaged = bytes.substr(1000, 1000);
        damaged[7] = static_cast<char>(damaged[7] ^ 1);
        WriteAt(piece2, damaged);
      }
    }

    const ScriptRun run = Run(shell, relative + "/SelfUnit.sh");

    const std::string advice =
        "Run: par2 repair " + ShellQuoted(folder + "/b it's.bin.Slivved_.par2") + "\n";
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(std::string(row.message) + advice), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Missing: a.bin.Slivved_1\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Missing: a.bin.Slivved_1\nRun:"), std::string::npos) << run.output;
    // The line as printed, without "Run: ", pasted in another folder under dash, repairs the
    // piece, and the series is then restored.
    const std::string command = advice.substr(5, advice.size() - 6);
    ASSERT_EQ(RunShell("cd " + ShellQuoted(Path("elsewhere")) + " && dash -c " +
                       ShellQuoted(command) + " >/dev/null 2>&1"),
              0);
    EXPECT_EQ(ReadWholeFile(piece2), bytes.substr(1000, 1000));
    EXPECT_EQ(Run(shell, relative + "/SelfUnit.sh").status, 1);
    EXPECT_EQ(ReadWholeFile(folder + "/b it's.bin"), bytes);
    ExpectNoMarkers(folder);
  }
  // Without recovery files the script is as before: no advice at all.
  const SelfUnitSeries plain = WriteSeries(Path("plain"), "c.bin", Bytes(2000, 8), 1000, true);
  ASSERT_EQ(WriteSelfUnitFile(Path("plain/SelfUnit.sh"), Request({plain}, false)).outcome,
            SelfUnitOutcome::kCreated);
  EXPECT_EQ(ReadWholeFile(Path("plain/SelfUnit.sh")).find("advi"), std::string::npos);
}

// A tools folder with only what the script needs besides a hasher.
class RejoinScriptTools : public RejoinScriptRun {
 protected:
  std::string Tools(const std::vector<std::string>& extra) const {
    const std::string tools = Path("tools");
    fs::create_directory(tools);
    std::vector<std::string> names{"dirname", "cat", "wc", "mv", "rm"};
    names.insert(names.end(), extra.begin(), extra.end());
    for (const std::string& name : names) {
      fs::create_symlink("/usr/bin/" + name, tools + "/" + name);
    }
    return tools;
  }
};

// Guards against a script that claims to have checked what it could not.
TEST_F(RejoinScriptTools, WithoutAHasherAChecksummedSeriesIsNotRestored) {
  const std::string folder = Path("pieces");
  const std::string bytes = Bytes(3000, 5);
  const SelfUnitSeries series = WriteSeries(folder, "c.bin", bytes, 1000, true);
  ASSERT_EQ(WriteSelfUnitFile(folder + "/SelfUnit.sh", Request({series}, true)).outcome,
            SelfUnitOutcome::kCreated);

  const ScriptRun run = Run({"/usr/bin/dash"}, folder + "/SelfUnit.sh", Tools({}));

  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("Neither sha256sum nor shasum was found, so the checksums can not be "
                            "checked. Not restored: c.bin\n"),
            std::string::npos)
      << run.output;
  EXPECT_FALSE(fs::exists(folder + "/c.bin"));
  for (int k = 1; k <= 3; ++k) EXPECT_TRUE(fs::exists(PieceName(folder + "/c.bin", kEnding, k)));
}

TEST_F(RejoinScriptTools, ShasumServesWhereSha256sumIsMissing) {
  if (::access("/usr/bin/shasum", X_OK) != 0) GTEST_SKIP() << "shasum (perl) is missing";
  const std::string folder = Path("pieces");
  const std::string bytes = Bytes(3000, 6);
  const SelfUnitSeries series = WriteSeries(folder, "d.bin", bytes, 1000, true);
  ASSERT_EQ(WriteSelfUnitFile(folder + "/SelfUnit.sh", Request({series}, false)).outcome,
            SelfUnitOutcome::kCreated);
  // A wrong piece shows that shasum's answer is really compared.
  std::string wrong = bytes.substr(2000);
  wrong[0] = static_cast<char>(wrong[0] ^ 1);
  WriteAt(PieceName(folder + "/d.bin", kEnding, 3), wrong);
  const std::string tools = Tools({"shasum", "perl"});

  ScriptRun run = Run({"/usr/bin/dash"}, folder + "/SelfUnit.sh", tools);
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("Wrong content: d.bin.Slivved_3\n"), std::string::npos) << run.output;

  WriteAt(PieceName(folder + "/d.bin", kEnding, 3), bytes.substr(2000));
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() == ".part") fs::remove(entry.path());
  }
  run = Run({"/usr/bin/dash"}, folder + "/SelfUnit.sh", tools);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(ReadWholeFile(folder + "/d.bin"), bytes);
  // The delete option is off: the pieces stay.
  EXPECT_TRUE(fs::exists(PieceName(folder + "/d.bin", kEnding, 1)));
}

TEST_F(RejoinScriptRun, MessagesAreInTheLanguageOfTheMomentInUtf8) {
  CurrentLanguage = 1;
  const std::string folder = Path("delar");
  const std::string bytes = Bytes(2500, 7);
  const SelfUnitSeries series = WriteSeries(folder, "Räksmörgås.bin", bytes, 1000, false);
  ASSERT_EQ(WriteSelfUnitFile(folder + "/Återförening.sh", Request({series}, false)).outcome,
            SelfUnitOutcome::kCreated);

  const ScriptRun run = Run(Shells()[0], folder + "/Återförening.sh");

  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Återskapad: Räksmörgås.bin\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Filen/era är återskapadde!\n"), std::string::npos) << run.output;
  EXPECT_EQ(ReadWholeFile(folder + "/Räksmörgås.bin"), bytes);
}

}  // namespace
