/*
 * Checks each slice of a set's files against its MD5 and CRC-32, and rebuilds the bad ones from
 * the recovery slices by Galois-field arithmetic. AssessSet reads every file and marks which
 * slices match. A Rebuilder takes that assessment and works in a fixed order. It splits the slices
 * into present and missing, solves a decode matrix, and opens everything it will read. It then
 * writes solved slices, copies good ones and verifies the finished temporary files, counting
 * progress in bytes read across these passes. Any failure removes the temporaries made so far;
 * PlaceRebuiltFiles later moves damaged originals aside and renames the rebuilt files into place.
 */
#include "recovery/rebuild.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>

#include "recovery/decode_matrix.h"
#include "recovery/file_io.h"
#include "recovery/galois16.h"
#include "recovery/region.h"

namespace {

// The most bytes one read or write moves at a time; when slices are smaller, AssessSet's buffer
// shrinks to one slice.
constexpr size_t kWindow = size_t{1} << 20;
// Budget for Solve's m running sums plus its input and output windows: 254 lost slices give 256
// MiB / 256 = 1 MiB each, and more lost slices make the window smaller than kWindow.
constexpr size_t kSolveMemory = size_t{256} << 20;

// Owns one descriptor and closes it on destruction; -1 means none, and copying is deleted so two
// owners never close the same descriptor.
struct Fd {
  int fd = -1;
  Fd() = default;
  explicit Fd(int value) : fd(value) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
};

// Adds a slash only when folder lacks one, so "a/" and "a" joined with "b" both give "a/b".
std::string Join(const std::string& folder, const std::string& name) {
  return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

// Memory aligned to kRegionAlignment for the region multiply; a failed allocation throws
// bad_alloc, which CheckRebuild and RebuildFiles turn into kNoMemory.
struct AlignedBuffer {
  unsigned char* bytes;
  explicit AlignedBuffer(size_t size)
      : bytes(static_cast<unsigned char*>(std::aligned_alloc(kRegionAlignment, size))) {
    if (bytes == nullptr) throw std::bad_alloc();
  }
  ~AlignedBuffer() { std::free(bytes); }
  AlignedBuffer(const AlignedBuffer&) = delete;
  AlignedBuffer& operator=(const AlignedBuffer&) = delete;
};

// One input slice: its file, its place, and the logarithm of its constant.
struct SliceRef {
  // Index into the assessment's files, which follow set.fileIds.
  size_t file;
  // Slice number within that file; its bytes start at slice * sliceSize.
  int64_t slice;
  // Taken from the slice's number counted across all files in order, so the first slice of the
  // second file continues after the last one of the first.
  uint16_t log;
};

}  // namespace

// True for an empty list too, as when the set was incomplete or progress stopped before any file
// was judged.
bool SetAssessment::AllGood() const {
  return std::all_of(files.begin(), files.end(),
                     [](const AssessedFile& file) { return file.state == FileState::kGood; });
}

SetAssessment AssessSet(const Par2Set& set, const std::string& folder,
                        const RecoveryProgress& progress) {
  SetAssessment assessment;
  assessment.recoverySlices = static_cast<int64_t>(set.recovery.size());
  // An incomplete set is judged no further: files stays empty and only recoverySlices is set.
  if (!set.Complete()) return assessment;
  const auto sliceSize = static_cast<int64_t>(set.sliceSize);
  int64_t total = 0;
  // total, the figure progress is reported against, is the sum of the listed lengths; at throws if
  // an id has no entry.
  for (const Md5Hash& id : set.fileIds) total += static_cast<int64_t>(set.files.at(id).length);
  int64_t done = 0;
  int64_t counted = 0;  // the lengths of the files judged so far
  // One window, or a single slice when slices are smaller, reused for every read and for the zero
  // padding.
  std::vector<unsigned char> buffer(std::min<size_t>(kWindow, set.sliceSize));
  for (const Md5Hash& id : set.fileIds) {
    const Par2FileEntry& entry = set.files.at(id);
    AssessedFile file;
    file.name = entry.name;
    file.goodSlices.assign(entry.slices.size(), false);
    // Missing covers both a file that will not open and one fstat cannot describe; all its slices
    // then stay false.
    const Fd fd(OpenPlainFile(Join(folder, entry.name).c_str()));
    struct stat info {};
    if (fd.fd < 0 || ::fstat(fd.fd, &info) != 0) {
      file.state = FileState::kMissing;
    } else {
      for (size_t j = 0; j < entry.slices.size(); ++j) {
        // expected is the part of the slice inside the file: with sliceSize 1000 and length 2500,
        // slice 2 starts at 2000 and expects 500.
        const int64_t start = static_cast<int64_t>(j) * sliceSize;
        const int64_t expected =
            std::min<int64_t>(sliceSize, static_cast<int64_t>(entry.length) - start);
        Md5 md5;
        uLong crc = 0;
        bool whole = true;
        for (int64_t at = 0; at < expected && whole;) {
          const auto now = static_cast<size_t>(
              std::min<int64_t>(expected - at, static_cast<int64_t>(buffer.size())));
          // A short read ends this slice's loop, and the slice is then left marked bad below.
          whole = ReadUpTo(fd.fd, buffer.data(), now, start + at) == static_cast<int64_t>(now);
          md5.Update(buffer.data(), now);
          crc = crc32_z(crc, buffer.data(), now);
          at += static_cast<int64_t>(now);
          // done counts the bytes asked for, even on a short read, so progress moves by the
          // expected size.
          done += static_cast<int64_t>(now);
          // Stopping returns at once with only the files already judged; the file being read is
          // not added.
          if (progress && !progress(done, total)) {
            assessment.stopped = true;
            return assessment;
          }
        }
        // The slice stays marked bad and gets no padding or hash check.
        if (!whole) continue;
        // The last slice counts as filled up with zeros.
        for (int64_t pad = sliceSize - expected; pad > 0;) {
          const auto now =
              static_cast<size_t>(std::min<int64_t>(pad, static_cast<int64_t>(buffer.size())));
          std::memset(buffer.data(), 0, now);
          md5.Update(buffer.data(), now);
          crc = crc32_z(crc, buffer.data(), now);
          pad -= static_cast<int64_t>(now);
        }
        const Md5Hash hash = md5.Finish();
        // A slice is good only when both checksums match and the MD5 reported no failure of its
        // own.
        file.goodSlices[j] = !md5.Failed() && hash == entry.slices[j].md5 &&
                             static_cast<uint32_t>(crc) == entry.slices[j].crc;
      }
      const bool allGood = std::all_of(file.goodSlices.begin(), file.goodSlices.end(),
                                       [](bool good) { return good; });
      // A file whose slices all match is still damaged when its size differs from the listed
      // length, as when bytes follow the last slice.
      file.state = allGood && static_cast<uint64_t>(info.st_size) == entry.length
                       ? FileState::kGood
                       : FileState::kDamaged;
    }
    // A file missing or cut short counts as read, so the progress comes to its end.
    counted += static_cast<int64_t>(entry.length);
    // Progress is reported again only when done had fallen behind, so a file read in full causes
    // no extra call.
    if (done < counted) {
      done = counted;
      if (progress && !progress(done, total)) {
        assessment.stopped = true;
        return assessment;
      }
    }
    // Every false slice counts, including all slices of a missing file; MoreNeeded compares this
    // with the recovery slices.
    assessment.missingSlices += std::count(file.goodSlices.begin(), file.goodSlices.end(), false);
    assessment.files.push_back(std::move(file));
  }
  return assessment;
}

namespace {

// Holds only references to its inputs, which must outlive it; its steps share present_, missing_,
// matrix_ and the descriptor tables, so they only work in Run's order.
class Rebuilder {
 public:
  Rebuilder(const Par2Set& set, const std::string& folder, const SetAssessment& assessment,
            const std::string& workFolder, const RecoveryProgress& progress)
      : set_(set),
        folder_(folder),
        assessment_(assessment),
        workFolder_(workFolder),
        progress_(progress) {}

