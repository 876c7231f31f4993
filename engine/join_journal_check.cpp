/*
 * Checks an interrupted join's journal against what is on disk before the join continues, and
 * builds the record of each piece as the join takes it in. EndsOf opens a file and hashes the
 * first and last stretch of a span through HashAt. CheckJournalOnDisk applies it to pieces still
 * on disk and to the join's file at the offsets the journal gives. JournalMisfit turns that check
 * into the one path to report. PieceTakenIn makes the JournalPiece that a journal stores.
 */
#include "engine/join_journal_check.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "integrity/digest.h"
#include "integrity/text_file.h"
#include "naming/series_form.h"
#include "platform/files.h"

namespace {

// Size of each hashed end: a 10000-byte span gives a head over bytes 0..4095 and a tail over
// 5904..9999, while a 3000-byte span is hashed whole for both.
constexpr int64_t kEndBytes = 4096;

// Needs exactly count bytes: a short read, or an empty digest from Finish, gives nullopt, so a
// partial hash is never compared.
std::optional<std::string> HashAt(platform::File& file, int64_t offset, int64_t count,
                                  platform::Error* error) {
  std::vector<char> bytes(static_cast<size_t>(count));
  if (file.ReadAt(offset, bytes.data(), count, error) != count) return std::nullopt;
  Digest digest(DigestKind::kSha256);
  digest.Update(bytes.data(), bytes.size());
  std::string hex = digest.Finish();
  if (hex.empty()) return std::nullopt;
  return hex;
}

}  // namespace

std::optional<PieceEnds> EndsOf(const std::string& path, int64_t offset, int64_t count,
                                platform::Error* error) {
  platform::File file = platform::File::OpenRead(path, error);
  // A negative count is refused before it could size the buffer.
  if (!file.IsOpen() || count < 0) return std::nullopt;
  const int64_t end = std::min(count, kEndBytes);
  std::optional<std::string> head = HashAt(file, offset, end, error);
  if (!head) return std::nullopt;
  // The tail starts end bytes before the span's end: offset 8192 and count 10000 put it at 14096.
  std::optional<std::string> tail = HashAt(file, offset + count - end, end, error);
  if (!tail) return std::nullopt;
  return PieceEnds{std::move(*head), std::move(*tail)};
}

// Stops at the first contradiction. Such a result has both matches and proves false, and its path
// names the file that contradicts the journal.
JournalCheck CheckJournalOnDisk(const InterruptedJoin& join) {
  const JoinJournal& journal = join.journal;
  const auto piece = [&journal](int32_t n) {
    return PieceNameIn(journal.form, journal.base, journal.ending, n);
  };
  const auto differs = [](const std::string& path) { return JournalCheck{false, path, false}; };
  const int32_t count = journal.PieceCount();
  const int32_t done = journal.PiecesDone();
  // A series split again into more pieces.
  if (const std::string beyond = piece(count + 1); !beyond.empty() && NameTaken(beyond)) {
    return differs(beyond);
  }
  for (int32_t n = done + 1; n <= count; ++n) {
    const std::optional<platform::FileStamp> stamp = platform::StampOf(piece(n));
    // A piece still to come that is missing passes; only one that is present with another size
    // fails. sizes is indexed by piece number because [0] is unused.
    if (stamp && stamp->size != journal.sizes[static_cast<size_t>(n)]) return differs(piece(n));
  }
  for (int32_t n = 1; n <= done; ++n) {
    const std::string path = piece(n);
    // A taken piece that is no longer on disk (consumed) is skipped. done[n-1] holds piece n.
    if (!NameTaken(path)) continue;
    const JournalPiece& taken = journal.done[static_cast<size_t>(n) - 1];
    if (platform::StampOf(path) != taken.stamp) return differs(path);
    // Journals without ends can only be checked by stamp.
    if (taken.head.empty()) continue;
    if (EndsOf(path, 0, taken.stamp.size) != PieceEnds{taken.head, taken.tail}) {
      return differs(path);
    }
  }
  // Before its rename, a consuming join's file is its first piece.
  const bool renamed = platform::StampOf(join.joinFile).has_value();
  const std::string file = renamed ? join.joinFile : piece(1);
  // A file shorter than the journal records is told apart by the join itself.
  if (platform::FileSize(file) < (renamed ? journal.FileSize() : journal.done.front().fileSize)) {
    return {true, {}, journal.RecordsEnds()};
  }
  // After the rename, every done piece is checked at OffsetOf(n): with pieces of 100 and 50 bytes,
  // piece 2 is hashed from offset 100. Before the rename, only piece 1 at offset 0.
  for (int32_t n = 1; n <= (renamed ? done : 1); ++n) {
    const JournalPiece& taken = journal.done[static_cast<size_t>(n) - 1];
    if (taken.head.empty()) continue;
    const int64_t size = journal.sizes[static_cast<size_t>(n)];
    if (EndsOf(file, journal.OffsetOf(n), size) != PieceEnds{taken.head, taken.tail}) {
      return differs(file);
    }
  }
  return {true, {}, journal.RecordsEnds()};
}

std::optional<std::string> JournalMisfit(const InterruptedJoin& join, bool unprovenAllowed) {
  const JournalCheck check = CheckJournalOnDisk(join);
  if (!check.matches) return check.path;
  // An unproven journal is named itself, unless the caller allows going on without proof.
  if (!check.proves && !unprovenAllowed) return join.journalPath;
  return std::nullopt;
}

std::optional<JournalPiece> PieceTakenIn(const std::string& path, int64_t fileSize,
                                         const platform::FileStamp& stamp, platform::Error* error) {
  // Hashes the piece over the size in its stamp, from the start.
  std::optional<PieceEnds> ends = EndsOf(path, 0, stamp.size, error);
  if (!ends) return std::nullopt;
  // The ends are of the file that was read, not of one put in its place since.
  if (platform::StampOf(path) != stamp) {
    if (error) *error = {ESTALE, {}};
    return std::nullopt;
  }
  return JournalPiece{fileSize, stamp, std::move(ends->head), std::move(ends->tail)};
}
