/*
 * Wraps one libcrypto digest context per object. Any libcrypto failure, including a failed
 * allocation of the context, sets a sticky flag. The flag turns later updates into no-ops and
 * makes the digests void.
 */
#include "recovery/md5.h"

#include <openssl/evp.h>

#include <new>

Md5::Md5() {
  context_ = EVP_MD_CTX_new();
  Reset();
}

Md5::~Md5() {
  EVP_MD_CTX_free(context_);
}

Md5::Md5(const Md5& other) : Md5() {
  *this = other;
}

Md5& Md5::operator=(const Md5& other) {
  if (this == &other) return *this;
  // The delegating constructor has already made this object's context, so only the digest state is
  // copied into it.
  failed_ = other.failed_ || context_ == nullptr || other.context_ == nullptr ||
            EVP_MD_CTX_copy_ex(context_, other.context_) != 1;
  return *this;
}

void Md5::Reset() {
  failed_ = context_ == nullptr || EVP_DigestInit_ex(context_, EVP_md5(), nullptr) != 1;
}

void Md5::Update(const void* data, size_t size) {
  if (failed_ || size == 0) return;
  if (EVP_DigestUpdate(context_, data, size) != 1) failed_ = true;
}

void Md5::UpdateZeros(uint64_t count) {
  static const unsigned char zeros[65536] = {};
  while (count > 0) {
    // For example, 100000 zeros go as 65536 and then 34464.
    const size_t now = count < sizeof zeros ? static_cast<size_t>(count) : sizeof zeros;
    Update(zeros, now);
    count -= now;
  }
}

Md5Hash Md5::Finish() {
  Md5Hash hash{};
  unsigned int length = 0;
  if (!failed_ && (EVP_DigestFinal_ex(context_, hash.data(), &length) != 1 || length != 16)) {
    failed_ = true;
  }
  const bool failed = failed_;
  Reset();
  // Reset starts a fresh digest but would clear the flag, so an earlier failure is put back.
  failed_ = failed_ || failed;
  return hash;
}

Md5Hash Md5Of(std::string_view bytes) {
  Md5 md5;
  md5.Update(bytes);
  const Md5Hash hash = md5.Finish();
  if (md5.Failed()) throw std::bad_alloc();
  return hash;
}