  // Removes the temporary files created so far, for RebuildFiles when bad_alloc escapes Run.
  void DiscardWritten() { DiscardRebuiltFiles(result_.files); }

  RebuildResult Run() {
    // Planning and opening come first, so a set that cannot be rebuilt fails before any temporary
    // file exists.
    if (Plan() && OpenReads()) {
      CountWork();
      // Each step records its error through Fail and returns false, and the chain stops at the
      // first one.
      if (CreateOutputs() && Solve() && CopyGoodSlices() && Check()) return result_;
    }
    // On failure the temporaries are deleted and the list emptied, so a caller never gets
    // half-written files to place.
    DiscardRebuiltFiles(result_.files);
    result_.files.clear();
    return result_;
  }

  // What Run finds out before it writes anything.
  RebuildResult Readiness() {
    // Stops after OpenReads, so the error can only come from Plan or OpenReads and nothing is
    // created.
    if (Plan()) OpenReads();
    return result_;
  }

 private:
  // Keeps only the first error, so a later failure cannot hide its cause; it always returns false,
  // letting callers return it directly.
  bool Fail(RebuildError error, int systemError = 0, const std::string& path = {}) {
    if (result_.error == RebuildError::kNone) {
      result_.error = error;
      result_.systemError = systemError;
      result_.path = path;
    }
    return false;
  }

