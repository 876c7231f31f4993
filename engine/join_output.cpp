// Where a join writes. A restored file is built under a name of its own beside the target and
// takes the target's name only once every piece is in and every check has passed, so a join
// that fails or is stopped leaves any file that had the target's name as it was. An append
// writes into the file it extends, and a failed one cuts it back to its size before the join.
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/convert.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kJoinFileEnding = ".Slivver-join";
// The longest file name most file systems take.
constexpr size_t kLongestName = 255;

// The name a join is built under beside target; a name that would grow too long is shortened
// first, so a long target can be joined as before.
std::string JoinFileOf(const std::string& target) {
  const size_t slash = target.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  std::string path = target;
  const size_t room = kLongestName - kJoinFileEnding.size();
  if (path.size() - nameStart > room) path.resize(nameStart + room);
  return path + std::string(kJoinFileEnding);
}

// The name the joined file takes: the target, or the file a link there leads to, as writing
// through the link did. Empty when the name holds anything but a plain file (a device, a
// folder): that is opened and written as it is, with nothing beside it to rename.
std::string PlaceOf(const std::string& target) {
  std::error_code error;
  const fs::file_status status = fs::status(target, error);
  if (!fs::exists(status)) return target;
  if (!fs::is_regular_file(status)) return {};
  if (!fs::is_symlink(fs::symlink_status(target, error))) return target;
  const fs::path resolved = fs::canonical(target, error);
  return error ? target : resolved.string();
}

bool NameTaken(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

bool Convert::ChooseJoinFile(bool ontoExisting, const Request& request) {
  joinId_.reset();
  cutBackTo_ = -1;
  const std::string place = ontoExisting ? std::string() : PlaceOf(BigFilePath);
  joinTarget_ = place.empty() ? BigFilePath : place;
  joinFile_ = place.empty() ? BigFilePath : JoinFileOf(place);
  if (joinFile_ == joinTarget_ || !NameTaken(joinFile_)) return true;
  // A file left under that name by a join that was killed before it ended; never a piece.
  platform::Error error;
  if (IsAPiece(platform::IdentityOf(joinFile_), request)) {
    NoteFailure(joinFile_, {EEXIST, {}});
    return false;
  }
  if (platform::DeleteFile(joinFile_, &error)) return true;
  NoteFailure(joinFile_, error);
  return false;
}

Convert::Step Convert::PlaceJoinedFile(Request& request) {
  if (joinFile_ != joinTarget_) {
    // Checked again now that the name is about to change hands: another program may have put
    // a piece there meanwhile.
    if (IsAPiece(platform::IdentityOf(joinTarget_), request)) {
      NoteFailure(joinTarget_, {EEXIST, {}});
      return Exit{false, kTargetUnwritable};
    }
    platform::Error error;
    if (!platform::Rename(joinFile_, joinTarget_, &error)) {
      NoteFailure(joinTarget_, error);
      return Exit{false, kTargetUnwritable};
    }
    joinFile_ = joinTarget_;
  }
  // From here on nothing is the join's to take back.
  joinId_.reset();
  return FlushFolder(request);
}

void Convert::DiscardJoinOutput() {
  bigHandle_.Close();
  JoinVerified = false;
  if (!joinId_) return;
  const std::optional<platform::FileId> written = joinId_;
  joinId_.reset();
  // Only the very file this join created or extended is touched.
  if (joinFile_ != joinTarget_) {
    if (platform::IdentityOf(joinFile_) == written) platform::DeleteFile(joinFile_);
    return;
  }
  if (cutBackTo_ < 0) return;
  platform::File file = platform::File::OpenWriteExisting(joinFile_);
  if (file.IsOpen() && file.Identity() == written && file.Size() > cutBackTo_) {
    file.Truncate(cutBackTo_);
  }
}
