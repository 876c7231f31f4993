#pragma once
// SHA-256 through OpenSSL's libcrypto, for the checksum manifest written beside the pieces.
#include <cstddef>
#include <optional>
#include <string>

struct evp_md_ctx_st;

// One running SHA-256. It never throws: should libcrypto fail (it only does when memory runs
// out), the hasher is marked failed and Finish gives an empty text, which callers take as "no
// hash" rather than as a wrong one.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void Update(const void* data, size_t size);
  // The digest of everything given since the start or the last Reset, as 64 lower-case hex
  // digits; empty when the hasher failed. The hasher then starts again from nothing.
  std::string Finish();
  // Drops what was given so far.
  void Reset();
  bool Failed() const { return failed_; }

 private:
  evp_md_ctx_st* context_ = nullptr;
  bool failed_ = false;
};

// The digest of a whole plain file; nothing when it is not a plain file or cannot be read.
std::optional<std::string> Sha256OfFile(const std::string& path);
