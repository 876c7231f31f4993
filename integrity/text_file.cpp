/*
 * Reads a file's lines through a callback, holding one 64 KiB slice plus any line running past it,
 * and walks the lines of a text already in memory; both drop a CR before the LF through WithoutCr.
 * Descriptor closes the descriptor on every return of ReadTextLines, early ones included.
 */
#include "integrity/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

std::string_view WithoutCr(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

TextFileResult ReadTextLines(const std::string& path, int64_t limit,
                             const std::function<bool(std::string_view, int64_t)>& take) {
  // O_NONBLOCK keeps the open of a pipe from waiting for a writer; fstat then refuses anything
  // that is not a plain file.
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return TextFileResult::kUnreadable;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return TextFileResult::kUnreadable;
  // The size is checked first, so an oversized file is refused before take sees any line.
  if (info.st_size > limit) return TextFileResult::kTooLarge;
  std::vector<char> slice(size_t{1} << 16);
  std::string partial;  // a line that goes on in the next slice
  int64_t total = 0;
  int64_t number = 0;
  for (;;) {
    const ssize_t got = ::read(fd.get(), slice.data(), slice.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return TextFileResult::kUnreadable;
    if (got == 0) break;
    total += got;
    // The file may grow while it is read.
    if (total > limit) return TextFileResult::kTooLarge;
    std::string_view rest(slice.data(), static_cast<size_t>(got));
    // A line split across slices is gathered in partial: "ab" ending one slice and "c\n" starting
    // the next give take("abc").
    for (size_t end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
      bool more = true;
      if (partial.empty()) {
        more = take(WithoutCr(rest.substr(0, end)), ++number);
      } else {
        partial.append(rest.substr(0, end));
        more = take(WithoutCr(partial), ++number);
        partial.clear();
      }
      if (!more) return TextFileResult::kRead;
      rest.remove_prefix(end + 1);
    }
    partial.append(rest);
  }
  // A last line with no LF is still given; an empty file gives none.
  if (!partial.empty()) take(WithoutCr(partial), ++number);
  return TextFileResult::kRead;
}

bool NameTaken(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

bool TextLines::Next(std::string_view& line) {
  // A text ending in an LF gives no empty last line: for "a\n", start_ reaches 2, the size, after
  // the first line.
  if (start_ >= text_.size()) return false;
  size_t end = text_.find('\n', start_);
  if (end == std::string_view::npos) end = text_.size();
  line = WithoutCr(text_.substr(start_, end - start_));
  start_ = end + 1;
  ++number_;
  return true;
}
