// Unattended checks: /verify reads the selected series against its checksum list, names each
// bad or missing piece on standard error and ends with 0 or 1.
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"

namespace {

namespace fs = std::filesystem;

struct VerifyCase {
  const char* name;
  void (*damage)(const std::string& dir);
  std::vector<std::string> parameters;
  int exitCode;
  // Each must be found on standard error, as a regular expression.
  std::vector<std::string> said;
};

class CliVerifyTest : public CliTest, public testing::WithParamInterface<VerifyCase> {};

std::string PieceFile(int n) {
  return "big.bin.Slivved_" + std::to_string(n);
}
std::string In(const std::string& dir, const std::string& name) {
  return dir + "/" + name;
}

// The line naming piece n, up to the piece's path.
std::string Names(int n, const std::string& what) {
  return "Smaller file " + std::to_string(n) + ": " + what + ": [^\n;]*big\\.bin\\.Slivved_" +
         std::to_string(n) + "(\n|;)";
}

TEST_P(CliVerifyTest, NamesEveryBadPieceAndEndsWithTheExitCode) {
  WriteSettings({4096}, 0);
  WriteRandomFile("big.bin", 10000);
  // Split by the program itself, which writes the checksum list beside the pieces.
  const ProgramRun split = Run({"big.bin", "/split", "/exit"});
  ASSERT_EQ(split.exitCode, 0) << split.err;
  ASSERT_TRUE(fs::exists(Path("big.bin.Slivved_.sha256")));
  GetParam().damage(Dir());
  std::vector<std::string> before;
  for (int n = 1; n <= 3; ++n) {
    before.push_back(fs::exists(Path(PieceFile(n))) ? ReadWholeFile(Path(PieceFile(n))) : "");
  }

  const ProgramRun run = Run(GetParam().parameters);

  EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.err;
  for (const std::string& said : GetParam().said) {
    EXPECT_TRUE(std::regex_search(run.err, std::regex(said))) << said << "\n" << run.err;
  }
  // Nothing is restored, and no piece changes.
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(fs::exists(Path(PieceFile(n))) ? ReadWholeFile(Path(PieceFile(n))) : "",
              before[static_cast<size_t>(n - 1)]);
  }
}

void Untouched(const std::string&) {}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliVerifyTest,
    testing::Values(
        VerifyCase{"Sound",
                   Untouched,
                   {"/smallfiles=big.bin.Slivved_1", "/VERIFY", "/exit"},
                   0,
                   {"All 3 smaller files are intact\\."}},
        VerifyCase{"ChecksumListNamesTheSeriesMinimized",
                   Untouched,
                   {"/smallfiles=big.bin.Slivved_.sha256", "/Verify", "/minimize", "/exit"},
                   0,
                   {"All 3 smaller files are intact\\."}},
        VerifyCase{"BareFirstPiece", Untouched, {"big.bin.Slivved_1", "/verify"}, 0, {}},
        VerifyCase{"FlippedByte",
                   [](const std::string& dir) {
                     const std::string path = In(dir, PieceFile(2));
                     std::string bytes = ReadWholeFile(path);
                     bytes[4095] = static_cast<char>(bytes[4095] ^ 0x01);
                     std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
                   },
                   {"/smallfiles=big.bin.Slivved_1", "/verify", "/exit"},
                   1,
                   {"do not match their checksum list", Names(2, "Wrong content")}},
        VerifyCase{"Truncated",
                   [](const std::string& dir) { fs::resize_file(In(dir, PieceFile(3)), 10); },
                   {"/smallfiles=big.bin.Slivved_1", "/verify", "/exit"},
                   1,
                   {Names(3, "Wrong size")}},
        VerifyCase{"MissingPiece",
                   [](const std::string& dir) { fs::remove(In(dir, PieceFile(2))); },
                   {"/smallfiles=big.bin.Slivved_1", "/verify", "/exit"},
                   1,
                   {Names(2, "Missing")}},
        VerifyCase{"SwappedPair",
                   [](const std::string& dir) {
                     fs::rename(In(dir, PieceFile(1)), In(dir, "tmp"));
                     fs::rename(In(dir, PieceFile(2)), In(dir, PieceFile(1)));
                     fs::rename(In(dir, "tmp"), In(dir, PieceFile(2)));
                   },
                   {"/smallfiles=big.bin.Slivved_1", "/verify", "/exit"},
                   1,
                   {Names(1, "Wrong content"), Names(2, "Wrong content")}},
        // Named by its checksum list, the series is checked even without its first piece.
        VerifyCase{"FirstPieceMissingChecksumListNamed",
                   [](const std::string& dir) { fs::remove(In(dir, PieceFile(1))); },
                   {"/smallfiles=big.bin.Slivved_.sha256", "/verify", "/exit"},
                   1,
                   {"File is missing: [^\n]*big\\.bin\\.Slivved_1", Names(1, "Missing")}},
        VerifyCase{"NoChecksumList",
                   [](const std::string& dir) { fs::remove(In(dir, "big.bin.Slivved_.sha256")); },
                   {"/smallfiles=big.bin.Slivved_1", "/verify", "/exit"},
                   1,
                   {"checksum list is missing or can not be read: [^\n]*big\\.bin\\.Slivved_\\."
                    "sha256"}},
        VerifyCase{"BigFileSelected",
                   Untouched,
                   {"big.bin", "/verify", "/exit"},
                   1,
                   {"No series of smaller files is selected"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
