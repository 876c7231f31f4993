// SIZE as GNU split 9.1 reads it: every form is run through the real split as well, so a size
// that split takes (or refuses) is taken (or refused) here, with the same number of bytes.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "shell/gnu_size.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

class GnuSize : public TempDirTest {
 protected:
  // What split -b makes of the text: the size of its first piece of a file larger than any
  // accepted size here, or -1 when it refuses the text.
  int64_t SplitsFirstPiece(const std::string& text) {
    const std::string folder = Path("gnu");
    fs::remove_all(folder);
    fs::create_directory(folder);
    const int status =
        RunShell("cd '" + folder + "' && split -b '" + text + "' '" + big_ + "' x 2>/dev/null");
    if (status != 0) return -1;
    return static_cast<int64_t>(fs::file_size(folder + "/xaa"));
  }

  void SetUp() override {
    TempDirTest::SetUp();
    big_ = WriteRandomFile("big.bin", 5000);
  }

  std::string big_;
};

TEST_F(GnuSize, TakesAndRefusesWhatGnuSplitDoes) {
  // Forms whose size fits the 5000-byte file, so the first piece shows the number; none so
  // small that split would write thousands of pieces.
  const char* const fitting[] = {
      "999",
      "1000",
      "01000",
      "+500",
      " 500",
      "\t500",
      "00700",
      "b",
      "1b",
      "K",
      "k",
      "1k",
      "1K",
      "1KB",
      "1kB",
      "1KD",
      "1kD",
      "1KiB",
      "1kiB",
      "KB",
      "KiB",
      "4K",
      "4KB",
      "4KiB",
      // Refused: no such suffix, a second suffix that does not fit, a sign, nothing, zero.
      "1g",
      "1KIB",
      "1Ki",
      "1bB",
      "1Kb",
      "1B",
      "1iB",
      "B",
      "iB",
      "10Q",
      "1R",
      "1Q",
      "0x10",
      "1e3",
      "1.5K",
      "",
      "500 ",
      "1 K",
      " K",
      "+K",
      "-K",
      "-5",
      "+-5",
      "--5",
      "- 5",
      "0",
      "00",
      "0K",
      "0b",
      "5KiBx",
      "1kk",
      "1KDB",
      "1biB",
      "1KiD",
  };
  for (const char* text : fitting) {
    const std::optional<int64_t> parsed = ParseGnuSize(text);
    EXPECT_EQ(parsed.value_or(-1), SplitsFirstPiece(text)) << "'" << text << "'";
  }
}

TEST_F(GnuSize, LargeSizesAreTakenUpToTheLargestFileSize) {
  // split makes one piece of the whole file of all these, or refuses them as too large.
  const struct {
    const char* text;
    int64_t bytes;  // -1: refused
  } cases[] = {
      {"1m", int64_t{1} << 20},
      {"1MB", 1000000},
      {"1MiB", int64_t{1} << 20},
      {"1G", int64_t{1} << 30},
      {"1GB", 1000000000},
      {"1T", int64_t{1} << 40},
      {"1PB", 1000000000000000},
      {"1E", int64_t{1} << 60},
      {"7E", int64_t{7} << 60},
      {"9EB", 9000000000000000000},
      {"9223372036854775807", 9223372036854775807},
      {"8E", -1},
      {"10EB", -1},
      {"1Z", -1},
      {"1Y", -1},
      {"1ZB", -1},
      {"9223372036854775808", -1},
      {"99999999999999999999", -1},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(ParseGnuSize(row.text).value_or(-1), row.bytes) << row.text;
    // split agrees on which it takes; the file fits in one piece of any of them.
    const int64_t first = SplitsFirstPiece(row.text);
    EXPECT_EQ(first, row.bytes < 0 ? -1 : 5000) << row.text;
  }
}

TEST(Count, TakesOnlyPlainPositiveNumbers) {
  EXPECT_EQ(ParseCount("3"), 3);
  EXPECT_EQ(ParseCount(" +12"), 12);
  for (const char* text : {"0", "-3", "3K", "", "x", "3 "}) {
    EXPECT_FALSE(ParseCount(text).has_value()) << text;
  }
}

}  // namespace
