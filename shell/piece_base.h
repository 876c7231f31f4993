#pragma once
// Where "slivver split FILE [NAME]" puts its pieces. NAME is taken as GNU split takes its
// PREFIX: a path from the working folder, absolute or relative, with or without a folder, the
// same for a file and for standard input. --output-dir puts a NAME without a folder, or FILE's
// name, into its folder. Without NAME the pieces lie beside FILE under FILE's name.
#include <string>

enum class PieceBaseRefusal {
  kNone,
  kFolderWithOutputDir,  // --output-dir given with a NAME that holds a folder of its own
  kNoNamePart,           // NAME ends in '/': the pieces would have no name before the ending
};

struct PieceBase {
  std::string path;  // the base as PieceName takes it, relative to the working folder or absolute
  PieceBaseRefusal refusal = PieceBaseRefusal::kNone;
};

// file: FILE as given ("-" for standard input, which needs a NAME); name: NAME or empty;
// outputDir: --output-dir or empty.
PieceBase PieceBaseOf(const std::string& file, const std::string& name,
                      const std::string& outputDir);
