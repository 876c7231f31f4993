#include "engine/join_journal.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <sstream>
#include <string_view>

#include "common/numbers.h"
#include "integrity/text_file.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kJoinFileEnding = ".Slivver-join";
constexpr std::string_view kStateEnding = ".state";
constexpr std::string_view kNewEnding = ".new";
constexpr std::string_view kFirstLine = "Slivver join journal 1";
// The longest file name most file systems take.
constexpr size_t kLongestName = 255;
// A journal of the most pieces a series has stays far below this.
constexpr int64_t kLargestJournal = int64_t{64} << 20;

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool HasLineBreak(const std::string& text) {
  return text.find('\n') != std::string::npos || text.find('\r') != std::string::npos;
}

std::string Text(const JoinJournal& journal) {
  std::ostringstream out;
  const SeriesForm& form = journal.form;
  out << kFirstLine << "\n"
      << "target=" << journal.target << "\n"
      << "base=" << journal.base << "\n"
      << "ending=" << journal.ending << "\n"
      << "form=" << static_cast<int>(form.kind) << " " << form.width << " " << form.firstNumber
      << " " << (form.widening ? 1 : 0) << " " << (form.dot ? 1 : 0) << "\n"
      << "consuming=" << (journal.consuming ? 1 : 0) << "\n"
      << "verified=" << (journal.verified ? 1 : 0) << "\n";
  if (journal.file) out << "file=" << journal.file->device << " " << journal.file->inode << "\n";
  for (size_t n = 1; n < journal.sizes.size(); ++n) {
    out << "piece=" << n << " " << journal.sizes[n] << "\n";
  }
  for (size_t n = 1; n <= journal.done.size(); ++n) {
    const JournalPiece& piece = journal.done[n - 1];
    const platform::FileStamp& stamp = piece.stamp;
    out << "done=" << n << " " << piece.fileSize << " " << stamp.id.device << " " << stamp.id.inode
        << " " << stamp.size << " " << stamp.modifiedSeconds << " " << stamp.modifiedNanoseconds
        << "\n";
  }
  return out.str();
}

// The numbers of a line's value; false when any is not a whole number.
bool Numbers(std::string_view value, std::vector<int64_t>& numbers) {
  numbers.clear();
  std::istringstream in{std::string(value)};
  std::string word;
  while (in >> word) {
    const std::optional<int64_t> number = ReadDigits(word);
    if (!number || NumberText(*number) != word) return false;
    numbers.push_back(*number);
  }
  return true;
}

// Takes one line of a journal; false when it does not fit one.
bool TakeLine(std::string_view key, std::string_view value, JoinJournal& journal) {
  std::vector<int64_t> numbers;
  if (key == "target") {
    journal.target = value;
  } else if (key == "base") {
    journal.base = value;
  } else if (key == "ending") {
    journal.ending = value;
  } else if (key == "form") {
    if (!Numbers(value, numbers) || numbers.size() != 5 || numbers[0] > 2) return false;
    journal.form = {static_cast<SeriesKind>(numbers[0]), static_cast<int32_t>(numbers[1]),
                    static_cast<int32_t>(numbers[2]), numbers[3] != 0, numbers[4] != 0};
  } else if (key == "consuming") {
    journal.consuming = value == "1";
  } else if (key == "verified") {
    journal.verified = value == "1";
  } else if (key == "file") {
    if (!Numbers(value, numbers) || numbers.size() != 2) return false;
    journal.file = {static_cast<dev_t>(numbers[0]), static_cast<ino_t>(numbers[1])};
  } else if (key == "piece") {
    // Pieces come in order, from 1.
    if (journal.sizes.empty()) journal.sizes.push_back(0);
    if (!Numbers(value, numbers) || numbers.size() != 2 ||
        numbers[0] != static_cast<int64_t>(journal.sizes.size())) {
      return false;
    }
    journal.sizes.push_back(numbers[1]);
  } else if (key == "done") {
    if (!Numbers(value, numbers) || numbers.size() != 7 ||
        numbers[0] != static_cast<int64_t>(journal.done.size()) + 1 ||
        numbers[0] >= static_cast<int64_t>(journal.sizes.size()) ||
        numbers[1] < journal.FileSize()) {
      return false;
    }
    journal.done.push_back({numbers[1],
                            {{static_cast<dev_t>(numbers[2]), static_cast<ino_t>(numbers[3])},
                             numbers[4],
                             numbers[5],
                             numbers[6]}});
  } else {
    return false;
  }
  return true;
}

}  // namespace

