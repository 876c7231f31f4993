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
  lines.push_back(text(80) + ": " + text(79));
  lines.push_back(text(81) + ": " + ProgramVersion);
  lines.push_back("");
  lines.push_back(text(86));
  lines.push_back(kIndent + maker.name);
  lines.push_back(kIndent + maker.street);
  if (language == kSwedish) {
    lines.push_back(kIndent + maker.town);
  } else {
    lines.push_back(kIndent + std::string(kPostalCountryPrefix) + maker.town);
    lines.push_back(kIndent + text(116));
  }
  lines.push_back(kIndent + text(88));
  lines.push_back(kIndent + text(89) + ": " + maker.mail);
  lines.push_back(kIndent + text(112) + ": " + maker.homePage);
  return lines;
}

std::string InfoFilePath(const std::string& folder) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + Text(79) + "_" + Text(23) + ".TXT";
}
