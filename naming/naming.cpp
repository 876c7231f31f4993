/*
 * Composes and takes apart piece paths: the file name after the last slash, folder joins, base +
 * ending + number, the base found back from a piece, and checks on endings.
 */
#include "naming/naming.h"

std::string FileNamePart(std::string_view path) {
  const size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string JoinFolderAndName(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  return path;
}

std::string PieceName(std::string_view base, std::string_view ending, int64_t n) {
  std::string name(base);
  name += ending;
  name += std::to_string(n);
  return name;
}

std::string SeriesBase(std::string_view piecePath, std::string_view ending) {
  // Guards the size() - 1 below, which would wrap for an empty path.
  if (piecePath.empty()) return {};
  // The last character never takes part, so "x.Slivved_" does not match at its end.
  const std::string_view searched = piecePath.substr(0, piecePath.size() - 1);
  // The rightmost match wins, and nothing checks what follows it: in "a.Slivved_b.Slivved_3" the
  // base is "a.Slivved_b".
  const size_t start = searched.rfind(ending);
  if (start == std::string_view::npos) return {};
  return std::string(piecePath.substr(0, start));
}

bool EndsWithFirstPiece(std::string_view path, std::string_view ending) {
  const std::string first = std::string(ending) + "1";
  // The size test keeps path.size() - first.size() from wrapping.
  return path.size() >= first.size() && path.substr(path.size() - first.size()) == first;
}

bool HasForbiddenEndingCharacter(std::string_view ending) {
  return ending.find_first_of(std::string_view(kForbiddenEndingCharacters.data(),
                                               kForbiddenEndingCharacters.size())) !=
         std::string_view::npos;
}

std::string ForbiddenCharacterList() {
  std::string list;
  for (const char c : kForbiddenEndingCharacters) {
    list += ' ';
    list += c;
  }
  return list;
}
