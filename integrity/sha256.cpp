/*
 * Asks DigestOfFile for the SHA-256 kind and returns its answer as is.
 */
#include "integrity/sha256.h"

std::optional<std::string> Sha256OfFile(const std::string& path) {
  return DigestOfFile(path, DigestKind::kSha256);
}
