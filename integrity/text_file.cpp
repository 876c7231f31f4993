#include "integrity/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

TextFileResult ReadTextFile(const std::string& path, int64_t limit, std::string& text) {
  text.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return TextFileResult::kUnreadable;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return TextFileResult::kUnreadable;
  }
  if (info.st_size > limit) {
    ::close(fd);
    return TextFileResult::kTooLarge;
  }
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ok = false;
    if (got <= 0) break;
    text.append(buffer, static_cast<size_t>(got));
    // The file may grow while it is read.
    if (static_cast<int64_t>(text.size()) > limit) {
      ::close(fd);
      return TextFileResult::kTooLarge;
    }
  }
  ::close(fd);
  return ok ? TextFileResult::kRead : TextFileResult::kUnreadable;
}

bool TextLines::Next(std::string_view& line) {
  if (start_ >= text_.size()) return false;
  size_t end = text_.find('\n', start_);
  if (end == std::string_view::npos) end = text_.size();
  line = text_.substr(start_, end - start_);
  start_ = end + 1;
  ++number_;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return true;
}
