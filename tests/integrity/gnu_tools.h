#pragma once
// GNU sha256sum, md5sum and gzip as the oracles the integrity tests compare with.
#include <cstdio>
#include <string>

// The path in single quotes for /bin/sh, whatever bytes it holds.
inline std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// sha256sum's digest of a file (read through standard input, so the name is never escaped);
// empty when it fails.
inline std::string GnuSha256(const std::string& path) {
  FILE* pipe = popen(("sha256sum < " + ShellQuoted(path)).c_str(), "r");
  if (pipe == nullptr) return {};
  char digest[65] = {};
  const size_t got = fread(digest, 1, 64, pipe);
  return pclose(pipe) == 0 && got == 64 ? std::string(digest, 64) : std::string();
}

// md5sum's digest of a file; empty when it fails.
inline std::string GnuMd5(const std::string& path) {
  FILE* pipe = popen(("md5sum < " + ShellQuoted(path)).c_str(), "r");
  if (pipe == nullptr) return {};
  char digest[33] = {};
  const size_t got = fread(digest, 1, 32, pipe);
  return pclose(pipe) == 0 && got == 32 ? std::string(digest, 32) : std::string();
}

// The CRC-32 of a file as 8 lower-case hex digits, taken from the trailer that GNU gzip (its
// own CRC code, not zlib's) writes; empty when it fails.
inline std::string GzipCrc32(const std::string& path) {
  FILE* pipe =
      popen(("gzip -c < " + ShellQuoted(path) + " | tail -c 8 | od -An -tx4 -N4").c_str(), "r");
  if (pipe == nullptr) return {};
  char text[32] = {};
  const size_t got = fread(text, 1, sizeof text - 1, pipe);
  if (pclose(pipe) != 0 || got < 9) return {};
  std::string hex(text, got);
  hex.erase(0, hex.find_first_not_of(' '));
  return hex.substr(0, 8);
}
