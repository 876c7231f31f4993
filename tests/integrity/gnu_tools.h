#pragma once
// GNU sha256sum as the oracle the integrity tests compare with.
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
