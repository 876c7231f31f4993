#pragma once
// How much of a hashed split's or join's output shares its data blocks with its input (btrfs,
// XFS), and what the message panel says of it.
#include <cstdint>
#include <string>

struct BlockSharing {
  int64_t shared = 0;     // bytes that share the input's blocks
  int64_t written = 0;    // bytes the run put into its outputs, shared or copied
  int64_t alignment = 0;  // the file system's block, where something was shared
};

enum class SharingExtent {
  kNone,   // nothing shared
  kWhole,  // all but less than one block, which no file system shares
  kPart,   // the rest took space of its own
};

SharingExtent ExtentOf(const BlockSharing& sharing);

// The sentence after "The file(s) are split/restored": empty when nothing was shared; the
// shared bytes of all when part was.
std::string SharingNote(const BlockSharing& sharing, bool splitting);
