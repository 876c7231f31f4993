/*
 * Builds, as one string, the text that the sample self-uniting batch file is expected to hold.
 * CrLfLines joins lines with a CR LF after each one. EnglishSelfUnitHeader makes the fixed English
 * preamble around a timestamp the caller passes in. MovieSelfUnitExample appends the commands that
 * join and check the three pieces of movie.avi.
 */
#include "support/self_unit_example.h"

namespace {

// The dashed rule is echoed twice and frames the header's explanation.
const std::string kHyphens = "echo -----------------------------------------------------------";

}  // namespace

std::string CrLfLines(std::initializer_list<std::string> lines) {
  std::string text;
  // Every line gets its own CR LF, the last one included. So {"a", ""} gives "a\r\n\r\n", and an
  // empty list gives an empty string.
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string EnglishSelfUnitHeader(const std::string& dateTime) {
  // Each empty string becomes a blank line, so the header ends with a blank line before the
  // commands that follow it.
  return CrLfLines({
      "@echo off",
      kHyphens,
      "echo Self-uniting file; " + dateTime,
      "echo Created by Slivver, version 3.6",
      "echo ...",
      "echo Before running this batch file, it has to be placed",
      "echo together with all smaller files at the same directory",
      "echo (for example C:\\TEMP). Then run it and the restored",
      "echo file will also be placed at this directory.",
      kHyphens,
      "",
      "pause",
      "",
      "echo Restores the file(s)...",
      "",
  });
}

std::string MovieSelfUnitExample(const std::string& dateTime) {
  // The join runs in two copy/b steps: the first two pieces make movie.avi, and then the third
  // piece is appended to it. The header must come first and every line must stay in this order for
  // a byte-for-byte match. The delete line is only a REM, so the script leaves itself in place.
  return EnglishSelfUnitHeader(dateTime) +
         CrLfLines({
             R"(copy/b "movie.avi.Slivved_1" + "movie.avi.Slivved_2" "movie.avi")",
             R"(copy/b "movie.avi" + "movie.avi.Slivved_3" "movie.avi")",
             "",
             R"(if exist "movie.avi" echo The file(s) are restored!)",
             R"(if not exist "movie.avi" echo Could not restore the big file!)",
             "",
             R"(if exist "movie.avi" dir "movie.avi")",
             R"(if exist "movie.avi" echo Check the size above of movie.avi)",
             R"(if exist "movie.avi" echo It should be 3000000 bytes.)",
             "",
             "pause",
             "",
             "echo Finished!",
             R"(REM del "SelfUnit.bat")",
         });
}
