/*
 * Works out the base path for split pieces from FILE, NAME and --output-dir. It refuses a NAME
 * with no name part, and a NAME that holds its own folder when --output-dir is also given.
 */
#include "shell/piece_base.h"

#include "naming/naming.h"

PieceBase PieceBaseOf(const std::string& file, const std::string& name,
                      const std::string& outputDir) {
  if (name.empty()) {
    if (outputDir.empty()) return {file};
    return {JoinFolderAndName(outputDir, FileNamePart(file))};
  }
  const std::string namePart = FileNamePart(name);
  if (namePart.empty()) return {{}, PieceBaseRefusal::kNoNamePart};
  if (namePart != name && !outputDir.empty()) return {{}, PieceBaseRefusal::kFolderWithOutputDir};
  return {JoinFolderAndName(outputDir, name)};
}
