// The checksums of a split: every slice is hashed on two worker threads (the piece's and the
// whole file's) while it is written, and the checksum file is written once the split is
// verified, so "sha256sum -c" can check the pieces anywhere later.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/convert.h"
#include "engine/transfer_window.h"
#include "integrity/manifest.h"
#include "naming/manifest_name.h"
#include "naming/naming.h"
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

}  // namespace

void Convert::StartHashers(const Request& request) {
  pieceDigests_.clear();
  // An extract or an append is no copy of a whole big file: nothing to check it against.
  hashing_ =
      splitting_ && request.writeChecksums && !request.range.ExtractOn && !request.range.AppendOn;
  if (hashing_) hashes_.Start();
}

void Convert::SubmitToHashers(int64_t count) {
  if (!hashing_ || count <= 0) return;
  hashes_.Submit(buffer_.Data(), static_cast<size_t>(count));
}

void Convert::WaitForHashers() {
  if (hashing_) hashes_.Wait();
}

Convert::Step Convert::HashWrittenBytes(int64_t from, int64_t count, Request& request) {
  if (!hashing_ || count <= 0) return std::nullopt;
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

  std::vector<std::string> paths{ManifestPath(PieceBasePath, request.ending)};
  // A copy stays with the big file when its folder is another one and takes files.
  const std::string bigFolder = FolderOf(BigFilePath);
  if (!SameFolder(bigFolder, FolderOf(PieceBasePath)) && ::access(bigFolder.c_str(), W_OK) == 0) {
    paths.push_back(ManifestPath(bigFolder + "/" + FileNamePart(PieceBasePath), request.ending));
  }
  for (const std::string& path : paths) {
    const int error = sound ? WriteManifestFile(path, text, BigFilePath) : ENOMEM;
    if (error == 0) continue;
    ManifestNotWritten = true;
    Window().DetailedMessageBox(Text(kTextChecksumsNotWritten) + path, Text(kTextChecksums),
                                Buttons::Ok, Icon::Exclamation, path + ": " + std::strerror(error));
  }
}
