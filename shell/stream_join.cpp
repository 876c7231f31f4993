#include "shell/stream_join.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/join_check.h"
#include "engine/other_tools_list.h"
#include "integrity/manifest.h"
#include "naming/manifest_name.h"
#include "naming/series_form.h"
#include "platform/files.h"
#include "shell/interrupt.h"
#include "shell/shell_output.h"
#include "texts/filled_text.h"
#include "texts/help.h"

namespace {

constexpr int64_t kBlock = int64_t{1} << 20;
// What the kernel copies between two looks at Ctrl+C and the progress line.
constexpr int64_t kCopyChunk = int64_t{16} << 20;

struct ListOutcome {
  std::optional<JoinList> list;
  bool usable = true;
};

// The list that applies to the series, if any; a list that is there but can not be read
// refuses the join, as the window's join refuses it.
ListOutcome ListOfSeries(const NamedSeries& series, const std::string& ending,
                         const std::string& target, int32_t count) {
  ListOutcome outcome;
  if (series.form.kind == SeriesKind::kSlivver) {
    const std::string path = ManifestPath(series.base, ending);
    // A dangling link counts as a list all the same: one that can not be read.
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) return outcome;
    const ManifestReading reading = ReadManifestFile(path, ending);
    if (reading.error != ManifestError::kNone) {
      PrintError(Text(kTextManifestUnusable) + "\n" + UnusableManifestText(path, reading));
      outcome.usable = false;
      return outcome;
    }
    outcome.list = JoinListOf(reading.manifest);
    return outcome;
  }
  OtherToolsList found = FindOtherToolsList(series.form, series.base, target, count);
  if (!found.unusable.empty()) {
    PrintError(Text(kTextManifestUnusable) + "\n" + found.unusable);
    outcome.usable = false;
  }
  outcome.list = std::move(found.list);
  return outcome;
}

bool WriteAll(const unsigned char* data, int64_t count) {
  while (count > 0) {
    const ssize_t put = ::write(STDOUT_FILENO, data, static_cast<size_t>(count));
    if (put < 0 && errno == EINTR && InterruptSignal() == 0) continue;
    if (put <= 0) return false;
    data += put;
    count -= put;
  }
  return true;
}

}  // namespace

int JoinToStandardOutput(const NamedSeries& series, const SeriesOnDisk& onDisk,
                         const std::string& ending, const std::string& target,
                         ProgressDisplay& progress) {
  const ListOutcome listed = ListOfSeries(series, ending, target, onDisk.PieceCount);
  if (!listed.usable) return kExitFailed;
  const auto finding = [&progress](int64_t number, CheckKind kind, const std::string& path) {
    progress.Clear();
    PrintError((number > 0 ? FilledText(kTextSmallerFileNumber, std::to_string(number)) : "") +
               FindingText({kind, path}));
    return kExitFailed;
  };
  // Before any byte goes out: every listed piece is there with its listed size.
  int64_t count = onDisk.PieceCount;
  if (listed.list) {
    if (listed.list->countsSeries && listed.list->Count() > count) {
      return finding(count + 1, CheckKind::kMissing,
                     PieceNameIn(series.form, series.base, ending, count + 1));
    }
    // Slivver's list says how many pieces there are: one beyond it is left of an earlier
    // split, and no part of this file.
    if (listed.list->countsSeries) count = listed.list->Count();
    if (!listed.list->otherPiece.empty()) {
      return finding(0, CheckKind::kMissing, listed.list->otherPiece);
    }
    for (const auto& [number, file] : listed.list->pieces) {
      if (number > count || file.size < 0) continue;
      if (onDisk.PieceSizes[static_cast<size_t>(number)] != file.size) {
        return finding(number, CheckKind::kWrongSize,
                       PieceNameIn(series.form, series.base, ending, number));
      }
    }
  }

  // Standard output led into one of the pieces would overwrite what is still to be read.
  struct stat output {};
  if (::fstat(STDOUT_FILENO, &output) == 0 && S_ISREG(output.st_mode)) {
    const platform::FileId id{output.st_dev, output.st_ino};
    for (int64_t j = 1; j <= count; ++j) {
      const std::string path = PieceNameIn(series.form, series.base, ending, j);
      if (platform::IdentityOf(path) == id) {
        PrintError(FilledText(kTextSameOutputName, "-", path));
        return kExitFailed;
      }
    }
  }

  StreamHashes hashes;
  if (listed.list) hashes.Start(listed.list->kind);
  std::vector<unsigned char> buffer(static_cast<size_t>(kBlock));
  int64_t total = 0;
  for (int64_t j = 1; j <= count; ++j) total += onDisk.PieceSizes[static_cast<size_t>(j)];
  progress.Start(total, count);
  int64_t done = 0;
  bool kernelCopies = true;
  for (int64_t j = 1; j <= count; ++j) {
    const std::string path = PieceNameIn(series.form, series.base, ending, j);
    platform::Error error;
    platform::File piece = platform::File::OpenRead(path, &error);
    if (!piece.IsOpen()) {
      progress.Clear();
      PrintFileError(path, error.message);
      return kExitFailed;
    }
    int64_t left = onDisk.PieceSizes[static_cast<size_t>(j)];
    while (left > 0) {
      if (InterruptSignal() != 0) {
        progress.Clear();
        PrintError(Text(kTextNotFinished));
        return InterruptExitCode();
      }
      // With nothing to check, a file as standard output takes the bytes as cat gives them:
      // copied by the kernel, never through this program's memory.
      if (!listed.list && kernelCopies) {
        if (const auto copied =
                platform::CopyRange(piece, STDOUT_FILENO, std::min(left, kCopyChunk));
            copied && *copied > 0) {
          left -= *copied;
          done += *copied;
          progress.Update(done, j);
          continue;
        }
        kernelCopies = false;
      }
      const int64_t got = piece.Read(buffer.data(), std::min(left, kBlock), &error);
      if (got <= 0) {
        progress.Clear();
        PrintFileError(path, got < 0 ? error.message : std::strerror(EIO));
        return kExitFailed;
      }
      if (listed.list) hashes.Submit(buffer.data(), static_cast<size_t>(got));
      const bool written = WriteAll(buffer.data(), got);
      const int writeError = errno;
      if (listed.list) hashes.Wait();
      if (!written) {
        progress.Clear();
        if (InterruptSignal() != 0) {
          PrintError(Text(kTextNotFinished));
          return InterruptExitCode();
        }
        // The reader went away early (EPIPE), or the output failed.
        PrintFileError("-", std::strerror(writeError));
        return kExitFailed;
      }
      left -= got;
      done += got;
      progress.Update(done, j);
    }
    if (listed.list) {
      const std::string digest = hashes.FinishPiece();
      const auto found = listed.list->pieces.find(j);
      if (found != listed.list->pieces.end() && !found->second.digest.empty() &&
          digest != found->second.digest) {
        return finding(j, CheckKind::kWrongContent, path);
      }
    }
  }
  bool verified = false;
  if (listed.list) {
    const std::string whole = hashes.FinishWhole();
    if (listed.list->whole && !listed.list->whole->digest.empty()) {
      if (whole != listed.list->whole->digest) {
        return finding(0, CheckKind::kWrongContent, target);
      }
    }
    verified = true;
  }
  progress.Finish(Text(verified ? kTextRestoredVerified : kTextFilesRestored) + " -" +
                  RunFigures(done, progress.Elapsed()));
  return kExitDone;
}