  // A file that would not open or read: errno says why, and a file that ends before its slices
  // do has no data there.
  bool Unreadable(const std::string& path) {
    // errno is saved before anything else can change it. Callers clear it before the call, so a
    // zero here means a short read at end of file, reported as ENODATA.
    const int error = errno;
    return Fail(RebuildError::kUnreadable, error != 0 ? error : ENODATA, path);
  }

  // Sorts the slices into those at hand and those lost, and solves the matrix.
  bool Plan() {
    // The assessment must cover every file of the set, so a partial one from a stopped AssessSet
    // fails here.
    if (!set_.Complete() || assessment_.files.size() != set_.fileIds.size()) {
      return Fail(RebuildError::kIncomplete);
    }
    // n numbers the slices across all files in the assessment's order, which follows set.fileIds.
    uint32_t n = 0;
    for (size_t f = 0; f < assessment_.files.size(); ++f) {
      const AssessedFile& file = assessment_.files[f];
      for (size_t j = 0; j < file.goodSlices.size(); ++j, ++n) {
        const SliceRef ref{f, static_cast<int64_t>(j), gf16::InputSliceLog(n)};
        (file.goodSlices[j] ? present_ : missing_).push_back(ref);
      }
    }
    // Every recovery exponent at hand is offered; the solved matrix's own exponents list names the
    // ones used.
    std::vector<uint32_t> exponents;
    for (const auto& [exponent, entry] : set_.recovery) exponents.push_back(exponent);
    // With 10 lost slices and 7 recovery slices, more is 3 and no matrix is tried.
    if (missing_.size() > exponents.size()) {
      result_.more = static_cast<int64_t>(missing_.size() - exponents.size());
      return Fail(RebuildError::kNotEnough);
    }
    std::vector<uint16_t> logs;
    for (const SliceRef& ref : missing_) logs.push_back(ref.log);
    const std::optional<DecodeMatrix> matrix = SolveDecodeMatrix(logs, exponents);
    if (!matrix) {
      // Every slice at hand was tried: one more independent one is the least it takes.
      result_.more = 1;
      return Fail(RebuildError::kNotEnough);
    }
    matrix_ = *matrix;
    return true;
  }

  // Good files and files marked not to write get no output.
  bool Written(size_t f) const {
    return assessment_.files[f].state != FileState::kGood && assessment_.files[f].write;
  }

