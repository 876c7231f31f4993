#pragma once
// Reads a small text file whole: a checksum list or manifest, never a pipe or a device.
#include <cstdint>
#include <string>
#include <string_view>

enum class TextFileResult { kRead, kUnreadable, kTooLarge };

// Fills text with the file's bytes. kUnreadable when it cannot be opened or read or is not a
// plain file; kTooLarge when it holds more than limit bytes.
TextFileResult ReadTextFile(const std::string& path, int64_t limit, std::string& text);

// The lines of a text one after the other, without their line ends. A CR before the LF is
// part of the line end: names in checksum lists write a CR of their own as "\r".
class TextLines {
 public:
  explicit TextLines(std::string_view text) : text_(text) {}
  // The next line; false after the last.
  bool Next(std::string_view& line);
  // The 1-based number of the line Next gave last.
  int64_t Number() const { return number_; }

 private:
  std::string_view text_;
  size_t start_ = 0;
  int64_t number_ = 0;
};
