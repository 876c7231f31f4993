#pragma once
// MD5 through libcrypto as PAR 2.0 uses it: raw 16-byte digests, and states that can be copied
// so one pass over a piece gives both its own hash and its slice's (padded) hash.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

struct evp_md_ctx_st;

using Md5Hash = std::array<uint8_t, 16>;

class Md5 {
 public:
  Md5();
  ~Md5();
  Md5(const Md5& other);
  Md5& operator=(const Md5& other);

  void Update(const void* data, size_t size);
  void Update(std::string_view bytes) { Update(bytes.data(), bytes.size()); }
  // Feeds count zero bytes.
  void UpdateZeros(uint64_t count);
  // The digest of everything given since the start or the last Reset; it then starts again.
  Md5Hash Finish();
  void Reset();
  // True when libcrypto failed (it only does when memory runs out); the digests are then void.
  bool Failed() const { return failed_; }

 private:
  evp_md_ctx_st* context_ = nullptr;
  bool failed_ = false;
};

// Throws std::bad_alloc when libcrypto fails.
Md5Hash Md5Of(std::string_view bytes);
