#include "integrity/background_hasher.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "integrity/gnu_tools.h"
#include "support/temp_dir.h"

namespace {

class BackgroundHasherTest : public TempDirTest {};

// The transfer's pattern: two buffers taking turns, each slice handed to a piece hasher and a
// whole-file hasher while the next slice is filled; the piece hasher finishes at every piece
// end. Slices of random sizes cross the piece ends, as blocks do.
TEST_F(BackgroundHasherTest, PieceAndWholeFileHashesAgreeWithSha256sum) {
  const int64_t pieceSizes[] = {700001, 1, 0, 524288, 333333};
  int64_t total = 0;
  for (const int64_t size : pieceSizes) total += size;
  const std::string big = ReadWholeFile(WriteRandomFile("big", total, 7));

  for (const uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    BackgroundHasher piece;
    BackgroundHasher whole;
    std::array<std::vector<unsigned char>, 2> buffers;
    int turn = 0;
    std::vector<std::string> pieceHashes;
    size_t at = 0;
    for (const int64_t pieceSize : pieceSizes) {
      int64_t left = pieceSize;
      while (left > 0) {
        std::vector<unsigned char>& buffer = buffers[turn];
        turn ^= 1;
        // The buffer was last handed over two slices ago; both hashers must be done with it.
        piece.Wait();
        whole.Wait();
        const size_t n = std::min<size_t>(left, 1 + random() % 100000);
        buffer.assign(big.begin() + at, big.begin() + at + n);
        piece.Submit(buffer.data(), n);
        whole.Submit(buffer.data(), n);
        at += n;
        left -= n;
      }
      pieceHashes.push_back(piece.Finish());
    }
    EXPECT_EQ(whole.Finish(), GnuSha256(Path("big")));
    at = 0;
    for (size_t i = 0; i < pieceHashes.size(); ++i) {
      const std::string name = "piece" + std::to_string(i + 1);
      WriteFile(name, big.substr(at, pieceSizes[i]));
      at += pieceSizes[i];
      EXPECT_EQ(pieceHashes[i], GnuSha256(Path(name))) << name;
    }
  }
}

TEST_F(BackgroundHasherTest, ResetDropsWhatWasSubmitted) {
  const std::string abc = GnuSha256(WriteFile("abc", "abc"));
  const unsigned char junk[] = {1, 2, 3};
  const unsigned char text[] = {'a', 'b', 'c'};
  BackgroundHasher hasher;
  hasher.Submit(junk, sizeof junk);
  hasher.Reset();
  hasher.Submit(text, 1);
  hasher.Submit(text + 1, 2);
  EXPECT_EQ(hasher.Finish(), abc);
}

// Regression guard: ending a hasher that still holds a slice must neither hang nor read the
// buffer after it is gone.
TEST_F(BackgroundHasherTest, EndsWhileHoldingASlice) {
  for (int i = 0; i < 50; ++i) {
    std::vector<unsigned char> buffer(1 << 16, static_cast<unsigned char>(i));
    BackgroundHasher hasher;
    hasher.Submit(buffer.data(), buffer.size());
  }
}

}  // namespace