  // The bytes read to solve, to copy and to check: what the progress counts.
  void CountWork() {
    const auto sliceSize = static_cast<int64_t>(set_.sliceSize);
    // Solve reads each chosen recovery slice in full and each present slice's bytes inside its
    // file, but only when something is lost.
    if (!missing_.empty()) {
      total_ = sliceSize * static_cast<int64_t>(missing_.size());
      for (const SliceRef& ref : present_) total_ += SliceBytes(ref, 0, sliceSize);
    }
    // CopyGoodSlices reads the present slices again, but only those of written files.
    for (const SliceRef& ref : present_) {
      if (Written(ref.file)) total_ += SliceBytes(ref, 0, sliceSize);
    }
    // Check reads each written file once at its full length. With 2 lost 1000-byte slices, present
    // slices holding 5000 bytes (1500 of them in one written 3500-byte file), total is 2000 + 5000
    // + 1500 + 3500 = 12000.
    for (size_t f = 0; f < assessment_.files.size(); ++f) {
      if (Written(f)) total_ += static_cast<int64_t>(set_.files.at(set_.fileIds[f]).length);
    }
  }

  // The reported done is clamped to total_, so an overshoot never reads past the end.
  bool Advance(int64_t bytes) {
    done_ += bytes;
    if (progress_ && !progress_(std::min(done_, total_), total_)) {
      return Fail(RebuildError::kStopped);
    }
    return true;
  }

  // Opens every file the rebuild reads: the files with slices at hand, and the recovery files
  // of the exponents chosen, each long enough for its slice.
  bool OpenReads() {
    // One entry per file in assessment order so inputs_[ref.file] lines up; a missing file gets
    // -1.
    for (size_t f = 0; f < assessment_.files.size(); ++f) {
      const AssessedFile& file = assessment_.files[f];
      const std::string path = Join(folder_, file.name);
      errno = 0;
      inputs_.push_back(std::make_unique<Fd>(
          file.state == FileState::kMissing ? -1 : OpenPlainFile(path.c_str())));
      // A file that will not open is an error only when slices must be read from it; a file with
      // no good slices is never read.
      if (file.state != FileState::kMissing && inputs_.back()->fd < 0 &&
          std::any_of(file.goodSlices.begin(), file.goodSlices.end(), [](bool g) { return g; })) {
        return Unreadable(path);
      }
    }
    const auto sliceSize = static_cast<int64_t>(set_.sliceSize);
    // Only the recovery files of the chosen exponents are opened, each once even when several
    // slices share a file.
    for (const uint32_t exponent : matrix_.exponents) {
      const Par2RecoveryEntry& entry = set_.recovery.at(exponent);
      if (recoveryFds_.count(entry.path) == 0) {
        errno = 0;
        recoveryFds_[entry.path] = std::make_unique<Fd>(OpenPlainFile(entry.path.c_str()));
        if (recoveryFds_[entry.path]->fd < 0) return Unreadable(entry.path);
      }
      struct stat info {};
      errno = 0;
      // Each chosen slice must lie wholly inside its file, from dataOffset through a full slice,
      // so a truncated recovery file fails now rather than in Solve.
      if (::fstat(recoveryFds_[entry.path]->fd, &info) != 0 ||
          info.st_size < entry.dataOffset + sliceSize) {
        return Unreadable(entry.path);
      }
    }
    return true;
  }

