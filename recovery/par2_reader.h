#pragma once
// Reads PAR 2.0 files defensively, whoever wrote them: a packet counts only when its magic,
// its length (at least a header, a multiple of 4, within the file), its packet MD5 and its set
// ID hold. Unknown packets and repeats are passed over; a file name with '/' or ".." is refused,
// so nothing outside the pieces' folder is ever read or written on a file's word. Recovery data
// is not held in memory: only where it lies.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "recovery/md5.h"
#include "recovery/par2_packets.h"

// The largest slice size read: PAR 2.0 programs write none above it, and each check of a short
// slice hashes zeros up to it.
inline constexpr uint64_t kLargestReadSlice = uint64_t{4} << 30;

struct Par2FileEntry {
  Md5Hash md5{};
  Md5Hash first16k{};
  uint64_t length = 0;
  std::string name;
  bool nameRefused = false;           // the name holds '/', "..", a zero byte, or is empty
  bool described = false;             // a File Description packet was found
  std::vector<SliceChecksum> slices;  // from its Input File Slice Checksum packet, if found
};

struct Par2RecoveryEntry {
  std::string path;        // the file that holds it
  int64_t dataOffset = 0;  // of its slice data in that file
};

struct Par2Set {
  Md5Hash setId{};
  uint64_t sliceSize = 0;
  std::vector<Md5Hash> fileIds;  // the recovery set, in the Main packet's order
  std::map<Md5Hash, Par2FileEntry> files;
  std::map<uint32_t, Par2RecoveryEntry> recovery;  // by exponent

  // Every file of the Main packet is described, with an acceptable name, and has slice
  // checksums, the files hold no more slices than PAR 2.0 allows (a length that claims more is
  // a lie), and the slice size is at most kLargestReadSlice.
  bool Complete() const;
  // The entry of a file of the recovery set by its bare name; nullptr when none.
  const Par2FileEntry* FileNamed(const std::string& name) const;
};

struct Par2Scan {
  std::vector<Par2Set> sets;            // those with a sound Main packet, in the order first met
  int64_t packets = 0;                  // sound packets read
  int64_t damaged = 0;                  // packet headers whose length, MD5 or contents failed
  std::vector<std::string> unreadable;  // files that could not be read, or are no plain files
};

// Reads the packets of the files. A packet of any kind but Recovery Slice above this many bytes
// is taken as damaged: no set needs a larger one.
inline constexpr uint64_t kLargestOtherPacket = uint64_t{4} << 20;
Par2Scan ScanPar2Files(const std::vector<std::string>& paths);

// The plain files in folder whose names end with ".par2" or ".PAR2", sorted.
std::vector<std::string> Par2FilesIn(const std::string& folder);
