// Unattended joins: /join restores the selected series, checked against its checksum list.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"
#include "naming/manifest_name.h"

namespace {

constexpr int64_t kPieceBytes = 4096;
constexpr int64_t kBigBytes = 10000;  // three pieces, the last one short

class CliJoinTest : public CliTest {
 protected:
  // big.bin cut into big.bin.Slivved_1..3, with the checksum list GNU sha256sum writes, then
  // big.bin taken away so only the restore can bring it back.
  void WriteSeries() {
    WriteSettings({kPieceBytes}, 0);
    original_ = ReadWholeFile(WriteRandomFile("big.bin", kBigBytes));
    std::string lines =
        "# $(sha256sum big.bin | cut -c1-64)  big.bin  " + std::to_string(kBigBytes) + "\n";
    std::string names;
    for (int64_t n = 1, offset = 0; offset < kBigBytes; ++n, offset += kPieceBytes) {
      const std::string piece = original_.substr(static_cast<size_t>(offset), kPieceBytes);
      WriteFile("big.bin.Slivved_" + std::to_string(n), piece);
      lines += "# piece " + std::to_string(n) + " " + std::to_string(piece.size()) + "\n";
      names += " big.bin.Slivved_" + std::to_string(n);
    }
    const std::string manifest = ManifestPath("big.bin", ".Slivved_");
    const std::string script = "cd '" + Dir() + "' && { printf '%s' \"" + lines + "\"; sha256sum" +
                               names + "; } > '" + manifest + "'";
    ASSERT_EQ(std::system(script.c_str()), 0);
    std::filesystem::remove(Path("big.bin"));
  }

  std::string original_;
};

}  // namespace

TEST_F(CliJoinTest, RestoresByteExactAndEndsWithZero) {
  WriteSeries();
  ASSERT_NE(ReadWholeFile(Path(ManifestPath("big.bin", ".Slivved_"))).find("# piece 3 1808"),
            std::string::npos);

  const ProgramRun run = Run({"/smallfiles=big.bin.Slivved_1", "/JOIN", "/exit"});

  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadWholeFile(Path("big.bin")), original_);
}

TEST_F(CliJoinTest, BarePieceAndJoinFolderRestoreIntoThatFolderOnly) {
  WriteSeries();
  std::filesystem::create_directory(Path("out"));

  const ProgramRun run = Run({"big.bin.Slivved_1", "/joinfolder=" + Path("out"), "/join"});

  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadWholeFile(Path("out/big.bin")), original_);
  EXPECT_FALSE(std::filesystem::exists(Path("big.bin")));
  // For this run only: the folder is not kept in the settings.
  EXPECT_EQ(Settings().find(Path("out")), std::string::npos);
}

struct Damage {
  const char* name;
  int piece;
  bool remove;  // else one byte of the piece is flipped
};

class CliDamagedJoinTest : public CliJoinTest, public testing::WithParamInterface<Damage> {};

TEST_P(CliDamagedJoinTest, EndsWithOneNamingThePiece) {
  WriteSeries();
  const std::string piece = "big.bin.Slivved_" + std::to_string(GetParam().piece);
  if (GetParam().remove) {
    std::filesystem::remove(Path(piece));
  } else {
    std::string bytes = ReadWholeFile(Path(piece));
    bytes[100] = static_cast<char>(bytes[100] ^ 0x01);
    WriteFile(piece, bytes);
  }

  const ProgramRun run = Run({"/smallfiles=big.bin.Slivved_1", "/join", "/exit"});

  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find(piece), std::string::npos) << run.err;
  // Whatever the failed join left is not taken for the big file.
  EXPECT_NE(ReadWholeFile(Path("big.bin")), original_);
}

INSTANTIATE_TEST_SUITE_P(Cases, CliDamagedJoinTest,
                         testing::Values(Damage{"FlippedByte", 2, false},
                                         Damage{"MissingPiece", 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliJoinTest, JoinWithABigFileSelectedRefusesWithOne) {
  WriteSettings({kPieceBytes}, 0);
  WriteRandomFile("big.bin", kBigBytes);

  const ProgramRun run = Run({"big.bin", "/join", "/exit"});

  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("No series of smaller files is selected"), std::string::npos) << run.err;
  EXPECT_TRUE(NamesContaining(".Slivved_").empty());
}

// Guards: a split with "Write checksums" off left the list of the split before it beside the
// new pieces, and the rejoin script and /join then refused the new, sound pieces.
TEST_F(CliJoinTest, ASplitWithoutChecksumsLeavesNoStaleListToJudgeItsPieces) {
  const std::string manifest = Path(ManifestPath("big.bin", ".Slivved_"));
  WriteSettings({kPieceBytes}, 0);
  WriteRandomFile("big.bin", kBigBytes, 1);
  ASSERT_EQ(Run({"/bigfile=big.bin", "/split", "/exit"}).exitCode, 0);
  ASSERT_TRUE(std::filesystem::exists(manifest));

  WriteSettings({kPieceBytes}, 0, Section("Checksums") + DwordValue("WriteChecksums", 0));
  const std::string newer = ReadWholeFile(WriteRandomFile("big.bin", kBigBytes, 2));
  const ProgramRun split =
      Run({"/bigfile=big.bin", "/split", "/selfunitfile=SelfUnit.sh", "/exit"});
  ASSERT_EQ(split.exitCode, 0) << split.err;
  EXPECT_FALSE(std::filesystem::exists(manifest));

  std::filesystem::remove(Path("big.bin"));
  EXPECT_EQ(RunShell("sh '" + Path("SelfUnit.sh") + "' >'" + Path("out.txt") + "' 2>&1"), 0)
      << ReadWholeFile(Path("out.txt"));
  EXPECT_TRUE(ReadWholeFile(Path("big.bin")) == newer);
  std::filesystem::remove(Path("big.bin"));
  const ProgramRun join = Run({"/smallfiles=big.bin.Slivved_1", "/join", "/exit"});
  EXPECT_EQ(join.exitCode, 0) << join.err;
  EXPECT_TRUE(ReadWholeFile(Path("big.bin")) == newer);
}