  // A temporary file for each bad file that is to be written.
  bool CreateOutputs() {
    // outputs_ gets an entry for every file, empty for those not written, so indexing by ref.file
    // stays valid and fd < 0 marks a file to skip.
    for (size_t f = 0; f < assessment_.files.size(); ++f) {
      const AssessedFile& file = assessment_.files[f];
      outputs_.push_back(std::make_unique<Fd>());
      if (!Written(f)) continue;
      RebuiltFile rebuilt;
      rebuilt.path = Join(folder_, file.name);
      // The process id separates concurrent processes. A leftover of the same name is unlinked
      // first, and O_EXCL with O_NOFOLLOW then refuse anything that reappears or is a link.
      rebuilt.temporary = Join(workFolder_, file.name) + ".tmp." + std::to_string(::getpid());
      ::unlink(rebuilt.temporary.c_str());
      outputs_.back()->fd = ::open(rebuilt.temporary.c_str(),
                                   O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (outputs_.back()->fd < 0) return Fail(RebuildError::kNotWritten, errno, rebuilt.temporary);
      // The output's index is recorded so error paths can name the temporary file of a given input
      // file.
      outputFile_[f] = result_.files.size();
      result_.files.push_back(std::move(rebuilt));
    }
    return true;
  }

  // Bytes of input slice ref at [from, from + size) of the slice that lie in its file.
  int64_t SliceBytes(const SliceRef& ref, int64_t from, int64_t size) const {
    const int64_t length = static_cast<int64_t>(set_.files.at(set_.fileIds[ref.file]).length);
    const int64_t start = ref.slice * static_cast<int64_t>(set_.sliceSize) + from;
    return std::clamp<int64_t>(length - start, 0, size);
  }

  // Works one window at a time through every slice. It loads each chosen recovery slice's window,
  // then adds every present slice times its coefficient, which removes that slice's share. Finally
  // it multiplies the remaining sums by the inverse matrix to get each missing slice's window.
  bool Solve() {
    const size_t m = missing_.size();
    // Nothing lost: no buffers are made and no recovery file is read.
    if (m == 0) return true;
    const auto sliceSize = static_cast<int64_t>(set_.sliceSize);
    // m sums and two slices' windows stay within kSolveMemory.
    const size_t share = std::max<size_t>(kSolveMemory / (m + 2) / kRegionAlignment, 1);
    // The window is also capped at the slice size rounded up to the alignment, so small slices
    // take a single pass.
    const size_t window =
        std::min({kWindow, share * kRegionAlignment,
                  (set_.sliceSize + kRegionAlignment - 1) / kRegionAlignment * kRegionAlignment});
    std::vector<std::unique_ptr<AlignedBuffer>> sums;
    for (size_t r = 0; r < m; ++r) sums.push_back(std::make_unique<AlignedBuffer>(window));
    AlignedBuffer input(window);
    AlignedBuffer output(window);
    for (int64_t from = 0; from < sliceSize; from += static_cast<int64_t>(window)) {
      const auto size =
          static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(window), sliceSize - from));
      // Regions are processed in whole alignment units; zeroing each buffer before its read keeps
      // the bytes past size at zero, so they add nothing.
      const size_t rounded = (size + kRegionAlignment - 1) / kRegionAlignment * kRegionAlignment;
      // The recovery data less what the slices at hand add leaves the missing slices' sum.
      for (size_t r = 0; r < m; ++r) {
        const Par2RecoveryEntry& entry = set_.recovery.at(matrix_.exponents[r]);
        std::memset(sums[r]->bytes, 0, rounded);
        errno = 0;
        // A short read here is an error, as OpenReads already checked each recovery file's length.
        if (ReadUpTo(recoveryFds_[entry.path]->fd, sums[r]->bytes, size, entry.dataOffset + from) !=
            static_cast<int64_t>(size)) {
          return Unreadable(entry.path);
        }
        if (!Advance(static_cast<int64_t>(size))) return false;
      }
      for (const SliceRef& ref : present_) {
        const int64_t count = SliceBytes(ref, from, static_cast<int64_t>(size));
        // A present slice that ends before this window, such as a file's short last slice, adds
        // nothing; its missing tail counts as zeros.
        if (count == 0) continue;
        // Zeroing first pads a partial read with zeros, matching the zero-filled last slice the
        // sums were made from.
        std::memset(input.bytes, 0, rounded);
        errno = 0;
        if (ReadUpTo(inputs_[ref.file]->fd, input.bytes, static_cast<size_t>(count),
                     ref.slice * sliceSize + from) != count) {
          return Unreadable(Join(folder_, assessment_.files[ref.file].name));
        }
        for (size_t r = 0; r < m; ++r) {
          // Each present slice is read once per window and added into all m sums.
          MultiplyAddRegion(gf16::Coefficient(ref.log, matrix_.exponents[r]), input.bytes,
                            sums[r]->bytes, rounded);
        }
        if (!Advance(count)) return false;
      }
      // Row j of the inverse combines the m sums into missing slice j's window.
      for (size_t j = 0; j < m; ++j) {
        std::memset(output.bytes, 0, rounded);
        for (size_t r = 0; r < m; ++r) {
          MultiplyAddRegion(matrix_.inverse[j * m + r], sums[r]->bytes, output.bytes, rounded);
        }
        const SliceRef& ref = missing_[j];
        const int64_t count = SliceBytes(ref, from, static_cast<int64_t>(size));
        // A lost slice of a file that is not to be written is solved for the others' sake.
        if (count == 0 || outputs_[ref.file]->fd < 0) continue;
        // Only the bytes inside the file are written, so the zero padding of a last slice never
        // reaches the output.
        const int error = WriteAt(outputs_[ref.file]->fd, output.bytes, static_cast<size_t>(count),
                                  ref.slice * sliceSize + from);
        if (error != 0) {
          return Fail(RebuildError::kNotWritten, error,
                      result_.files[outputFile_[ref.file]].temporary);
        }
      }
    }
    return true;
  }

