/*
 * Exercises platform::File and the free file functions against a real temporary folder from
 * PlatformTest. It covers the open modes and which of them create, empty or refuse a path,
 * positioned reads and writes, truncation, and moves that pass the descriptor on. Errors carry the
 * errno code with its strerror text. It also covers the size, identity and stamp queries,
 * flushing, no-replace renames, deletion and the working directory. Several tests arm
 * platform::seam hooks: size and deletion overrides, a flush log, and one-shot read and write
 * faults. CopyRange is shown returning nullopt and leaving both files untouched for a pipe output,
 * an armed fault or an input at its end.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/fault_seam.h"
#include "seam_test_base.h"

namespace {

using platform::Error;
using platform::File;

class Files : public PlatformTest {};

// Makes a single Read of up to count bytes and shrinks the buffer to what came back. A short read
// at end of file shows as a shorter string, and a failed read (-1) shows as an empty one.
std::string ReadAll(File& file, int64_t count) {
  std::string bytes(static_cast<size_t>(count), '\0');
  const int64_t got = file.Read(bytes.data(), count);
  bytes.resize(got < 0 ? 0 : static_cast<size_t>(got));
  return bytes;
}

// Trace: writing "0123456789" and then "ab" at offset 2 gives "01ab456789". A relative seek of 3
// from offset 4 puts "X" at 7. Truncating to 4 leaves "01ab", and extending to 6 adds two zero
// bytes.
TEST_F(Files, CreateWriteSeekReadTruncate) {
  const std::string path = WriteFile("f.bin", "old contents that must go");
  int fd = -1;
  {
    Error error;
    File file = File::CreateReplacing(path, &error);
    ASSERT_TRUE(file.IsOpen()) << error.message;
    fd = file.Descriptor();
    EXPECT_EQ(file.Size(), 0);
    EXPECT_EQ(file.Write("0123456789", 10), 10);
    EXPECT_TRUE(file.SeekFromStart(2));
    EXPECT_EQ(file.Write("ab", 2), 2);
    EXPECT_TRUE(file.SeekRelative(3));
    EXPECT_EQ(file.Write("X", 1), 1);
    EXPECT_EQ(file.Size(), 10);
    EXPECT_TRUE(file.Truncate(4));
    EXPECT_EQ(file.Size(), 4);
    EXPECT_TRUE(file.Truncate(6));  // extends with zero bytes
    // Moving hands the descriptor over; the moved-from object no longer owns it.
    File moved = std::move(file);
    // Checking the moved-from object is deliberate: it must report closed.
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(moved.Descriptor(), fd);
  }
  // Only the moved-to object closed the descriptor, at the end of the scope. F_GETFD fails on a
  // descriptor that is no longer open.
  EXPECT_EQ(fcntl(fd, F_GETFD), -1) << "descriptor left open";
  EXPECT_EQ(ReadWholeFile(path), std::string("01ab\0\0", 6));

  File in = File::OpenRead(path);
  ASSERT_TRUE(in.IsOpen());
  EXPECT_TRUE(in.SeekFromStart(2));
  EXPECT_EQ(ReadAll(in, 2), "ab");
  // After reading "ab" the position is 4, so -4 returns to the start and the next read gets all
  // six bytes.
  EXPECT_TRUE(in.SeekRelative(-4));
  EXPECT_EQ(ReadAll(in, 100), std::string("01ab\0\0", 6)) << "read stops short at end of file";
  EXPECT_EQ(ReadAll(in, 100), "");
  Error error;
  // From offset 6, a seek of -100 would land before the start, which fails with EINVAL.
  EXPECT_FALSE(in.SeekRelative(-100, &error));
  EXPECT_EQ(error.code, EINVAL);
}

TEST_F(Files, CreateReplacingMakesANewFileWithDefaultMode) {
  // With umask 022 the new file's mode comes out 0644. The old mask is restored before any
  // assertion, so a failed ASSERT cannot leave it changed.
  const mode_t old = umask(022);
  const std::string path = Path("new.bin");
  EXPECT_TRUE(File::CreateReplacing(path).IsOpen());
  umask(old);
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_F(Files, OpenWriteExistingKeepsContentsAndNeverCreates) {
  const std::string path = WriteFile("f.bin", "abcdef");
  {
    File file = File::OpenWriteExisting(path);
    ASSERT_TRUE(file.IsOpen());
    // Seeking to the current size appends, which proves the open kept the six bytes.
    EXPECT_TRUE(file.SeekFromStart(file.Size()));
    EXPECT_EQ(file.Write("gh", 2), 2);
  }
  EXPECT_EQ(ReadWholeFile(path), "abcdefgh");

  Error error;
  EXPECT_FALSE(File::OpenWriteExisting(Path("missing"), &error).IsOpen());
  EXPECT_EQ(error.code, ENOENT);
  // The failed open made no file, so the path still has no identity.
  EXPECT_FALSE(platform::IdentityOf(Path("missing")));
}

struct OpenFailure {
  const char* name;
  const char* path;  // relative to the temporary folder, unless absolute
  int code;
};

class OpenReadFails : public Files, public testing::WithParamInterface<OpenFailure> {};

// Each case's path must fail to open with the given code and with the strerror text of that code.
// A named pipe and /dev/zero are refused with EINVAL rather than opened.
TEST_P(OpenReadFails, WithTheSystemsReason) {
  mkdir(Path("folder").c_str(), 0755);
  WriteFile("f.bin", "x");
  mkfifo(Path("pipe").c_str(), 0644);
  // A writer that never writes: a read of the pipe would wait for it forever.
  const int writer = open(Path("pipe").c_str(), O_RDWR | O_NONBLOCK);
  Error error;
  const std::string path = GetParam().path;
  // Absolute cases such as /dev/zero are used as given; the others are placed in the temporary
  // folder.
  EXPECT_FALSE(File::OpenRead(path[0] == '/' ? path : Path(path), &error).IsOpen());
  EXPECT_EQ(error.code, GetParam().code);
  EXPECT_EQ(error.message, std::strerror(GetParam().code));
  close(writer);
}

INSTANTIATE_TEST_SUITE_P(, OpenReadFails,
                         testing::Values(OpenFailure{"missing", "missing.bin", ENOENT},
                                         OpenFailure{"folder", "folder", EISDIR},
                                         OpenFailure{"named_pipe", "pipe", EINVAL},
                                         OpenFailure{"device", "/dev/zero", EINVAL},
                                         OpenFailure{"below_a_file", "f.bin/x", ENOTDIR}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Files, CreatingInAMissingFolderFails) {
  Error error;
  EXPECT_FALSE(File::CreateReplacing(Path("no/such/folder.bin"), &error).IsOpen());
  EXPECT_EQ(error.code, ENOENT);
}

TEST_F(Files, WriteToAFullDiskReportsNoSpace) {
  const std::string path = Path("piece.1");
  // The piece name links to /dev/full, so the file opened through the link is the device, and the
  // write fails for lack of space.
  ASSERT_EQ(symlink("/dev/full", path.c_str()), 0);
  File file = File::CreateReplacing(path);
  ASSERT_TRUE(file.IsOpen());
  Error error;
  EXPECT_EQ(file.Write("data", 4, &error), -1);
  EXPECT_EQ(error.code, ENOSPC);
  EXPECT_FALSE(error.message.empty());
}

TEST_F(Files, ClosedFileRefusesEverything) {
  // A default-constructed File holds no descriptor: reads report EBADF, the size is -1 and there
  // is no identity.
  File file;
  char byte = 0;
  Error error;
  EXPECT_EQ(file.Read(&byte, 1, &error), -1);
  EXPECT_EQ(error.code, EBADF);
  EXPECT_EQ(file.Write(&byte, 1), -1);
  EXPECT_EQ(file.Size(), -1);
  EXPECT_FALSE(file.Identity());
}

struct SizeCase {
  const char* name;
  int64_t expected;
};

// Builds one of each kind of entry. FileSize gives a byte count only for a regular file or a link
// to one, and -1 for everything else, including a missing path.
class FileSizeOf : public Files, public testing::WithParamInterface<SizeCase> {
 protected:
  void SetUp() override {
    Files::SetUp();
    WriteFile("plain", "12345");
    WriteFile("empty", "");
    mkdir(Path("folder").c_str(), 0755);
    symlink(Path("plain").c_str(), Path("link_to_plain").c_str());
    symlink(Path("folder").c_str(), Path("link_to_folder").c_str());
    symlink("/dev/null", Path("device").c_str());
    mkfifo(Path("pipe").c_str(), 0644);  // opening it for reading must not wait for a writer
  }
};

TEST_P(FileSizeOf, PlainFilesOnly) {
  EXPECT_EQ(platform::FileSize(Path(GetParam().name)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(, FileSizeOf,
                         testing::Values(SizeCase{"plain", 5}, SizeCase{"empty", 0},
                                         SizeCase{"missing", -1}, SizeCase{"folder", -1},
                                         SizeCase{"link_to_plain", 5},
                                         SizeCase{"link_to_folder", -1}, SizeCase{"device", -1},
                                         SizeCase{"pipe", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Files, FileSizeOverrideAnswersOnlyWhereItHasAValue) {
  WriteFile("plain", "12345");
  const std::string huge = Path("huge");
  // The override answers only for its one path, here 5 << 40 bytes, which is past 32 bits.
  // Returning nullopt lets the real size through, and after Reset the huge path, which does not
  // exist, gives -1.
  platform::seam::OverrideFileSize([huge](const std::string& path) -> std::optional<int64_t> {
    if (path == huge) return int64_t{5} << 40;
    return std::nullopt;
  });
  EXPECT_EQ(platform::FileSize(huge), int64_t{5} << 40);
  EXPECT_EQ(platform::FileSize(Path("plain")), 5);
  platform::seam::Reset();
  EXPECT_EQ(platform::FileSize(huge), -1);
}

TEST_F(Files, IdentityFollowsLinks) {
  const std::string path = WriteFile("f.bin", "x");
  symlink(path.c_str(), Path("soft").c_str());
  link(path.c_str(), Path("hard").c_str());
  WriteFile("other", "x");
  // A soft link, a hard link and an open descriptor all resolve to the same identity. Another file
  // with equal contents does not.
  const auto id = platform::IdentityOf(path);
  ASSERT_TRUE(id);
  EXPECT_EQ(platform::IdentityOf(Path("soft")), id);
  EXPECT_EQ(platform::IdentityOf(Path("hard")), id);
  EXPECT_NE(platform::IdentityOf(Path("other")), id);
  EXPECT_EQ(File::OpenRead(Path("soft")).Identity(), id);
}

TEST_F(Files, AnOutputIsEmptiedOnlyWhenAsked) {
  const std::string path = WriteFile("out.bin", "the user's bytes");
  // OpenOutput opens or creates without emptying, and Empty() then truncates to zero.
  File out = File::OpenOutput(path);
  ASSERT_TRUE(out.IsOpen());
  EXPECT_EQ(ReadWholeFile(path), "the user's bytes") << "opening alone must not empty it";
  EXPECT_TRUE(out.Empty());
  EXPECT_EQ(out.Size(), 0);
  EXPECT_TRUE(File::OpenOutput(Path("new.bin")).IsOpen());
  EXPECT_EQ(platform::FileSize(Path("new.bin")), 0);
  // A device stays a device, as when created replacing.
  File device = File::OpenOutput("/dev/null");
  ASSERT_TRUE(device.IsOpen());
  EXPECT_TRUE(device.Empty());
}

TEST_F(Files, AStampChangesWithTheFileBehindThePath) {
  const std::string path = WriteFile("f.bin", "12345");
  const File file = File::OpenRead(path);
  // The stamp pairs an identity with a size. It must differ after a change of modification time
  // alone, and after a rename over the path its identity differs too.
  const auto stamp = file.Stamp();
  ASSERT_TRUE(stamp);
  EXPECT_EQ(stamp->size, 5);
  EXPECT_EQ(platform::StampOf(path), stamp);
  EXPECT_EQ(platform::StampOf(Path("missing")), std::nullopt);

  // Rewritten in place: same inode, another modification time.
  const struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  EXPECT_EQ(platform::StampOf(path)->id, stamp->id);
  EXPECT_NE(platform::StampOf(path), stamp);
  // Replaced: another file under the name.
  const std::string other = WriteFile("other", "12345");
  ASSERT_EQ(rename(other.c_str(), path.c_str()), 0);
  EXPECT_NE(platform::StampOf(path)->id, stamp->id);
}

TEST_F(Files, FlushingReachesTheMediumOrSaysWhyNot) {
  std::vector<std::string> log;
  // The seam appends one entry per flush or deletion, in call order. The log therefore shows the
  // writeback start, the wait, a data sync named by inode, the folder flush and the deletion.
  platform::seam::RecordFlushesAndDeletions(&log);
  const std::string path = Path("piece");
  File out = File::CreateReplacing(path);
  ASSERT_EQ(out.Write(std::string(100000, 'x').data(), 100000), 100000);
  out.StartWriteback(0, 100000);
  Error error;
  EXPECT_TRUE(out.WaitWriteback(0, 100000, &error)) << error.message;
  EXPECT_TRUE(out.FlushData(&error)) << error.message;
  // Path("") is the temporary folder itself.
  EXPECT_TRUE(platform::FlushFolder(Path(""), &error)) << error.message;
  EXPECT_TRUE(platform::DeleteFile(path));
  // The identity is still readable after the name is deleted, because the descriptor stays open.
  const auto id = out.Identity();
  ASSERT_TRUE(id);
  EXPECT_EQ(log,
            (std::vector<std::string>{"writeback", "wait", "datasync " + std::to_string(id->inode),
                                      "folder " + Path(""), "delete " + path}));
  // What cannot be flushed (a device) counts as flushed; a folder that is not there does not.
  File device = File::OpenOutput("/dev/null");
  EXPECT_TRUE(device.WaitWriteback(0, 10));
  EXPECT_TRUE(device.FlushData());
  EXPECT_FALSE(platform::FlushFolder(Path("missing"), &error));
  EXPECT_EQ(error.code, ENOENT);
}

TEST_F(Files, RenameNeverReplaces) {
  const std::string from = WriteFile("piece.1", "piece bytes");
  const std::string to = WriteFile("big.bin", "the user's own file");
  Error error;
  // The target exists, so the rename fails with EEXIST and neither file changes.
  EXPECT_FALSE(platform::RenameNoReplace(from, to, &error));
  EXPECT_EQ(error.code, EEXIST);
  EXPECT_EQ(ReadWholeFile(to), "the user's own file");
  EXPECT_EQ(ReadWholeFile(from), "piece bytes");

  const std::string fresh = Path("fresh.bin");
  EXPECT_TRUE(platform::RenameNoReplace(from, fresh, &error)) << error.message;
  EXPECT_EQ(ReadWholeFile(fresh), "piece bytes");
  // After the successful rename, the source name no longer holds a file.
  EXPECT_EQ(platform::FileSize(from), -1);

  EXPECT_FALSE(platform::RenameNoReplace(Path("missing"), Path("x"), &error));
  EXPECT_EQ(error.code, ENOENT);
}

TEST_F(Files, DeleteFileAndRefusedDeletion) {
  const std::string kept = WriteFile("kept", "k");
  const std::string gone = WriteFile("gone", "g");
  // Deletion is refused only for the path the predicate picks, with EACCES, and that file stays.
  // Reset later lifts the refusal.
  platform::seam::RefuseDeletion([kept](const std::string& path) { return path == kept; });
  Error error;
  EXPECT_FALSE(platform::DeleteFile(kept, &error));
  EXPECT_EQ(error.code, EACCES);
  EXPECT_EQ(ReadWholeFile(kept), "k");
  EXPECT_TRUE(platform::DeleteFile(gone, &error));
  EXPECT_EQ(platform::FileSize(gone), -1);
  // A second deletion of the same path fails with ENOENT.
  EXPECT_FALSE(platform::DeleteFile(gone, &error));
  EXPECT_EQ(error.code, ENOENT);
  platform::seam::Reset();
  EXPECT_TRUE(platform::DeleteFile(kept));
}

TEST_F(Files, WorkingDirectory) {
  mkdir(Path("sub").c_str(), 0755);
  EXPECT_TRUE(platform::ChangeWorkingDirectory(Path("sub")));
  // The temporary folder may be reached through links, so the expected directory is resolved with
  // realpath first.
  char* real = realpath(Path("sub").c_str(), nullptr);
  ASSERT_NE(real, nullptr);
  EXPECT_EQ(platform::WorkingDirectory(), real);
  free(real);
  EXPECT_TRUE(platform::IsDirectory("."));
  EXPECT_FALSE(platform::IsDirectory(WriteFile("f", "")));
  EXPECT_FALSE(platform::IsDirectory(Path("missing")));
  Error error;
  EXPECT_FALSE(platform::ChangeWorkingDirectory(Path("missing"), &error));
  EXPECT_EQ(error.code, ENOENT);
}

// Each armed fault fails exactly the n-th call after arming, once.
struct FaultCase {
  const char* name;
  bool write;
};

class SeamFault : public Files, public testing::WithParamInterface<FaultCase> {};

TEST_P(SeamFault, FailsTheNthCallOnce) {
  const std::string path = WriteFile("f.bin", "abcdefgh");
  File file = GetParam().write ? File::OpenWriteExisting(path) : File::OpenRead(path);
  ASSERT_TRUE(file.IsOpen());
  char buffer[2] = {'x', 'y'};
  auto call = [&](Error* error) {
    return GetParam().write ? file.Write(buffer, 2, error) : file.Read(buffer, 2, error);
  };
  if (GetParam().write) {
    // Armed at 2, the first call after arming goes through and the second fails with EIO. The
    // fault is then spent, so the third and fourth calls succeed again.
    platform::seam::FailWriteAt(2);
  } else {
    platform::seam::FailReadAt(2);
  }
  Error error;
  EXPECT_EQ(call(&error), 2);
  EXPECT_EQ(call(&error), -1);
  EXPECT_EQ(error.code, EIO);
  EXPECT_EQ(call(&error), 2);
  EXPECT_EQ(call(&error), 2);
}

INSTANTIATE_TEST_SUITE_P(, SeamFault,
                         testing::Values(FaultCase{"read", false}, FaultCase{"write", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Files, ResetDisarmsFaults) {
  const std::string path = WriteFile("f.bin", "abcdefgh");
  File file = File::OpenRead(path);
  platform::seam::FailReadAt(1);
  platform::seam::FailWriteAt(1);
  // Reset disarms both faults before any call reaches them, so neither the read nor the write
  // fails.
  platform::seam::Reset();
  char buffer[2];
  EXPECT_EQ(file.Read(buffer, 2), 2);
  File out = File::CreateReplacing(Path("out"));
  EXPECT_EQ(out.Write(buffer, 2), 2);
}

class CopyRange : public Files {};

TEST_F(CopyRange, CopiesFromTheCurrentPositions) {
  // Three MiB plus 17 bytes, copied in one call from both files' current positions.
  const int64_t size = 3 * 1024 * 1024 + 17;
  const std::string source = WriteRandomFile("big.bin", size);
  File in = File::OpenRead(source);
  File out = File::CreateReplacing(Path("copy.bin"));
  ASSERT_EQ(platform::CopyRange(in, out, size), size);
  out.Close();
  EXPECT_TRUE(FilesEqual(source, Path("copy.bin")));

  // From an offset, into the middle of a piece, and short at the end of the input.
  File part = File::CreateReplacing(Path("part.bin"));
  ASSERT_EQ(part.Write("head", 4), 4);
  ASSERT_TRUE(in.SeekFromStart(size - 10));
  // Only 10 bytes remain from size - 10, so asking for 100 returns 10. They are written after
  // "head", for a total of 14.
  EXPECT_EQ(platform::CopyRange(in, part, 100), 10);
  EXPECT_EQ(part.Size(), 14);
  const std::string whole = ReadWholeFile(source);
  EXPECT_EQ(ReadWholeFile(Path("part.bin")), "head" + whole.substr(size - 10));
}

TEST_F(CopyRange, LeavesAPipeToReadAndWrite) {
  // Reading refuses a pipe, but a piece may still be written to one.
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_NONBLOCK), 0);
  File in = File::OpenRead(WriteFile("in", "abc"));
  // The write end is opened through /proc/self/fd, so out holds its own descriptor and the
  // original end can be closed at once.
  File out = File::CreateReplacing("/proc/self/fd/" + std::to_string(ends[1]));
  close(ends[1]);
  ASSERT_TRUE(out.IsOpen());
  // For a pipe output CopyRange returns nullopt and moves nothing, leaving the caller to copy with
  // Read and Write.
  EXPECT_EQ(platform::CopyRange(in, out, 3), std::nullopt);
  char byte;
  // The pipe is non-blocking, so reading an empty one fails at once with EAGAIN instead of
  // waiting.
  EXPECT_EQ(read(ends[0], &byte, 1), -1) << "nothing may be put into the pipe";
  EXPECT_EQ(errno, EAGAIN);
  EXPECT_EQ(ReadAll(in, 3), "abc") << "nothing may be taken from the input";
  close(ends[0]);
}

TEST_F(CopyRange, StepsAsideForAnArmedFault) {
  const std::string source = WriteFile("in", "0123456789");
  for (const bool write : {false, true}) {
    SCOPED_TRACE(write ? "write fault" : "read fault");
    File in = File::OpenRead(source);
    File out = File::CreateReplacing(Path("out"));
    if (write) {
      platform::seam::FailWriteAt(1);
    } else {
      platform::seam::FailReadAt(1);
    }
    // With a fault armed at 1, CopyRange returns nullopt without writing and without using up the
    // fault. The very next plain Read or Write is the one that fails with EIO.
    EXPECT_EQ(platform::CopyRange(in, out, 10), std::nullopt);
    EXPECT_EQ(out.Size(), 0);
    char buffer[10];
    Error error;
    const int64_t moved = write ? out.Write("x", 1, &error) : in.Read(buffer, 10, &error);
    EXPECT_EQ(moved, -1);
    EXPECT_EQ(error.code, EIO);
  }
}

TEST_F(CopyRange, NothingToCopyAtTheEnd) {
  File in = File::OpenRead(WriteFile("empty", ""));
  File out = File::CreateReplacing(Path("out"));
  // The caller's own read then sees the end of the file.
  EXPECT_EQ(platform::CopyRange(in, out, 5), std::nullopt);
  // A request for 0 bytes copies nothing and returns 0, unlike the request for 5 at the end.
  EXPECT_EQ(platform::CopyRange(in, out, 0), 0);
}

}  // namespace
