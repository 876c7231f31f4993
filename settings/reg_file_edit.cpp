/*
 * Edits a parsed registry document in place and leaves every line it does not touch as it was.
 * Value lookups start from FindValueLines, which lists matching value lines across all of a key's
 * sections in document order, so its last entry is the one an import honours. Key removal works on
 * whole sections matched by IsKeyOrBelow.
 */
#include <algorithm>
#include <cctype>
#include <utility>

#include "settings/reg_file.h"

namespace settings {
namespace {

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The key itself or a key below it.
bool IsKeyOrBelow(std::string_view path, std::string_view key) {
  // Below means the key plus a backslash: with key HKEY_CURRENT_USER\Soft, the path
  // HKEY_CURRENT_USER\Software fails because its next character is t, while
  // HKEY_CURRENT_USER\Soft\x passes.
  if (EqualNoCase(path, key)) return true;
  return path.size() > key.size() && path[key.size()] == '\\' &&
         EqualNoCase(path.substr(0, key.size()), key);
}

RegLine BlankLine() {
  return RegLine{{""}, false, "", {}};
}

// Only a one-line, non-value entry of spaces and tabs counts as a blank; after a comment line a
// blank is still added.
bool EndsWithBlank(const std::vector<RegLine>& body) {
  return !body.empty() && !body.back().isValue && body.back().lines.size() == 1 &&
         body.back().lines.front().find_first_not_of(" \t") == std::string::npos;
}

struct Place {
  size_t section;
  size_t line;
};

std::vector<Place> FindValueLines(const RegDocument& document, std::string_view keyPath,
                                  std::string_view name) {
  std::vector<Place> places;
  for (size_t s = 0; s < document.sections.size(); ++s) {
    const RegSection& section = document.sections[s];
    if (!EqualNoCase(section.keyPath, keyPath)) continue;
    for (size_t l = 0; l < section.body.size(); ++l) {
      if (section.body[l].isValue && EqualNoCase(section.body[l].name, name)) {
        places.push_back({s, l});
      }
    }
  }
  return places;
}

// Removes the given lines, last first so the earlier places stay valid.
void EraseLines(RegDocument& document, const std::vector<Place>& places) {
  for (auto it = places.rbegin(); it != places.rend(); ++it) {
    auto& body = document.sections[it->section].body;
    body.erase(body.begin() + static_cast<std::ptrdiff_t>(it->line));
  }
}

}  // namespace

const RegValue* FindRegValue(const RegDocument& document, std::string_view keyPath,
                             std::string_view name) {
  const std::vector<Place> places = FindValueLines(document, keyPath, name);
  if (places.empty()) return nullptr;
  // The last occurrence decides, so a deletion mark after a value hides it, and a value after a
  // mark brings it back.
  const RegValue& value = document.sections[places.back().section].body[places.back().line].value;
  return value.type == RegType::Deleted ? nullptr : &value;
}

void SetRegValue(RegDocument& document, const std::string& keyPath, const std::string& name,
                 const RegValue& value) {
  RegLine entry{FormatRegValue(name, value), true, name, value};
  std::vector<Place> places = FindValueLines(document, keyPath, name);
  if (!places.empty()) {
    // The last occurrence is overwritten before the earlier ones are erased, so its index is still
    // valid when it is used.
    const Place kept = places.back();
    places.pop_back();
    document.sections[kept.section].body[kept.line] = std::move(entry);
    EraseLines(document, places);
    return;
  }
  // With no occurrence, the entry goes after the last value line of the key's last section, so
  // blank and comment lines closing that section stay after it. A section without values gets it
  // first, since rend().base() is begin().
  for (auto section = document.sections.rbegin(); section != document.sections.rend(); ++section) {
    if (!EqualNoCase(section->keyPath, keyPath)) continue;
    auto& body = section->body;
    auto after =
        std::find_if(body.rbegin(), body.rend(), [](const RegLine& l) { return l.isValue; }).base();
    body.insert(after, std::move(entry));
    return;
  }
  // A new key goes at the end, set off by a blank line as regedit writes it.
  auto& last = document.sections.empty() ? document.preamble : document.sections.back().body;
  // The blank sets the new header off from whatever came before, unless one is already there.
  if (!EndsWithBlank(last)) last.push_back(BlankLine());
  document.sections.push_back(
      RegSection{keyPath, "[" + keyPath + "]", {std::move(entry), BlankLine()}});
}

bool RemoveRegValue(RegDocument& document, std::string_view keyPath, std::string_view name) {
  const std::vector<Place> places = FindValueLines(document, keyPath, name);
  // Deletion marks are removed too, and they count as something removed.
  EraseLines(document, places);
  return !places.empty();
}

bool RegKeyExists(const RegDocument& document, std::string_view keyPath) {
  return std::any_of(document.sections.begin(), document.sections.end(),
                     [&](const RegSection& s) { return IsKeyOrBelow(s.keyPath, keyPath); });
}

bool RemoveRegKey(RegDocument& document, const std::string& keyPath) {
  // For HKEY_CURRENT_USER\Software\A the parent is HKEY_CURRENT_USER\Software. For
  // HKEY_CURRENT_USER\Software the only backslash is also the first, so the parent is empty and
  // nothing is kept.
  const size_t slash = keyPath.rfind('\\');
  // Below the hive itself there is a parent key to keep.
  const std::string parent =
      slash == std::string::npos || keyPath.find('\\') == slash ? "" : keyPath.substr(0, slash);
  const bool parentExisted = !parent.empty() && RegKeyExists(document, parent);

  auto& sections = document.sections;
  const auto first = std::find_if(sections.begin(), sections.end(), [&](const RegSection& s) {
    return IsKeyOrBelow(s.keyPath, keyPath);
  });
  if (first == sections.end()) return false;
  const auto position = first - sections.begin();
  sections.erase(
      std::remove_if(first, sections.end(),
                     [&](const RegSection& s) { return IsKeyOrBelow(s.keyPath, keyPath); }),
      sections.end());
  // A parent that existed only through the removed keys would vanish with them. An empty section
  // holding one blank line, placed where the first removed section stood, keeps it existing.
  if (parentExisted && !RegKeyExists(document, parent)) {
    sections.insert(sections.begin() + position,
                    RegSection{parent, "[" + parent + "]", {BlankLine()}});
  }
  return true;
}

}  // namespace settings
