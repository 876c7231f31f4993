/*
 * Builds the About box's lines in a chosen language from the maker's contact fields, and names the
 * file those lines are saved to inside a folder.
 */
#include "dialogs/about_info.h"

#include "common/globals.h"
#include "texts/help.h"

namespace {
constexpr int kSwedish = 1;
constexpr const char* kIndent = "   ";
}  // namespace

std::vector<std::string> InfoLines(int language, const MakerData& maker) {
  auto text = [language](int n) { return TextIn(language, n); };
  std::vector<std::string> lines;
  lines.push_back(text(kTextAboutName) + ": " + text(kTextSlivver));
  lines.push_back(text(kTextVersion) + ": " + ProgramVersion);
  lines.push_back("");
  lines.push_back(text(kTextAuthor));
  lines.push_back(kIndent + maker.name);
  lines.push_back(kIndent + maker.street);
  // Only Swedish leaves out the postal country prefix and the country line; every other language
  // gets both, so its address block is one line longer.
  if (language == kSwedish) {
    lines.push_back(kIndent + maker.town);
  } else {
    lines.push_back(kIndent + std::string(kPostalCountryPrefix) + maker.town);
    lines.push_back(kIndent + text(kTextCountry));
  }
  lines.push_back(kIndent + text(kTextPhone));
  lines.push_back(kIndent + text(kTextEmail) + ": " + maker.mail);
  lines.push_back(kIndent + text(kTextHomePage) + ": " + maker.homePage);
  return lines;
}

std::string InfoFilePath(const std::string& folder) {
  std::string path = folder;
  // An empty folder gets no '/', so the result is a bare file name.
  if (!path.empty() && path.back() != '/') path += '/';
  return path + Text(kTextSlivver) + "_" + Text(kTextAbout) + ".TXT";
}
