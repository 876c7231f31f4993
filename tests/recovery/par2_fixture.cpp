/*
 * Helpers for the recovery suites: they walk PAR2 files packet by packet, run shell commands and
 * par2, damage files, and build a recovery set by streaming. In a test, MakePieces must run before
 * MakeRecoverySet, because it sets bigFile_, which MakeRecoverySet reads twice: once through
 * ReadFirstBlocks and once for the blocks it submits. Both build piece names the same way, base +
 * kEnding + a 1-based index, so the planned pieces match the files on disk.
 */
#include "recovery/par2_fixture.h"

#include <cstdio>
#include <fstream>

#include "integrity/gnu_tools.h"
#include "recovery/first_blocks.h"
#include "recovery/par2_packets.h"
#include "recovery/recovery_files.h"

std::vector<ListedPacket> ListPackets(const std::string& path) {
  const std::string bytes = ReadWholeFile(path);
  std::vector<ListedPacket> packets;
  size_t at = 0;
  // Packets are read back to back. The loop stops when fewer bytes than a header remain, and the
  // check after the loop flags any such leftover tail.
  while (at + kPacketHeaderSize <= bytes.size()) {
    const auto* header = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    // The length at header offset 8 counts the header too, so each step moves past the whole
    // packet.
    const uint64_t length = LoadU64(header + 8);
    // A length below the header size would stall the walk or underflow the body length, and a
    // length past the end would read beyond the file; either one ends the walk with a failure and
    // keeps the packets found so far.
    if (bytes.compare(at, 8, kPacketMagic) != 0 || length < kPacketHeaderSize ||
        length > bytes.size() - at) {
      ADD_FAILURE() << "no packet at " << at << " of " << path;
      break;
    }
    // The set id comes from header bytes 32 to 47 and the type from bytes 48 to 63; the body is
    // everything after the header.
    packets.push_back({bytes.substr(at + 32, 16), bytes.substr(at + 48, 16),
                       bytes.substr(at + kPacketHeaderSize, length - kPacketHeaderSize)});
    at += length;
  }
  EXPECT_EQ(at, bytes.size()) << path;
  return packets;
}

std::string ShellOutput(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  // A command that cannot be started gives an empty string, the same as a command that prints
  // nothing.
  if (pipe == nullptr) return {};
  std::string text;
  char buffer[4096];
  size_t got = 0;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
  pclose(pipe);
  return text;
}

void FlipByte(const std::string& path, int64_t offset) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekg(offset);
  const char c = static_cast<char>(file.get());
  // A file stream needs a repositioning between input and output on it, and the put must land on
  // the same offset the byte was read from.
  file.seekp(offset);
  // Writing the bitwise complement changes every bit, so the byte always differs from what it was.
  file.put(static_cast<char>(~c));
}

int RunPar2(const std::string& folder, const std::string& arguments) {
  // The arguments reach the shell unquoted, so callers quote file names themselves. Both output
  // streams are dropped and only the status comes back.
  const int status =
      RunShell("cd " + ShellQuoted(folder) + " && par2 " + arguments + " -q -q >/dev/null 2>&1");
  return status;
}

std::vector<std::string> RecoverySetTest::MakePieces(const std::string& folder,
                                                     const std::string& base,
                                                     const std::vector<int64_t>& sizes,
                                                     uint32_t seed) {
  int64_t total = 0;
  // The random file holds all the pieces end to end, so its size is the sum of the piece sizes.
  for (const int64_t size : sizes) total += size;
  RunShell("mkdir -p " + ShellQuoted(folder));
  bigFile_ = WriteRandomFile("big", total, seed);
  const std::string bytes = ReadWholeFile(bigFile_);
  std::vector<std::string> names;
  int64_t offset = 0;
  for (size_t i = 0; i < sizes.size(); ++i) {
    // Pieces are numbered from 1: for base big.iso and three sizes the names end in _1, _2 and _3,
    // and piece i starts at the sum of the earlier sizes.
    names.push_back(base + kEnding + std::to_string(i + 1));
    std::ofstream(folder + "/" + names.back(), std::ios::binary)
        << bytes.substr(static_cast<size_t>(offset), static_cast<size_t>(sizes[i]));
    offset += sizes[i];
  }
  return names;
}

RecoveryError RecoverySetTest::MakeRecoverySet(const std::string& folder, const std::string& base,
                                               const std::vector<int64_t>& sizes,
                                               int64_t recoveryPieces, int64_t largestSlice,
                                               size_t blockSize, std::vector<std::string>& written,
                                               unsigned gfWorkers, const RecoveryMemory& memory,
                                               int64_t* inMemory) {
  const LayoutPlan plan = PlanRecovery(sizes, recoveryPieces, largestSlice);
  // The plan is checked but the run continues, so a planning error shows up as a failed
  // expectation rather than an early return.
  EXPECT_EQ(plan.error, LayoutError::kNone);
  std::vector<PlannedPiece> planned;
  int64_t offset = 0;
  for (size_t i = 0; i < sizes.size(); ++i) {
    // Offsets are running sums of the sizes, matching how MakePieces cut the file.
    planned.push_back({base + kEnding + std::to_string(i + 1), offset, sizes[i]});
    offset += sizes[i];
  }
  std::vector<RecoveryPiece> pieces;
  RecoveryError error = ReadFirstBlocks(bigFile_, planned, pieces);
  if (error != RecoveryError::kNone) return error;
  const std::unique_ptr<RecoveryEncoder> encoder =
      RecoveryEncoder::Start(std::move(pieces), plan.layout, error, gfWorkers, memory);
  if (!encoder) return error;
  if (inMemory != nullptr) *inMemory = encoder->SlicesInMemory();
  // Two buffers in turn, as a transfer hands blocks over while it reads the next.
  const std::string bytes = ReadWholeFile(bigFile_);
  std::string buffers[2];
  int turn = 0;
  offset = 0;
  for (size_t i = 0; i < sizes.size(); ++i) {
    encoder->BeginPiece(i);
    for (int64_t done = 0; done < sizes[i];) {
      // Each piece is submitted in blocks of blockSize, with a shorter last block: 40000 bytes at
      // 4093 give nine blocks of 4093 and one of 3163. A zero-size piece gets BeginPiece and
      // EndPiece with no Submit.
      const auto now = static_cast<size_t>(std::min<int64_t>(blockSize, sizes[i] - done));
      buffers[turn] = bytes.substr(static_cast<size_t>(offset + done), now);
      encoder->Submit(reinterpret_cast<const unsigned char*>(buffers[turn].data()), now);
      // Switching buffers leaves the block just submitted untouched while the next one is filled.
      turn ^= 1;
      done += static_cast<int64_t>(now);
    }
    offset += sizes[i];
    error = encoder->EndPiece();
    if (error != RecoveryError::kNone) return error;
  }
  error = encoder->Finish();
  if (error != RecoveryError::kNone) return error;
  // Only after every piece has gone through BeginPiece, Submit and EndPiece, and after Finish, are
  // the files written; a nonzero status becomes kNotWritten.
  const int status = WriteRecoveryFiles(*encoder, folder + "/" + base, kEnding, bigFile_, written);
  return status == 0 ? RecoveryError::kNone : RecoveryError::kNotWritten;
}
