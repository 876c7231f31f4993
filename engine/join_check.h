#pragma once
// What a join checks against its series' checksum manifest: the hashes of the bytes as they
// pass, and what was found wrong.
#include <cstddef>
#include <memory>
#include <string>

#include "integrity/background_hasher.h"
#include "integrity/sha256.h"

enum class CheckKind { kNone, kWrongContent, kWrongSize, kMissing, kManifestUnusable };

struct CheckFinding {
  CheckKind kind = CheckKind::kNone;
  std::string path;  // the piece, the restored file or the manifest
};

// The line that names the finding in the outcome message, in the current language; empty
// when nothing was found.
std::string FindingText(const CheckFinding& finding);

// Hashes each piece and all pieces together as their bytes pass through the buffer, each on
// a worker thread of its own while the slice is written; in the caller's thread when no
// thread can start.
class StreamHashes {
 public:
  // Drops everything hashed so far.
  void Start();
  // The bytes stay untouched until Wait returns.
  void Submit(const unsigned char* data, size_t size);
  void Wait();
  // Empty when libcrypto failed: no hash, rather than a wrong one.
  std::string FinishPiece();
  std::string FinishWhole();

 private:
  std::unique_ptr<BackgroundHasher> piece_;
  std::unique_ptr<BackgroundHasher> whole_;
  Sha256 pieceHere_;
  Sha256 wholeHere_;
  bool threads_ = false;
};