  // The good slices of damaged files go over as they are.
  bool CopyGoodSlices() {
    std::vector<unsigned char> buffer(kWindow);
    const auto sliceSize = static_cast<int64_t>(set_.sliceSize);
    for (const SliceRef& ref : present_) {
      // Present slices of good or unwritten files are skipped.
      if (outputs_[ref.file]->fd < 0) continue;
      const int64_t count = SliceBytes(ref, 0, sliceSize);
      // Each stretch is written at the offset it was read from, so copied and solved slices fill
      // disjoint parts of the temporary file.
      for (int64_t at = 0; at < count;) {
        const auto now =
            static_cast<size_t>(std::min<int64_t>(count - at, static_cast<int64_t>(buffer.size())));
        const int64_t offset = ref.slice * sliceSize + at;
        errno = 0;
        if (ReadUpTo(inputs_[ref.file]->fd, buffer.data(), now, offset) !=
            static_cast<int64_t>(now)) {
          return Unreadable(Join(folder_, assessment_.files[ref.file].name));
        }
        const int error = WriteAt(outputs_[ref.file]->fd, buffer.data(), now, offset);
        if (error != 0) {
          return Fail(RebuildError::kNotWritten, error,
                      result_.files[outputFile_[ref.file]].temporary);
        }
        at += static_cast<int64_t>(now);
        if (!Advance(static_cast<int64_t>(now))) return false;
      }
    }
    return true;
  }

  // Each rebuilt file must have its length and its MD5; it is then flushed to the medium.
  bool Check() {
    std::vector<unsigned char> buffer(kWindow);
    for (const auto& [f, index] : outputFile_) {
      const Par2FileEntry& entry = set_.files.at(set_.fileIds[f]);
      const int fd = outputs_[f]->fd;
      const std::string& temporary = result_.files[index].temporary;
      // Sets the exact listed length before hashing, whatever the writes left beyond it.
      if (::ftruncate(fd, static_cast<off_t>(entry.length)) != 0) {
        return Fail(RebuildError::kNotWritten, errno, temporary);
      }
      Md5 md5;
      for (uint64_t at = 0; at < entry.length;) {
        const auto now = static_cast<size_t>(std::min<uint64_t>(entry.length - at, buffer.size()));
        errno = 0;
        // Reading back from the temporary file hashes what actually reached it, not what was meant
        // to be written.
        if (ReadUpTo(fd, buffer.data(), now, static_cast<int64_t>(at)) !=
            static_cast<int64_t>(now)) {
          return Unreadable(temporary);
        }
        md5.Update(buffer.data(), now);
        at += now;
        if (!Advance(static_cast<int64_t>(now))) return false;
      }
      // The hash covers the whole file, so any wrong slice or length ends here.
      if (md5.Finish() != entry.md5 || md5.Failed()) return Fail(RebuildError::kCheckFailed);
      // fsync comes only after the check passes; a failed flush counts as not written.
      if (::fsync(fd) != 0) return Fail(RebuildError::kNotWritten, errno, temporary);
    }
    return true;
  }

