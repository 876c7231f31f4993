#pragma once
// A running digest of one of the kinds checksum files carry: SHA-256 and MD5 through OpenSSL's
// libcrypto, CRC-32 through zlib. Each gives lower-case hex digits (CRC-32: 8, as .sfv and
// .crc files write it).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

struct evp_md_ctx_st;

enum class DigestKind { kSha256, kMd5, kCrc32 };

// The count of hex digits of a digest of this kind.
size_t HexDigitsOf(DigestKind kind);

// It never throws: should libcrypto fail (it only does when memory runs out), the digest is
// marked failed and Finish gives an empty text, which callers take as "no hash" rather than
// as a wrong one.
class Digest {
 public:
  explicit Digest(DigestKind kind = DigestKind::kSha256);
  ~Digest();
  Digest(const Digest&) = delete;
  Digest& operator=(const Digest&) = delete;

  void Update(const void* data, size_t size);
  // The digest of everything given since the start or the last Reset; empty when the digest
  // failed. It then starts again from nothing.
  std::string Finish();
  // Drops what was given so far.
  void Reset();
  // Drops what was given so far and goes on with another kind.
  void Reset(DigestKind kind);
  bool Failed() const { return failed_; }
  DigestKind Kind() const { return kind_; }

 private:
  DigestKind kind_;
  evp_md_ctx_st* context_ = nullptr;  // SHA-256 and MD5
  uint32_t crc_ = 0;                  // CRC-32
  bool failed_ = false;
};

// The digest of a whole plain file; nothing when it is not a plain file or cannot be read.
std::optional<std::string> DigestOfFile(const std::string& path, DigestKind kind);
