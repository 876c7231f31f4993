/*
 * Checks how a series' checksum manifest is named. ManifestPath adds the ending and ".sha256" to
 * the joined file's path, and FirstPieceOfManifest turns such a name back into the first piece by
 * putting 1 in place of ".sha256". IsManifestName must accept exactly the names that have a first
 * piece, and a manifest name must never equal a piece name of its own series.
 */
#include "naming/manifest_name.h"

#include <gtest/gtest.h>

#include <string>

#include "naming/naming.h"

namespace {

TEST(ManifestName, BesideThePiecesWithTheEnding) {
  EXPECT_EQ(ManifestPath("/e/movie.avi", kDefaultEnding), "/e/movie.avi.Slivved_.sha256");
  EXPECT_EQ(ManifestPath("/x/Parts/f", ".part_"), "/x/Parts/f.part_.sha256");
}

struct NameCase {
  const char* name;
  const char* path;
  const char* ending;
  const char* firstPiece;  // empty: no manifest name
};

// A manifest name needs a lowercase ".sha256" right after the given ending, at the very end of the
// path and with something before the ending. With the ending twice, only the last one is read.
const NameCase kNames[] = {
    {"default_ending", "/e/movie.avi.Slivved_.sha256", ".Slivved_", "/e/movie.avi.Slivved_1"},
    {"other_ending", "/e/f.part_.sha256", ".part_", "/e/f.part_1"},
    {"bare_name", "movie.avi.Slivved_.sha256", ".Slivved_", "movie.avi.Slivved_1"},
    {"ending_twice", "/e/a.Slivved_1.Slivved_.sha256", ".Slivved_", "/e/a.Slivved_1.Slivved_1"},
    {"odd_characters", "/e/it's a \\ f\xC3\xA5gel\n.Slivved_.sha256", ".Slivved_",
     "/e/it's a \\ f\xC3\xA5gel\n.Slivved_1"},
    {"other_ending_than_the_setting", "/e/f.part_.sha256", ".Slivved_", ""},
    {"case_counts", "/e/movie.avi.Slivved_.SHA256", ".Slivved_", ""},
    {"plain_checksum_list", "/e/movie.avi.sha256", ".Slivved_", ""},
    {"piece", "/e/movie.avi.Slivved_1", ".Slivved_", ""},
    {"nothing_before_the_ending", "/e/.Slivved_.sha256", ".Slivved_", ""},
    {"ending_in_the_folder_only", "/e/x.Slivved_.sha256/f", ".Slivved_", ""},
    {"empty", "", ".Slivved_", ""},
};

class ManifestNameTable : public testing::TestWithParam<NameCase> {};

TEST_P(ManifestNameTable, GivesTheFirstPiece) {
  const std::string firstPiece = GetParam().firstPiece;
  // An empty expected first piece stands for "not a manifest", so both functions are held to the
  // same verdict.
  EXPECT_EQ(IsManifestName(GetParam().path, GetParam().ending), !firstPiece.empty());
  EXPECT_EQ(FirstPieceOfManifest(GetParam().path, GetParam().ending), firstPiece);
}

INSTANTIATE_TEST_SUITE_P(Cases, ManifestNameTable, testing::ValuesIn(kNames),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ManifestName, IsNoPieceOfItsSeries) {
  const std::string manifest = ManifestPath("/e/movie.avi", kDefaultEnding);
  EXPECT_FALSE(EndsWithFirstPiece(manifest, kDefaultEnding));
  // Pieces 1 to 300 are tried: a piece name ends in digits after the ending, so none of them can
  // end in ".sha256".
  for (int64_t n = 1; n <= 300; ++n) {
    EXPECT_NE(PieceName("/e/movie.avi", kDefaultEnding, n), manifest);
  }
  // Its series is the one whose first piece it names.
  EXPECT_EQ(SeriesBase(manifest, kDefaultEnding), "/e/movie.avi");
}

}  // namespace
