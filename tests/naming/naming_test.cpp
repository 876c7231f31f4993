/*
 * Checks the path helpers that series naming rests on: splitting off a file name, joining a folder
 * and a name, building piece names, finding a series' base from a piece, spotting a first piece
 * and rejecting characters in an ending.
 */
#include "naming/naming.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Naming, FileNamePartIsAfterTheLastSlash) {
  EXPECT_EQ(FileNamePart("/data/films/movie.avi"), "movie.avi");
  EXPECT_EQ(FileNamePart("movie.avi"), "movie.avi");
  // A path ending in a slash has an empty name part.
  EXPECT_EQ(FileNamePart("/data/"), "");
  EXPECT_EQ(FileNamePart(""), "");
}

TEST(Naming, FolderAndNameJoinOnce) {
  EXPECT_EQ(JoinFolderAndName("/", "movie.avi"), "/movie.avi");
  EXPECT_EQ(JoinFolderAndName("/x/Parts", "movie.avi"), "/x/Parts/movie.avi");
  // A slash is added only when the folder lacks one, and an empty folder leaves the name bare.
  EXPECT_EQ(JoinFolderAndName("/x/Parts/", "movie.avi"), "/x/Parts/movie.avi");
  EXPECT_EQ(JoinFolderAndName("", "movie.avi"), "movie.avi");
  EXPECT_EQ(PieceName(JoinFolderAndName("/", "movie.avi"), kDefaultEnding, 1),
            "/movie.avi.Slivved_1");
  // The piece number is written in plain decimal with no padding, here 32736 after the ending.
  EXPECT_EQ(PieceName("/x/Parts/movie.avi", ".part_", 32736), "/x/Parts/movie.avi.part_32736");
}

struct BaseCase {
  const char* name;
  const char* path;
  const char* ending;
  const char* base;
};

// The base is what precedes the rightmost ending followed by digits, matched case-sensitively. In
// "a.Slivved_1.Slivved_" the bare ending at the end is skipped and the cut falls at the first
// ending, giving "/e/a". "/e/x.part_1/file" gives "/e/x", so the digits need not end the path.
const BaseCase kBaseCases[] = {
    {"first_piece", "/e/movie.avi.Slivved_1", ".Slivved_", "/e/movie.avi"},
    {"later_piece", "/e/movie.avi.Slivved_3", ".Slivved_", "/e/movie.avi"},
    {"many_digits", "/e/movie.avi.Slivved_123", ".Slivved_", "/e/movie.avi"},
    {"ending_twice_takes_right_hand", "/e/a.Slivved_1.Slivved_2", ".Slivved_", "/e/a.Slivved_1"},
    {"ending_at_the_very_end_does_not_match", "/e/a.Slivved_", ".Slivved_", ""},
    {"ending_at_the_end_falls_back_to_earlier", "/e/a.Slivved_1.Slivved_", ".Slivved_", "/e/a"},
    {"no_ending", "/e/plain.txt", ".Slivved_", ""},
    {"case_counts", "/e/movie.avi.slivved_1", ".Slivved_", ""},
    {"other_ending", "/e/f.part_12", ".part_", "/e/f"},
    {"ending_in_folder_name", "/e/x.part_1/file", ".part_", "/e/x"},
    {"empty_path", "", ".Slivved_", ""},
};

class SeriesBaseTable : public testing::TestWithParam<BaseCase> {};

TEST_P(SeriesBaseTable, FindsBase) {
  EXPECT_EQ(SeriesBase(GetParam().path, GetParam().ending), GetParam().base);
}

INSTANTIATE_TEST_SUITE_P(Cases, SeriesBaseTable, testing::ValuesIn(kBaseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Naming, FirstPieceIsRecognisedByEndingAndOne) {
  EXPECT_TRUE(EndsWithFirstPiece("/e/movie.avi.Slivved_1", ".Slivved_"));
  EXPECT_TRUE(EndsWithFirstPiece(".Slivved_1", ".Slivved_"));
  // Exactly the digit 1 must follow the ending, so pieces 11 and 2 are not first pieces, and the
  // ending's leading dot must be there.
  EXPECT_FALSE(EndsWithFirstPiece("/e/movie.avi.Slivved_11", ".Slivved_"));
  EXPECT_FALSE(EndsWithFirstPiece("/e/movie.avi.Slivved_2", ".Slivved_"));
  EXPECT_FALSE(EndsWithFirstPiece("/e/movie.avi.SLIVVED_1", ".Slivved_"));
  EXPECT_FALSE(EndsWithFirstPiece("Slivved_1", ".Slivved_"));
  EXPECT_TRUE(EndsWithFirstPiece("/e/f.part_1", ".part_"));
}

TEST(Naming, ForbiddenEndingCharacters) {
  for (const char c : kForbiddenEndingCharacters) {
    // Each listed character is tried inside an otherwise valid ending.
    EXPECT_TRUE(HasForbiddenEndingCharacter(std::string(".a") + c + "_")) << c;
  }
  EXPECT_FALSE(HasForbiddenEndingCharacter(".Slivved_"));
  // Space, brackets and tilde are allowed in an ending.
  EXPECT_FALSE(HasForbiddenEndingCharacter(".del [1]~"));
  // The list joins the forbidden characters with single spaces.
  EXPECT_EQ(ForbiddenCharacterList(), " \\ / : * ? \" < > |");
}

}  // namespace
