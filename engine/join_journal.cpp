/*
 * Writes, reads and locates the journal of a join in progress. The journal is a text file beside
 * the join file, named after the target. It records the series' form and each piece's size, and
 * for each joined piece the join file's size after it and a file stamp. WriteJoinJournal writes it
 * under a temporary name, flushes it and renames it into place. ReadJoinJournal passes each line
 * to JournalReader, which refuses lines out of order or out of range. LookUpJournal keeps the
 * journal's names inside its own folder and reports an interrupted join only while the join file,
 * or the unrenamed first piece, is still there.
 */
#include "engine/join_journal.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <set>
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
// The first line of every journal; a file that begins otherwise is not read.
constexpr std::string_view kFirstLine = "Slivver join journal 1";
// The longest file name most file systems take.
constexpr size_t kLongestName = 255;
// A journal of the most pieces a series has stays far below this.
constexpr int64_t kLargestJournal = int64_t{64} << 20;
// Far more pieces than any series has; a count beyond it is no journal's.
constexpr int64_t kMostPieces = int64_t{1} << 24;
// The widest piece number or letter suffix a series form takes.
constexpr int64_t kWidestForm = 64;
// Hex digits of a SHA-256.
constexpr size_t kDigestDigits = 64;

// A path without a slash lies in the current folder; "/x" lies in "/".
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

// One key=value per line, in the order JournalReader accepts: settings first, then every piece
// line, then the done lines, each followed by its ends line when it has one.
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
  // The file line is the only optional setting, so it is left out when there is no file identity.
  if (journal.file) out << "file=" << journal.file->device << " " << journal.file->inode << "\n";
  // sizes[0] is a placeholder, so the piece lines start at 1.
  for (size_t n = 1; n < journal.sizes.size(); ++n) {
    out << "piece=" << n << " " << journal.sizes[n] << "\n";
  }
  for (size_t n = 1; n <= journal.done.size(); ++n) {
    const JournalPiece& piece = journal.done[n - 1];
    const platform::FileStamp& stamp = piece.stamp;
    out << "done=" << n << " " << piece.fileSize << " " << stamp.id.device << " " << stamp.id.inode
        << " " << stamp.size << " " << stamp.modifiedSeconds << " " << stamp.modifiedNanoseconds
        << "\n";
    // A line of its own, so the lines before stay as older journals wrote them.
    if (!piece.head.empty()) out << "ends=" << n << " " << piece.head << " " << piece.tail << "\n";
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
    // A word must read as a number and write back to exactly itself, so no other spelling of a
    // number passes.
    if (!number || NumberText(*number) != word) return false;
    numbers.push_back(*number);
  }
  return true;
}

