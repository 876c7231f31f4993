// The checksums of a split: every slice is hashed on two worker threads (the piece's and the
// whole file's) while it is written, and the checksum file is written once the split is
// verified, so "sha256sum -c" can check the pieces anywhere later.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "engine/convert.h"
#include "engine/transfer_window.h"
#include "integrity/manifest.h"
#include "integrity/text_file.h"
#include "naming/manifest_name.h"
#include "naming/naming.h"
#include "platform/files.h"
#include "texts/help.h"

namespace {

constexpr int64_t kRehashSlice = int64_t{1} << 20;

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool SameFolder(const std::string& a, const std::string& b) {
  std::error_code error;
  const bool same = std::filesystem::equivalent(a, b, error);
  return error ? a == b : same;
}

// A list's text, when it is a plain file that can be read; nullopt otherwise. Lines end in LF
// here whatever they ended in, which is how Slivver writes its lists.
std::optional<std::string> ListText(const std::string& path) {
  std::string text;
  const TextFileResult read =
      ReadTextLines(path, kLargestChecksumList, [&text](std::string_view line, int64_t) {
        text.append(line);
        text += '\n';
        return true;
      });
  if (read != TextFileResult::kRead) return std::nullopt;
  return text;
}

}  // namespace

void Convert::StartHashers(const Request& request) {
  pieceDigests_.clear();
  // An extract or an append is no copy of a whole big file: nothing to check it against.
  hashing_ =
      splitting_ && request.writeChecksums && !request.range.ExtractOn && !request.range.AppendOn;
  if (hashing_) hashes_.Start();
}

void Convert::SubmitToHashers(int64_t count) {
  if (count <= 0) return;
  if (hashing_) hashes_.Submit(buffer_.Data(), static_cast<size_t>(count));
  recovery_.Submit(buffer_.Data(), static_cast<size_t>(count));
}

void Convert::WaitForHashers() {
  if (hashing_) hashes_.Wait();
  recovery_.Wait();
}

Convert::Step Convert::HashWrittenBytes(int64_t from, int64_t count, Request& request) {
  if (!PassesBytes() || count <= 0) return std::nullopt;
  platform::Error error;
  platform::File piece = platform::File::OpenRead(CurrentPiecePath, &error);
  if (!piece.IsOpen() || !piece.SeekFromStart(from, &error)) {
    NoteFailure(CurrentPiecePath, error);
    return RetryAfterFailedRead(request);
  }
  TransferWindow& window = Window();
  while (count > 0) {
    // A piece of gigabytes takes seconds to hash: the window is served, and Stop taken, after
    // every slice, which the cache of a core holds.
    const int64_t slice = std::min({count, meter_.SliceBytes(), kRehashSlice, buffer_.Capacity()});
    const int64_t got = slice > 0 ? piece.Read(buffer_.Data(), slice, &error) : -1;
    if (got <= 0) {
      NoteFailure(CurrentPiecePath, error);
      return RetryAfterFailedRead(request);
    }
    SubmitToHashers(got);
    WaitForHashers();
    count -= got;
    window.PumpMessages();
    if (Step stop = StopCheck()) return stop;
  }
  return std::nullopt;
}

std::string Convert::ManifestCopyPath(const Request& request) const {
  // A copy stays with the big file when its folder is another one and takes files.
  const std::string bigFolder = FolderOf(BigFilePath);
  if (SameFolder(bigFolder, FolderOf(PieceBasePath)) || ::access(bigFolder.c_str(), W_OK) != 0) {
    return {};
  }
  return ManifestPath(bigFolder + "/" + FileNamePart(PieceBasePath), request.ending);
}

bool Convert::IsCopyOfList(const std::string& copy, const std::optional<std::string>& list,
                           const Request& request) const {
  // A series of that name in the big file's folder owns the list there.
  const std::string firstPiece = FolderOf(copy) + "/" + FileNamePart(PiecePath(request, 1));
  if (platform::StampOf(firstPiece)) return false;
  const std::optional<std::string> text = ListText(copy);
  return list && text && *text == *list;
}

void Convert::RemoveStaleManifests(const Request& request) {
  const std::string path = ManifestPath(PieceBasePath, request.ending);
  const std::optional<std::string> stale = ListText(path);
  const std::string copy = ManifestCopyPath(request);
  std::vector<std::string> gone;
  if (!copy.empty() && IsCopyOfList(copy, stale, request)) gone.push_back(copy);
  // A list of that name beside the new pieces would judge them by the old ones.
  if (NameTaken(path)) gone.push_back(path);
  for (const std::string& list : gone) {
    if (bigId_ && platform::IdentityOf(list) == bigId_) continue;
    platform::DeleteFile(list);
  }
}

void Convert::WriteManifests(const Request& request) {
  if (!hashing_ || PieceCount < 1) return;
  Manifest manifest;
  manifest.bigFileName = FileNamePart(BigFilePath);
  manifest.bigFileBytes = request.range.SplitLength;
  manifest.sha256 = hashes_.FinishWhole();
  bool sound = !manifest.sha256.empty();
  for (int32_t j = 1; j <= PieceCount; ++j) {
    const std::string digest =
        static_cast<size_t>(j) < pieceDigests_.size() ? pieceDigests_[static_cast<size_t>(j)] : "";
    sound = sound && !digest.empty();
    manifest.pieces[j] = {PieceSizes[static_cast<size_t>(j)], digest,
                          FileNamePart(PiecePath(request, j))};
  }
  const std::string text = ManifestText(manifest);

  const std::string path = ManifestPath(PieceBasePath, request.ending);
  std::vector<std::string> paths{path};
  const std::string copy = ManifestCopyPath(request);
  if (!copy.empty()) {
    // The copy replaces only a copy of this series' list that an earlier run of this split
    // left there (or this very list), never the list of another series of the same name.
    if (!NameTaken(copy) || ListText(copy) == text || IsCopyOfList(copy, ListText(path), request)) {
      paths.push_back(copy);
    } else {
      ManifestCopyKept = copy;
    }
  }
  for (const std::string& list : paths) {
    const int error = sound ? WriteManifestFile(list, text, BigFilePath, flushing_) : ENOMEM;
    if (error == 0) continue;
    ManifestNotWritten = true;
    // An earlier split's list beside the pieces must not judge them in place of this one.
    if (list == path && NameTaken(list) && platform::IdentityOf(list) != bigId_) {
      platform::DeleteFile(list);
    }
    Window().DetailedMessageBox(Text(kTextChecksumsNotWritten) + list, Text(kTextChecksums),
                                Buttons::Ok, Icon::Exclamation, list + ": " + std::strerror(error));
  }
}
