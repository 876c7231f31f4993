#pragma once
// Reads a small text file whole: a checksum list or manifest, never a pipe or a device.
#include <cstdint>
#include <string>

enum class TextFileResult { kRead, kUnreadable, kTooLarge };

// Fills text with the file's bytes. kUnreadable when it cannot be opened or read or is not a
// plain file; kTooLarge when it holds more than limit bytes.
TextFileResult ReadTextFile(const std::string& path, int64_t limit, std::string& text);
