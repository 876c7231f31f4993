/*
 * Computes digests in steps. Digest sends SHA-256 and MD5 through one OpenSSL context, made on
 * first need and reused across Resets, and keeps CRC-32 in a plain field through zlib. Finish
 * turns the bytes into hex and resets, so one object can hash file after file. DigestOfFile feeds
 * a plain file through it in 1 MiB reads.
 */
#include "integrity/digest.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <vector>

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// Every kind but MD5 maps to SHA-256; CRC-32 never gets here, as Reset, Update and Finish branch
// off before.
const EVP_MD* MethodOf(DigestKind kind) {
  return kind == DigestKind::kMd5 ? EVP_md5() : EVP_sha256();
}

size_t BytesOf(DigestKind kind) {
  switch (kind) {
    case DigestKind::kSha256:
      return 32;
    case DigestKind::kMd5:
      return 16;
    case DigestKind::kCrc32:
      return 4;
  }
  // Reached only by a value outside the enum, giving zero hex digits.
  return 0;
}

}  // namespace

size_t HexDigitsOf(DigestKind kind) {
  return 2 * BytesOf(kind);
}

Digest::Digest(DigestKind kind) : kind_(kind) {
  Reset();
}

Digest::~Digest() {
  EVP_MD_CTX_free(context_);
}

void Digest::Reset(DigestKind kind) {
  kind_ = kind;
  Reset();
}

void Digest::Reset() {
  crc_ = 0;
  if (kind_ == DigestKind::kCrc32) {
    failed_ = false;
    return;
  }
  // The context is kept when switching to CRC-32 and back, and is freed only by the destructor.
  if (context_ == nullptr) context_ = EVP_MD_CTX_new();
  // A failed allocation or init sets failed_. Update then drops all input and Finish gives empty
  // text, until a Reset that succeeds.
  failed_ = context_ == nullptr || EVP_DigestInit_ex(context_, MethodOf(kind_), nullptr) != 1;
}

void Digest::Update(const void* data, size_t size) {
  if (failed_ || size == 0) return;
  if (kind_ == DigestKind::kCrc32) {
    // crc32_z takes any size; plain crc32 stops at 4 GiB.
    crc_ = static_cast<uint32_t>(crc32_z(crc_, static_cast<const Bytef*>(data), size));
    return;
  }
  if (EVP_DigestUpdate(context_, data, size) != 1) failed_ = true;
}

std::string Digest::Finish() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  bool ok = !failed_;
  // For example, crc_ 0x1A2B3C4D gives the bytes 1a, 2b, 3c, 4d and the text "1a2b3c4d".
  if (ok && kind_ == DigestKind::kCrc32) {
    // Most significant byte first, as .sfv files write it.
    for (int shift = 24; shift >= 0; shift -= 8) {
      digest[length++] = static_cast<unsigned char>(crc_ >> shift);
    }
  } else if (ok) {
    // The length check makes the hex always HexDigitsOf(kind_) digits long, or empty.
    ok = EVP_DigestFinal_ex(context_, digest, &length) == 1 && length == BytesOf(kind_);
  }
  std::string hex;
  if (ok) {
    hex.reserve(2 * static_cast<size_t>(length));
    for (unsigned int i = 0; i < length; ++i) {
      hex += kHexDigits[digest[i] >> 4];
      hex += kHexDigits[digest[i] & 0x0f];
    }
  }
  // The next Update starts from nothing, and a failed digest gets a fresh attempt.
  Reset();
  return hex;
}

std::optional<std::string> DigestOfFile(const std::string& path, DigestKind kind) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; fstat then turns it away.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  // A pipe or device has no fixed contents to vouch for.
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  Digest hasher(kind);
  std::vector<unsigned char> buffer(1 << 20);
  bool ok = true;
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    // An interrupted read is retried. Any other error ends the loop as a failure, but Finish still
    // runs, so the hasher is reset.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ok = false;
    if (got <= 0) break;
    hasher.Update(buffer.data(), static_cast<size_t>(got));
  }
  ::close(fd);
  std::string hex = hasher.Finish();
  // Empty hex means the hasher failed.
  if (!ok || hex.empty()) return std::nullopt;
  return hex;
}
