#include "integrity/sha256.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

Sha256::Sha256() : context_(EVP_MD_CTX_new()) {
  Reset();
}

Sha256::~Sha256() {
  EVP_MD_CTX_free(context_);
}

void Sha256::Reset() {
  failed_ = context_ == nullptr || EVP_DigestInit_ex(context_, EVP_sha256(), nullptr) != 1;
}

void Sha256::Update(const void* data, size_t size) {
  if (failed_ || size == 0) return;
  if (EVP_DigestUpdate(context_, data, size) != 1) failed_ = true;
}

std::string Sha256::Finish() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  std::string hex;
  if (!failed_ && EVP_DigestFinal_ex(context_, digest, &length) == 1 && length == 32) {
    static constexpr char kDigits[] = "0123456789abcdef";
    hex.reserve(2 * static_cast<size_t>(length));
    for (unsigned int i = 0; i < length; ++i) {
      hex += kDigits[digest[i] >> 4];
      hex += kDigits[digest[i] & 0x0f];
    }
  }
  Reset();
  return hex;
}

std::optional<std::string> Sha256OfFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  // A pipe or device has no fixed contents to vouch for.
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  Sha256 hasher;
  std::vector<unsigned char> buffer(1 << 20);
  bool ok = true;
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ok = false;
    if (got <= 0) break;
    hasher.Update(buffer.data(), static_cast<size_t>(got));
  }
  ::close(fd);
  std::string hex = hasher.Finish();
  if (!ok || hex.empty()) return std::nullopt;
  return hex;
}
