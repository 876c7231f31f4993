#pragma once
// Reads a checksum list or manifest line by line in slices, never a pipe or a device, and never
// more than a list can sensibly hold.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// No list of a series comes near this: a manifest of the most pieces a split makes is about
// 5 MiB, and a folder's list of this size names some 800,000 files.
inline constexpr int64_t kLargestChecksumList = int64_t{64} << 20;

enum class TextFileResult { kRead, kUnreadable, kTooLarge };

// Calls take(line, number) for each line of the file, without its line end (a CR before the
// LF is part of it), with the 1-based line number; stops early when take returns false. Holds
// one slice and one line at a time. kUnreadable when the file cannot be opened or read or is
// not a plain file; kTooLarge when it holds more than limit bytes, before a line is given when
// its size says so.
TextFileResult ReadTextLines(const std::string& path, int64_t limit,
                             const std::function<bool(std::string_view, int64_t)>& take);

// Whether anything lies under the name, a link that leads nowhere included.
bool NameTaken(const std::string& path);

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