  // The set, folders, assessment and progress belong to the caller and must outlive the Rebuilder.
  const Par2Set& set_;
  const std::string& folder_;
  const SetAssessment& assessment_;
  const std::string& workFolder_;
  const RecoveryProgress& progress_;
  int64_t total_ = 0;
  int64_t done_ = 0;
  RebuildResult result_;
  std::vector<SliceRef> present_;
  std::vector<SliceRef> missing_;
  DecodeMatrix matrix_;
  // By file index; -1 for files not opened.
  std::vector<std::unique_ptr<Fd>> inputs_;
  // By file index; -1 for files not written.
  std::vector<std::unique_ptr<Fd>> outputs_;
  std::map<size_t, size_t> outputFile_;  // file index -> index in result_.files
  // Keyed by path, so exponents stored in one recovery file share one descriptor.
  std::map<std::string, std::unique_ptr<Fd>> recoveryFds_;
};

}  // namespace

// Passes an empty work folder and progress, as Readiness writes nothing and reports no progress.
RebuildResult CheckRebuild(const Par2Set& set, const std::string& folder,
                           const SetAssessment& assessment) {
  const std::string none;
  const RecoveryProgress quiet;
  try {
    return Rebuilder(set, folder, assessment, none, quiet).Readiness();
  } catch (const std::bad_alloc&) {
    RebuildResult result;
    result.error = RebuildError::kNoMemory;
    return result;
  }
}

RebuildResult RebuildFiles(const Par2Set& set, const std::string& folder,
                           const SetAssessment& assessment, const std::string& workFolder,
                           const RecoveryProgress& progress) {
  // The Rebuilder is made outside the try, so its list of temporaries is still there when
  // bad_alloc must discard them.
  Rebuilder rebuilder(set, folder, assessment, workFolder, progress);
  try {
    return rebuilder.Run();
  } catch (const std::bad_alloc&) {
    // Whatever was written so far goes too.
    rebuilder.DiscardWritten();
    RebuildResult result;
    result.error = RebuildError::kNoMemory;
    return result;
  }
}

int PlaceRebuiltFiles(const std::vector<RebuiltFile>& files) {
  for (const RebuiltFile& file : files) {
    struct stat info {};
    // lstat looks at the name itself, so a link in the way is moved aside rather than followed;
    // any failure other than ENOENT stops placing.
    if (::lstat(file.path.c_str(), &info) == 0) {
      // Kept, never overwritten: the damaged piece may still be worth something to its owner.
      std::string aside = file.path + ".damaged";
      // Tries .damaged, then .damaged.2 through .damaged.1000, and returns EEXIST once all of them
      // are taken.
      for (int i = 2; ::lstat(aside.c_str(), &info) == 0; ++i) {
        if (i > 1000) return EEXIST;
        aside = file.path + ".damaged." + std::to_string(i);
      }
      if (::rename(file.path.c_str(), aside.c_str()) != 0) return errno;
    } else if (errno != ENOENT) {
      return errno;
    }
    // rename does not cross file systems, so this fails when the temporaries were made in another
    // folder on another file system.
    if (::rename(file.temporary.c_str(), file.path.c_str()) != 0) return errno;
  }
  return 0;
}

void DiscardRebuiltFiles(const std::vector<RebuiltFile>& files) {
  // Unlink errors are ignored, so a temporary that is already gone causes no failure.
  for (const RebuiltFile& file : files) ::unlink(file.temporary.c_str());
}