bool IsDigest(std::string_view text) {
  return text.size() == kDigestDigits &&
         text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

bool IsFlag(std::string_view value) {
  return value == "0" || value == "1";
}

// Reads a journal's lines one at a time, and remembers what it has seen.
class JournalReader {
 public:
  // False when the line does not fit a journal at this point.
  bool Take(std::string_view key, std::string_view value) {
    if (key == "piece") return TakePiece(value);
    if (key == "done") return TakeDone(value);
    if (key == "ends") return TakeEnds(value);
    // Every other line comes once, before the pieces.
    if (!sizes_.empty() || !seen_.insert(std::string(key)).second) return false;
    return TakeSetting(key, value);
  }

  std::optional<JoinJournal> Finish() {
    // Every setting except file must have appeared.
    for (const char* key : {"target", "base", "ending", "form", "consuming", "verified"}) {
      if (!seen_.contains(key)) return std::nullopt;
    }
    // sizes_ begins with the placeholder at 0, so fewer than two entries means no piece line came.
    if (sizes_.size() < 2 || journal_.target.empty() || journal_.base.empty()) return std::nullopt;
    journal_.sizes = std::move(sizes_);
    return std::move(journal_);
  }

 private:
  bool TakeSetting(std::string_view key, std::string_view value) {
    if (key == "target") {
      journal_.target = value;
    } else if (key == "base") {
      journal_.base = value;
    } else if (key == "ending") {
      journal_.ending = value;
    } else if (key == "form") {
      // The form line holds kind (0 to 2), width (at most kWidestForm), first number (0 or 1), and
      // the widening and dot flags (0 or 1).
      if (!Numbers(value, numbers_) || numbers_.size() != 5 || numbers_[0] > 2 ||
          numbers_[1] > kWidestForm || numbers_[2] > 1 || numbers_[3] > 1 || numbers_[4] > 1) {
        return false;
      }
      journal_.form = {static_cast<SeriesKind>(numbers_[0]), static_cast<int32_t>(numbers_[1]),
                       static_cast<int32_t>(numbers_[2]), numbers_[3] != 0, numbers_[4] != 0};
    } else if (key == "consuming") {
      if (!IsFlag(value)) return false;
      journal_.consuming = value == "1";
    } else if (key == "verified") {
      if (!IsFlag(value)) return false;
      journal_.verified = value == "1";
    } else if (key == "file") {
      if (!Numbers(value, numbers_) || numbers_.size() != 2) return false;
      journal_.file = {static_cast<dev_t>(numbers_[0]), static_cast<ino_t>(numbers_[1])};
    } else {
      return false;
    }
    return true;
  }

  // Pieces come in order, from 1, all before the first that is done.
  bool TakePiece(std::string_view value) {
    // The first piece line puts the placeholder at index 0, so piece n lands at sizes_[n], and its
    // number must equal sizes_.size().
    if (sizes_.empty()) sizes_.push_back(0);
    if (!journal_.done.empty() || !Numbers(value, numbers_) || numbers_.size() != 2 ||
        numbers_[0] != static_cast<int64_t>(sizes_.size()) || numbers_[0] > kMostPieces ||
        numbers_[1] > std::numeric_limits<int64_t>::max() - total_) {
      return false;
    }
    // total_ only guards the sum; the sizes themselves are what the journal keeps.
    total_ += numbers_[1];
    sizes_.push_back(numbers_[1]);
    return true;
  }

  // Done pieces come in order, from 1; the file then holds exactly the pieces up to it.
  bool TakeDone(std::string_view value) {
    const size_t n = journal_.done.size() + 1;
    // There may be no more done lines than pieces, and the second number must exceed
    // journal_.FileSize() by exactly piece n's listed size.
    if (!Numbers(value, numbers_) || numbers_.size() != 7 ||
        numbers_[0] != static_cast<int64_t>(n) || n >= sizes_.size() ||
        numbers_[1] != journal_.FileSize() + sizes_[n]) {
      return false;
    }
    // The fields are the file size, then the stamp (device, inode, size, seconds and nanoseconds);
    // head and tail stay empty until an ends line fills them.
    journal_.done.push_back({numbers_[1],
                             {{static_cast<dev_t>(numbers_[2]), static_cast<ino_t>(numbers_[3])},
                              numbers_[4],
                              numbers_[5],
                              numbers_[6]},
                             {},
                             {}});
    return true;
  }

  // A done piece's ends come right after it, once.
  bool TakeEnds(std::string_view value) {
    std::istringstream in{std::string(value)};
    std::string number, head, tail, more;
    // Exactly three words: the number of the latest done piece, then two 64-digit lower-case hex
    // digests. A second ends line for the same piece is refused, because its head is already set.
    if (!(in >> number >> head >> tail) || (in >> more) || journal_.done.empty() ||
        number != NumberText(static_cast<int64_t>(journal_.done.size())) || !IsDigest(head) ||
        !IsDigest(tail) || !journal_.done.back().head.empty()) {
      return false;
    }
    journal_.done.back().head = head;
    journal_.done.back().tail = tail;
    return true;
  }

  JoinJournal journal_;
  std::vector<int64_t> sizes_;
  int64_t total_ = 0;
  std::set<std::string, std::less<>> seen_;
  std::vector<int64_t> numbers_;
};

// A name in a folder: not empty, no folder of its own, not the folder or its parent.
bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

std::string NamePart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string InFolder(const std::string& folder, const std::string& name) {
  // folder is never empty here, because it comes from FolderOf.
  return folder.back() == '/' ? folder + name : folder + "/" + name;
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

// A target that does not exist yet is used as given. One that exists but is no regular file gets
// no place (empty). A link to a regular file is followed to the file it names, and the link's own
// path is kept when canonical fails.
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
  // With no place, the journal is looked for under the target's own name.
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
  // The old journal stays whole under its name until the rename replaces it with the complete new
  // text.
  platform::File file = platform::File::CreateReplacing(temporary, error);
  if (!file.IsOpen()) return false;
  // The data is flushed before the rename, so the name never points at text that has not reached
  // the disk.
  const bool written = file.Write(text.data(), static_cast<int64_t>(text.size()), error) ==
                           static_cast<int64_t>(text.size()) &&
                       file.FlushData(error);
  file.Close();
  if (!written || !platform::Rename(temporary, path, error)) {
    platform::DeleteFile(temporary);
    return false;
  }
  // Flushing the folder makes the rename itself durable.
  return platform::FlushFolder(FolderOf(path), error);
}

bool JoinJournal::RecordsEnds() const {
  // True also when nothing is done yet.
  return std::all_of(done.begin(), done.end(),
                     [](const JournalPiece& piece) { return !piece.head.empty(); });
}

std::optional<JoinJournal> ReadJoinJournal(const std::string& path) {
  JournalReader reader;
  bool valid = true;
  const TextFileResult result =
      ReadTextLines(path, kLargestJournal, [&](std::string_view line, int64_t number) {
        if (number == 1) {
          valid = line == kFirstLine;
          return valid;
        }
        const size_t equals = line.find('=');
        valid = equals != std::string_view::npos &&
                reader.Take(line.substr(0, equals), line.substr(equals + 1));
        return valid;
      });
  // A file not read through to its end, or any line that did not fit, gives no journal.
  if (result != TextFileResult::kRead || !valid) return std::nullopt;
  return reader.Finish();
}

JournalLookup LookUpJournal(const std::string& journalPath) {
  // With nothing under this name, the lookup is empty rather than refused.
  if (!NameTaken(journalPath)) return {};
  std::optional<JoinJournal> journal = ReadJoinJournal(journalPath);
  if (!journal) return {JournalStanding::kRefused, std::nullopt};
  const std::string folder = FolderOf(journalPath);
  // Stripping ".state" gives the join file's path beside the journal.
  const std::string joinFile = journalPath.substr(0, journalPath.size() - kStateEnding.size());
  const std::string targetName = NamePart(journal->target);
  const std::string baseName = NamePart(journal->base);
  const std::optional<platform::FileId> folderId = platform::IdentityOf(folder);
  // The journal's own name says which target it is of; its lines may not say otherwise, nor
  // lead a write or a deletion out of its folder.
  if (!IsJournalName(journalPath) || !IsPlainName(targetName) || !IsPlainName(baseName) ||
      journal->ending.find('/') != std::string::npos ||
      NamePart(JoinFileOf(targetName)) != NamePart(joinFile) || !folderId ||
      platform::IdentityOf(FolderOf(journal->target)) != folderId ||
      !platform::IdentityOf(FolderOf(journal->base))) {
    return {JournalStanding::kRefused, std::nullopt};
  }
  // The target is always placed in the journal's folder. The base is moved there only when its
  // folder is the same one; otherwise it is kept as written.
  const bool seriesBeside = platform::IdentityOf(FolderOf(journal->base)) == folderId;
  journal->target = InFolder(folder, targetName);
  if (seriesBeside) journal->base = InFolder(folder, baseName);
  // A journal with nothing done yet gives an empty lookup.
  if (journal->done.empty()) return {};
  const bool fileThere = platform::StampOf(joinFile).has_value();
  // Before its rename, a consuming join's first piece is still under its own name.
  const bool firstPieceThere =
      journal->consuming &&
      platform::StampOf(PieceNameIn(journal->form, journal->base, journal->ending, 1)) ==
          journal->done.front().stamp;
  // With neither the join file nor the unrenamed first piece left, there is nothing to resume.
  if (!fileThere && !firstPieceThere) return {};
  return {JournalStanding::kFound,
          InterruptedJoin{journalPath, joinFile, std::move(*journal), seriesBeside}};
}

std::optional<InterruptedJoin> InterruptedJoinOfJournal(const std::string& journalPath) {
  return LookUpJournal(journalPath).join;
}

std::optional<InterruptedJoin> FindInterruptedJoin(const std::string& target) {
  return InterruptedJoinOfJournal(JournalOfTarget(target));
}

// A join file left with no journal beside it; nullopt when that file is missing or the journal's
// name is taken.
std::optional<std::string> JoinFileWithoutJournal(const std::string& target) {
  const std::string journal = JournalOfTarget(target);
  const std::string joinFile = journal.substr(0, journal.size() - kStateEnding.size());
  if (!platform::StampOf(joinFile) || NameTaken(journal)) return std::nullopt;
  return joinFile;
}

bool JournalOfSeries(const JoinJournal& journal, const std::string& base, const std::string& ending,
                     const SeriesForm& form) {
  const SeriesForm& own = journal.form;
  // The same name in the same folder, however the folder was spelt.
  const std::optional<platform::FileId> folder = platform::IdentityOf(FolderOf(base));
  // The base names must match, the two folders must have the same identity, and the kinds must
  // agree.
  if (NamePart(journal.base) != NamePart(base) || !folder ||
      platform::IdentityOf(FolderOf(journal.base)) != folder || own.kind != form.kind) {
    return false;
  }
  // A Slivver series is matched by its ending; any other kind by width, first number, widening and
  // dot.
  if (form.kind == SeriesKind::kSlivver) return journal.ending == ending;
  return own.width == form.width && own.firstNumber == form.firstNumber &&
         own.widening == form.widening && own.dot == form.dot;
}
