// Where the split subcommand's NAME puts the pieces, and how its errors are printed.
#include <unistd.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "shell/piece_base.h"
#include "shell/shell_output.h"
#include "texts/help.h"

namespace {

// Guards against a NAME glued onto FILE's folder ("/in//out/x") or read from another folder
// for standard input than for a file.
TEST(PieceBase, NameIsAPathFromTheWorkingFolderAsGnuSplitsPrefix) {
  using enum PieceBaseRefusal;
  const struct {
    const char* file;
    const char* name;
    const char* outputDir;
    const char* base;
    PieceBaseRefusal refusal;
  } rows[] = {
      // Without NAME: beside FILE, under its name, or in DIR.
      {"big.bin", "", "", "big.bin", kNone},
      {"in/big.bin", "", "", "in/big.bin", kNone},
      {"/data/in/big.bin", "", "", "/data/in/big.bin", kNone},
      {"in/big.bin", "", "out", "out/big.bin", kNone},
      {"in/big.bin", "", "/", "/big.bin", kNone},
      // NAME alone: in the working folder, or in DIR; the same for a file and for a pipe.
      {"in/big.bin", "copy", "", "copy", kNone},
      {"-", "copy", "", "copy", kNone},
      {"in/big.bin", "copy", "out/", "out/copy", kNone},
      {"-", "copy", "/media/stick", "/media/stick/copy", kNone},
      // NAME with a folder: as it is written, whatever folder FILE lies in.
      {"in/big.bin", "sub/copy", "", "sub/copy", kNone},
      {"-", "sub/copy", "", "sub/copy", kNone},
      {"/data/in/big.bin", "../up/copy", "", "../up/copy", kNone},
      {"/data/in/big.bin", "/data/out/copy", "", "/data/out/copy", kNone},
      {"-", "/data/out/copy", "", "/data/out/copy", kNone},
      {"in/big.bin", "./copy", "", "./copy", kNone},
      // Two folders for one piece: refused.
      {"in/big.bin", "sub/copy", "out", "", kFolderWithOutputDir},
      {"-", "/data/out/copy", "out", "", kFolderWithOutputDir},
      {"in/big.bin", "./copy", "out", "", kFolderWithOutputDir},
      // No name before the ending.
      {"in/big.bin", "sub/", "", "", kNoNamePart},
      {"-", "/", "", "", kNoNamePart},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.file) + " " + row.name + " -o " + row.outputDir);
    const PieceBase base = PieceBaseOf(row.file, row.name, row.outputDir);
    EXPECT_EQ(base.path, row.base);
    EXPECT_EQ(base.refusal, row.refusal);
  }
}

// What the function printed on standard error.
template <typename Printing>
std::string StandardErrorOf(Printing print) {
  std::fflush(stderr);
  std::FILE* capture = std::tmpfile();
  const int saved = dup(STDERR_FILENO);
  dup2(fileno(capture), STDERR_FILENO);
  print();
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::rewind(capture);
  std::string text;
  for (int c; (c = std::fgetc(capture)) != EOF;) text += static_cast<char>(c);
  std::fclose(capture);
  return text;
}

// Guards against the second line of a message reaching the terminal without the program's name.
TEST(ErrorLines, EveryLineOfAnErrorBeginsWithTheProgramsName) {
  CurrentLanguage = 0;
  Help().FillTexts(".Slivved_");
  EXPECT_EQ(StandardErrorOf([] { PrintError("one"); }), "slivver: one\n");
  EXPECT_EQ(StandardErrorOf([] { PrintError("one\ntwo\n\nthree\n"); }),
            "slivver: one\nslivver: two\nslivver: three\n");
  EXPECT_EQ(StandardErrorOf([] { PrintFileError("x/y", "why"); }), "slivver: x/y: why\n");
  EXPECT_EQ(StandardErrorOf([] { UsageError("split", "bad"); }),
            "slivver: bad\nslivver: Try 'slivver split --help'.\n");
}

}  // namespace
