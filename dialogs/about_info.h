#pragma once
#include <string>
#include <vector>

// The maker's contact data shown by the About box. The telephone and country lines are
// texts 88 and 116 of the text table.
inline constexpr const char* kMakerName = "Velund";
inline constexpr const char* kMakerStreet = "Smedjegränd 7";
inline constexpr const char* kMakerTown = "411 05 Ässjeby";
inline constexpr const char* kPostalCountryPrefix = "SE-";
inline constexpr const char* kMakerMail = "slivver@example.com";
inline constexpr const char* kHomePage = "https://www.example.com/velund/";
// The help page on the maker's site, opened when no local copy is found.
inline constexpr const char* kProductWebFolder = "https://www.example.com/velund/slivver/";
inline constexpr const char* kHelpPageName = "index.htm";
inline std::string HelpPageWebAddress() {
  return std::string(kProductWebFolder) + kHelpPageName;
}

struct MakerData {
  std::string name;
  std::string street;
  std::string town;
  std::string mail;
  std::string homePage;
};

// The information lines of the About box in a language (0 English, 1 Swedish): name and
// version, an empty line, and the author's address block indented by three spaces. The
// Swedish lines give the town without the country, since the maker is in Sweden.
std::vector<std::string> InfoLines(int language, const MakerData& maker);

// Where the information file goes in a folder: Slivver_About.TXT in English,
// Slivver_Om.TXT in Swedish. A folder that ends with '/' (the root) gets no second one.
std::string InfoFilePath(const std::string& folder);
