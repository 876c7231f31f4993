#pragma once
// SHA-256 through OpenSSL's libcrypto, for the checksum manifest written beside the pieces.
#include <optional>
#include <string>

#include "integrity/digest.h"

// One running SHA-256 (see Digest: an empty Finish means "no hash").
class Sha256 : public Digest {
 public:
  Sha256() : Digest(DigestKind::kSha256) {}
};

// The digest of a whole plain file; nothing when it is not a plain file or cannot be read.
std::optional<std::string> Sha256OfFile(const std::string& path);
