/*
 * Names a manifest base + ending + kManifestSuffix, and goes back from such a name to the series'
 * first piece through PieceName.
 */
#include "naming/manifest_name.h"

#include "naming/naming.h"

std::string ManifestPath(std::string_view base, std::string_view ending) {
  std::string path(base);
  path += ending;
  path += kManifestSuffix;
  return path;
}

bool IsManifestName(std::string_view path, std::string_view ending) {
  const std::string tail = std::string(ending) + kManifestSuffix;
  const std::string name = FileNamePart(path);
  // Strictly longer: a name that is only the tail is no manifest.
  return name.size() > tail.size() &&
         name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
}

std::string FirstPieceOfManifest(std::string_view manifestPath, std::string_view ending) {
  if (!IsManifestName(manifestPath, ending)) return {};
  // Cuts the tail off the whole path, folder included, leaving the base.
  const size_t tail = ending.size() + std::string_view(kManifestSuffix).size();
  return PieceName(manifestPath.substr(0, manifestPath.size() - tail), ending, 1);
}
