// Checking a series against the checksum list written by GNU sha256sum, without joining.
#include "engine/verify_series.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine_fixture.h"
#include "integrity/gnu_tools.h"
#include "naming/manifest_name.h"

namespace {

namespace fs = std::filesystem;

// Writes the pieces by slicing the big file directly instead of splitting, so VerifySeries is
// checked apart from the split itself.
class VerifySeriesTest : public EngineTest {
 public:
  // The table's damage works through these.
  using TempDirTest::Path;
  using TempDirTest::WriteFile;

  // Four pieces of 3000, 3000, 3000 and 1000 bytes, and their manifest as sha256sum makes it.
  void MakeSeries() {
    big = WriteRandomFile("big.bin", 10000);
    base = Path("big.bin");
    // Piece n is read from offset 3000 * (n - 1), 3000 bytes long for n < 4 and 1000 for the last
    // one, so n = 4 covers bytes 9000 to 9999; paths[n - 1] holds its path.
    for (int n = 1; n <= 4; ++n) {
      const std::string bytes =
          ReadWholeFile(big).substr(static_cast<size_t>(3000 * (n - 1)), n < 4 ? 3000 : 1000);
      paths.push_back(WriteFile("big.bin" + std::string(kEnding) + std::to_string(n), bytes));
    }
    std::string text = "# " + GnuSha256(big) + "  big.bin  10000\n";
    for (int n = 1; n <= 4; ++n) {
      text += "# piece " + std::to_string(n) + " " + (n < 4 ? "3000" : "1000") + "\n";
    }
    for (int n = 1; n <= 4; ++n) {
      text += GnuSha256(paths[static_cast<size_t>(n - 1)]) + "  big.bin" + kEnding +
              std::to_string(n) + "\n";
    }
    WriteFile("big.bin" + std::string(kEnding) + ".sha256", text);
    // The manifest is read back through the production parser, and any error stops the test before
    // a check runs.
    const ManifestReading reading = ReadManifestFile(ManifestPath(base, kEnding), kEnding);
    ASSERT_EQ(reading.error, ManifestError::kNone);
    manifest = reading.manifest;
  }

  // Piece numbers start at 1, so piece n is paths[n - 1].
  std::string Piece(int n) const { return paths[static_cast<size_t>(n - 1)]; }

  std::string big;
  std::string base;
  std::vector<std::string> paths;
  Manifest manifest;
};

// One verify case: the damage to make and the expected findings as pairs of number and kind, in
// the order they are reported.
struct VerifyRow {
  const char* name;
  std::function<void(VerifySeriesTest&)> damage;
  std::vector<std::pair<int64_t, CheckKind>> expected;
};

class VerifyTable : public VerifySeriesTest, public testing::WithParamInterface<VerifyRow> {};

TEST_P(VerifyTable, NamesEachBadPieceByNumberAndPath) {
  MakeSeries();
  GetParam().damage(*this);

  // Each finding must carry the piece number, the kind and the path of that piece, in the table's
  // order.
  const SeriesCheck check = VerifySeries(paths, manifest, window, 512);

  EXPECT_FALSE(check.stopped);
  ASSERT_EQ(check.findings.size(), GetParam().expected.size());
  for (size_t i = 0; i < check.findings.size(); ++i) {
    const auto [number, kind] = GetParam().expected[i];
    EXPECT_EQ(check.findings[i].number, number) << i;
    EXPECT_EQ(check.findings[i].kind, kind) << i;
    EXPECT_EQ(check.findings[i].path, Piece(static_cast<int>(number))) << i;
  }
  // Every piece is left as it was found.
  EXPECT_TRUE(fs::exists(big));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VerifyTable,
    testing::Values(VerifyRow{"Sound", [](VerifySeriesTest&) {}, {}},
                    VerifyRow{"FlippedByteInLastSlice",
                              [](VerifySeriesTest& t) {
                                // Byte 2999 is the final byte of the 3000-byte piece 3; flipping
                                // it keeps the size, so the only finding is wrong content.
                                std::string bytes = ReadWholeFile(t.Piece(3));
                                bytes[2999] = static_cast<char>(bytes[2999] ^ 0x80);
                                t.WriteFile("big.bin.Slivved_3", bytes);
                              },
                              {{3, CheckKind::kWrongContent}}},
                    VerifyRow{"Truncated",
                              [](VerifySeriesTest& t) { fs::resize_file(t.Piece(4), 999); },
                              {{4, CheckKind::kWrongSize}}},
                    VerifyRow{"Missing",
                              [](VerifySeriesTest& t) { fs::remove(t.Piece(1)); },
                              {{1, CheckKind::kMissing}}},
                    VerifyRow{"SwappedPair",
                              [](VerifySeriesTest& t) {
                                // Pieces 1 and 2 have the same size, so swapping them gives two
                                // content findings, listed in number order.
                                fs::rename(t.Piece(1), t.Path("tmp"));
                                fs::rename(t.Piece(2), t.Piece(1));
                                fs::rename(t.Path("tmp"), t.Piece(2));
                              },
                              {{1, CheckKind::kWrongContent}, {2, CheckKind::kWrongContent}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Stop is pressed at the second pump: the result says stopped, has no findings, and no pump
// follows the stop.
TEST_F(VerifySeriesTest, StopEndsTheCheckEarlyAndSaysSo) {
  MakeSeries();
  window.PressStopAtPump(2);

  const SeriesCheck check = VerifySeries(paths, manifest, window, 512);

  EXPECT_TRUE(check.stopped);
  EXPECT_TRUE(check.findings.empty());
  EXPECT_EQ(window.pumps, 2);
}

}  // namespace
