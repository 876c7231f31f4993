/*
 * Checks the Sha256 hasher against the hex digest GnuSha256 gives for the same file. Data is fed
 * in one call, in random slices and through Sha256OfFile. The tests also check how Finish and
 * Reset restart the hasher, and which paths Sha256OfFile refuses.
 */
#include "integrity/sha256.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>
#include <string>

#include "integrity/gnu_tools.h"
#include "support/temp_dir.h"

namespace {

class Sha256Test : public TempDirTest {};

struct SizeCase {
  const char* name;
  int64_t size;
};

// Sizes around SHA-256's 64-byte block and its 55-byte padding limit, and one larger than the
// file reader's buffer.
const SizeCase kSizes[] = {{"empty", 0},         {"one_byte", 1},         {"padding_edge", 55},
                           {"padding_over", 56}, {"one_block", 64},       {"block_and_one", 65},
                           {"odd", 1000003},     {"past_buffer", 3145729}};

TEST_F(Sha256Test, AgreesWithSha256sumWholeAndInSlices) {
  uint32_t seed = 1;
  for (const SizeCase& c : kSizes) {
    SCOPED_TRACE(c.name);
    // seed++ gives each size its own data, and the slicer below then uses the next seed value.
    const std::string path = WriteRandomFile(c.name, c.size, seed++);
    const std::string expected = GnuSha256(path);
    // A 64-character digest shows the reference tool ran, so any mismatch below lies with Sha256.
    ASSERT_EQ(expected.size(), 64u);
    const std::string bytes = ReadWholeFile(path);

    Sha256 whole;
    whole.Update(bytes.data(), bytes.size());
    EXPECT_EQ(whole.Finish(), expected);

    Sha256 sliced;
    std::mt19937 random(seed);
    for (size_t at = 0; at < bytes.size();) {
      // Slices run from 0 to 199 bytes, so zero-length updates and splits across 64-byte blocks
      // are both fed. min trims the last slice to what remains, and the empty file feeds nothing
      // at all.
      const size_t n = std::min<size_t>(bytes.size() - at, random() % 200);
      sliced.Update(bytes.data() + at, n);
      at += n;
    }
    EXPECT_EQ(sliced.Finish(), expected);

    EXPECT_EQ(Sha256OfFile(path), expected);
  }
}

TEST_F(Sha256Test, FinishAndResetStartAgain) {
  const std::string abc = GnuSha256(WriteFile("abc", "abc"));
  const std::string empty = GnuSha256(WriteFile("empty", ""));
  Sha256 hasher;
  hasher.Update("abc", 3);
  EXPECT_EQ(hasher.Finish(), abc);
  // Finish thus also restarts the hasher, so no Reset is needed between two messages.
  EXPECT_EQ(hasher.Finish(), empty);  // nothing given since the last Finish
  hasher.Update("xyz", 3);
  // Reset drops the pending "xyz", so only the "abc" that follows counts.
  hasher.Reset();
  hasher.Update("abc", 3);
  EXPECT_EQ(hasher.Finish(), abc);
  EXPECT_FALSE(hasher.Failed());
}

TEST_F(Sha256Test, FileThatIsNoPlainFileGivesNoHash) {
  // Only a regular file yields a digest: a missing path, a folder and a pipe each give nullopt.
  EXPECT_EQ(Sha256OfFile(Path("missing")), std::nullopt);
  std::filesystem::create_directory(Path("folder"));
  EXPECT_EQ(Sha256OfFile(Path("folder")), std::nullopt);
  // A pipe without a writer would block a plain open; it must be refused at once.
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  EXPECT_EQ(Sha256OfFile(Path("pipe")), std::nullopt);
}

}  // namespace
