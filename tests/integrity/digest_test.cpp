/*
 * Checks Digest and BackgroundHasher against known answers for CRC-32, MD5 and SHA-256, and
 * against GNU tools on a file of a few megabytes. Each vector is fed whole, byte by byte, after a
 * Reset that drops junk, and after a Reset that switches an object from another kind, and every
 * path must give the same lower-case hex. The file test also feeds the hasher in unequal
 * submissions and switches its kind between digests.
 */
#include "integrity/digest.h"

#include <gtest/gtest.h>

#include <string>

#include "integrity/background_hasher.h"
#include "integrity/gnu_tools.h"
#include "support/temp_dir.h"

namespace {

struct Vector {
  const char* name;
  DigestKind kind;
  std::string input;
  std::string digest;
};

const std::string kFox = "The quick brown fox jumps over the lazy dog";

const Vector kVectors[] = {
    {"crc32_check", DigestKind::kCrc32, "123456789", "cbf43926"},
    {"crc32_empty", DigestKind::kCrc32, "", "00000000"},
    {"crc32_fox", DigestKind::kCrc32, kFox, "414fa339"},
    // A leading zero digit stays.
    {"crc32_c", DigestKind::kCrc32, "c", "06b9df6f"},
    {"md5_empty", DigestKind::kMd5, "", "d41d8cd98f00b204e9800998ecf8427e"},
    {"md5_abc", DigestKind::kMd5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"md5_fox", DigestKind::kMd5, kFox, "9e107d9d372bb6826bd81d3542a419d6"},
    {"sha256_abc", DigestKind::kSha256, "abc",
     "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"sha256_empty", DigestKind::kSha256, "",
     "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
};

class KnownVectors : public testing::TestWithParam<Vector> {};

TEST_P(KnownVectors, WholeInSlicesAndAfterAReset) {
  const Vector& v = GetParam();
  Digest digest(v.kind);
  EXPECT_EQ(digest.Finish(), Digest(v.kind).Finish());  // Finish starts afresh
  digest.Update("junk", 4);
  digest.Reset();
  digest.Update(v.input.data(), v.input.size());
  EXPECT_EQ(digest.Finish(), v.digest);
  // The table's strings fix the lengths HexDigitsOf must give: 8 digits for CRC-32, 32 for MD5 and
  // 64 for SHA-256.
  EXPECT_EQ(v.digest.size(), HexDigitsOf(v.kind));
  // There is no Reset before this loop, so it passes only if the Finish above left the digest
  // ready to start over.
  for (size_t i = 0; i < v.input.size(); ++i) digest.Update(&v.input[i], 1);
  EXPECT_EQ(digest.Finish(), v.digest);
  // Another kind first, then this one.
  Digest other(v.kind == DigestKind::kCrc32 ? DigestKind::kSha256 : DigestKind::kCrc32);
  other.Update("junk", 4);
  other.Reset(v.kind);
  other.Update(v.input.data(), v.input.size());
  EXPECT_EQ(other.Finish(), v.digest);
}

INSTANTIATE_TEST_SUITE_P(Digests, KnownVectors, testing::ValuesIn(kVectors),
                         [](const auto& info) { return std::string(info.param.name); });

class DigestFiles : public TempDirTest {};

// Larger than the file reader's buffer and of an odd size: the tools' digests, each computed
// by its own code (gzip's CRC-32 is not zlib's).
TEST_F(DigestFiles, AgreeWithGnuToolsOnAFileAndOnAWorkerThread) {
  const std::string path = WriteRandomFile("big", 3 * 1048576 + 7);
  const std::string crc = GzipCrc32(path);
  const std::string md5 = GnuMd5(path);
  ASSERT_EQ(crc.size(), 8u);
  ASSERT_EQ(md5.size(), 32u);
  EXPECT_EQ(DigestOfFile(path, DigestKind::kCrc32), crc);
  EXPECT_EQ(DigestOfFile(path, DigestKind::kMd5), md5);
  EXPECT_EQ(DigestOfFile(path, DigestKind::kSha256), GnuSha256(path));
  EXPECT_EQ(DigestOfFile(Path("missing"), DigestKind::kCrc32), std::nullopt);

  const std::string bytes = ReadWholeFile(path);
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  BackgroundHasher hasher(DigestKind::kCrc32);
  // Four submissions: three of 1000003 bytes and a last of 3145735 - 3000009 = 145726 bytes.
  for (size_t at = 0; at < bytes.size(); at += 1000003) {
    hasher.Submit(data + at, std::min<size_t>(1000003, bytes.size() - at));
  }
  EXPECT_EQ(hasher.Finish(), crc);
  hasher.Reset(DigestKind::kMd5);
  hasher.Submit(data, bytes.size());
  EXPECT_EQ(hasher.Finish(), md5);
}

}  // namespace