std::string JoinFileOf(const std::string& target) {
  const size_t slash = target.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  std::string path = target;
  // Room for the journal's name beside it, and for the journal's own temporary name.
  const size_t room =
      kLongestName - kJoinFileEnding.size() - kStateEnding.size() - kNewEnding.size();
  if (path.size() - nameStart > room) path.resize(nameStart + room);
  return path + std::string(kJoinFileEnding);
}

std::string JournalOf(const std::string& joinFile) {
  return joinFile + std::string(kStateEnding);
}

std::string JoinPlaceOf(const std::string& target) {
  std::error_code error;
  const fs::file_status status = fs::status(target, error);
  if (!fs::exists(status)) return target;
  if (!fs::is_regular_file(status)) return {};
  if (!fs::is_symlink(fs::symlink_status(target, error))) return target;
  const fs::path resolved = fs::canonical(target, error);
  return error ? target : resolved.string();
}

std::string JournalOfTarget(const std::string& target) {
  const std::string place = JoinPlaceOf(target);
  return JournalOf(JoinFileOf(place.empty() ? target : place));
}

bool IsJournalName(const std::string& path) {
  return EndsWith(path, std::string(kJoinFileEnding) + std::string(kStateEnding));
}

bool WriteJoinJournal(const std::string& path, const JoinJournal& journal, platform::Error* error) {
  // A name that breaks the line it stands on could not be read back as it was written.
  if (HasLineBreak(journal.target) || HasLineBreak(journal.base) || HasLineBreak(journal.ending)) {
    if (error) *error = {EINVAL, "a name holds a line break"};
    return false;
  }
  const std::string text = Text(journal);
  const std::string temporary = path + std::string(kNewEnding);
  platform::File file = platform::File::CreateReplacing(temporary, error);
  if (!file.IsOpen()) return false;
  const bool written = file.Write(text.data(), static_cast<int64_t>(text.size()), error) ==
                           static_cast<int64_t>(text.size()) &&
                       file.FlushData(error);
  file.Close();
  if (!written || !platform::Rename(temporary, path, error)) {
    platform::DeleteFile(temporary);
    return false;
  }
  return platform::FlushFolder(FolderOf(path), error);
}

std::optional<JoinJournal> ReadJoinJournal(const std::string& path) {
  JoinJournal journal;
  bool valid = true;
  const TextFileResult result =
      ReadTextLines(path, kLargestJournal, [&](std::string_view line, int64_t number) {
        if (number == 1) {
          valid = line == kFirstLine;
          return valid;
        }
        const size_t equals = line.find('=');
        valid = equals != std::string_view::npos &&
                TakeLine(line.substr(0, equals), line.substr(equals + 1), journal);
        return valid;
      });
  if (result != TextFileResult::kRead || !valid || journal.sizes.size() < 2 ||
      journal.target.empty() || journal.base.empty()) {
    return std::nullopt;
  }
  return journal;
}

std::optional<InterruptedJoin> InterruptedJoinOfJournal(const std::string& journalPath) {
  std::optional<JoinJournal> journal = ReadJoinJournal(journalPath);
  if (!journal || journal->done.empty()) return std::nullopt;
  const std::string joinFile = journalPath.substr(0, journalPath.size() - kStateEnding.size());
  const bool fileThere = platform::StampOf(joinFile).has_value();
  // Before its rename, a consuming join's first piece is still under its own name.
  const bool firstPieceThere =
      journal->consuming &&
      platform::StampOf(PieceNameIn(journal->form, journal->base, journal->ending, 1)) ==
          journal->done.front().stamp;
  if (!fileThere && !firstPieceThere) return std::nullopt;
  return InterruptedJoin{journalPath, joinFile, std::move(*journal)};
}

std::optional<InterruptedJoin> FindInterruptedJoin(const std::string& target) {
  return InterruptedJoinOfJournal(JournalOfTarget(target));
}

bool JournalOfSeries(const JoinJournal& journal, const std::string& base, const std::string& ending,
                     const SeriesForm& form) {
  const SeriesForm& own = journal.form;
  if (journal.base != base || own.kind != form.kind) return false;
  if (form.kind == SeriesKind::kSlivver) return journal.ending == ending;
  return own.width == form.width && own.firstNumber == form.firstNumber &&
         own.widening == form.widening && own.dot == form.dot;
}
