#include "planning/lost_first_piece.h"

#include <set>
#include <vector>

#include "integrity/check_list_finder.h"
#include "integrity/text_file.h"
#include "naming/naming.h"
#include "planning/series_discovery.h"
#include "recovery/par2_reader.h"

namespace {

std::string FolderPart(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The names the lists and sets read so far give.
struct NamesBeside {
  std::set<std::string> names;
  std::vector<std::string> ofNamedFile;  // those of the file the path names, in their order

  void AddList(const CheckListPlace& place, bool named) {
    const CheckListReading reading = ReadCheckListFile(place.path, place.format, place.folderWide);
    for (const auto& [name, entry] : reading.list.files) {
      names.insert(name);
      if (named) ofNamedFile.push_back(name);
    }
  }
  void AddSets(const std::vector<std::string>& paths, bool named) {
    for (const Par2Set& set : ScanPar2Files(paths).sets) {
      for (const auto& [id, file] : set.files) {
        if (file.nameRefused || file.name.empty()) continue;
        names.insert(file.name);
        if (named) ofNamedFile.push_back(file.name);
      }
    }
  }
};

}  // namespace

std::optional<RecognisedSeries> OtherSeriesFromItsLists(const std::string& path) {
  const std::string folder = FolderPart(path);
  const std::string name = FileNamePart(path);
  NamesBeside beside;
  // A checksum list named outright: the names in it are the candidates.
  bool namedList = false;
  for (const CheckListPlace& place :
       CheckListPlaces(folder, {name.substr(0, name.rfind('.'))}, {})) {
    if (FileNamePart(place.path) != name) continue;
    beside.AddList(place, true);
    namedList = true;
  }
  // So is a recovery set's file: the set names every piece it can rebuild.
  const bool namedSet = EndsWith(name, ".par2") || EndsWith(name, ".PAR2");
  beside.AddSets(Par2FilesIn(folder), namedSet);
  if (!namedList && !namedSet) {
    // The lists named after any file the piece's name may be a piece of.
    std::vector<std::string> targets;
    for (size_t k = 1; k < name.size(); ++k) targets.push_back(name.substr(0, k));
    for (const CheckListPlace& place : CheckListPlaces(folder, targets, {name})) {
      if (NameTaken(place.path)) beside.AddList(place, false);
    }
  }

  const FileExists exists = [&](const std::string& piece) {
    return PieceOnDisk(piece) ||
           (FolderPart(piece) == folder && beside.names.count(FileNamePart(piece)) > 0);
  };
  if (!namedList && !namedSet) {
    if (IsArchiveVolume(path, exists)) return std::nullopt;
    return RecogniseOtherSeries(path, exists);
  }
  for (const std::string& candidate : beside.ofNamedFile) {
    const std::string piece = JoinFolderAndName(folder, candidate);
    if (IsArchiveVolume(piece, exists)) continue;
    if (auto series = RecogniseOtherSeries(piece, exists)) return series;
  }
  return std::nullopt;
}
