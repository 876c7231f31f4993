#pragma once
// What the recovery suites share: a big file cut into pieces, Slivver's recovery set made from
// it by streaming, and Debian's par2 as the reference that writes, verifies and repairs sets.
#include <cstdint>
#include <string>
#include <vector>

#include "recovery/recovery_encoder.h"
#include "support/temp_dir.h"

// One packet of a PAR2 file, as the reference wrote it (read without any defence).
struct ListedPacket {
  std::string setId;  // 16 bytes
  std::string type;   // 16 bytes
  std::string body;
};

// The packets of a file, in their order.
std::vector<ListedPacket> ListPackets(const std::string& path);

// What a shell command prints on its standard output.
std::string ShellOutput(const std::string& command);

// Inverts the byte at offset of a file.
void FlipByte(const std::string& path, int64_t offset);

// Runs par2 with these arguments in folder, quietly; its exit code.
int RunPar2(const std::string& folder, const std::string& arguments);

class RecoverySetTest : public TempDirTest {
 protected:
  // Writes a big file "big" of random bytes, cut into pieces base + ending + n in folder (made
  // when missing); returns the pieces' bare names.
  std::vector<std::string> MakePieces(const std::string& folder, const std::string& base,
                                      const std::vector<int64_t>& sizes, uint32_t seed = 1);
  // Streams the big file through the encoder in blocks of blockSize bytes, piece by piece, and
  // writes the recovery files beside the pieces; the paths written, or the error. gfWorkers and
  // memory as RecoveryEncoder::Start takes them; inMemory gets the slices it held in memory.
  RecoveryError MakeRecoverySet(const std::string& folder, const std::string& base,
                                const std::vector<int64_t>& sizes, int64_t recoveryPieces,
                                int64_t largestSlice, size_t blockSize,
                                std::vector<std::string>& written, unsigned gfWorkers = 0,
                                const RecoveryMemory& memory = {}, int64_t* inMemory = nullptr);

  static constexpr const char* kEnding = ".Slivved_";
  std::string bigFile_;
};
