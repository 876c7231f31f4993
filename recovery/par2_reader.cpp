/*
 * Finds PAR 2.0 packets anywhere in the given files by searching for the magic, then checks each
 * one's length and packet MD5. Sound packets go to one Collector shared across all files. Recovery
 * Slice packets are hashed in chunks, and only their exponent, data size and location are kept.
 * Other packets are read whole and parsed. Finish joins each set's pieces into a Par2Set once
 * every file is read, so a set's packets may come in any order.
 */
#include "recovery/par2_reader.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "recovery/file_io.h"
#include "recovery/galois16.h"

namespace {

constexpr size_t kScanChunk = size_t{1} << 20;

Md5Hash HashAt(const unsigned char* bytes) {
  Md5Hash hash;
  std::memcpy(hash.data(), bytes, hash.size());
  return hash;
}

// A refused name stays in the set, but Complete then fails and FileNamed passes it over.
bool NameRefused(const std::string& name) {
  if (name.empty() || name == "." || name.find('/') != std::string::npos ||
      name.find("..") != std::string::npos || name.find('\0') != std::string::npos) {
    return true;
  }
  // A set that claims to protect recovery files would have a rebuild move them aside.
  const std::string suffix = name.size() < 5 ? std::string() : name.substr(name.size() - 5);
  // Names shorter than 5 bytes give an empty suffix and pass. "x.PAR2" is refused, "x.Par2" is
  // not.
  return suffix == ".par2" || suffix == ".PAR2";
}

// The sets found so far, and the packets that came before their Main packet.
class Collector {
 public:
  explicit Collector(Par2Scan& scan) : scan_(scan) {}

  // A sound packet (its MD5 checked); false when its contents make no sense.
  bool Take(const Md5Hash& setId, PacketKind kind, const std::string& body) {
    switch (kind) {
      case PacketKind::kMain:
        return TakeMain(setId, body);
      case PacketKind::kFileDesc:
        return TakeDescription(setId, body);
      case PacketKind::kIfsc:
        return TakeChecksums(setId, body);
      default:
        return true;  // Creator and unknown kinds carry nothing a rebuild needs
    }
  }

  void TakeRecovery(const Md5Hash& setId, uint32_t exponent, uint64_t dataSize,
                    const std::string& path, int64_t dataOffset) {
    // The slice size that the data must match may not be known yet. So the data size is kept here
    // and compared in Finish.
    Pending& pending = pending_[setId];
    // The first packet of an exponent wins; later copies, even from other files, are ignored.
    if (pending.recovery.count(exponent) == 0) {
      pending.recoverySizes[exponent] = dataSize;
      pending.recovery[exponent] = {path, dataOffset};
    }
  }

  void Finish() {
    // order_ holds each set ID once, in the order its first Main, description or checksum packet
    // was taken. Recovery packets alone never add one.
    for (const Md5Hash& id : order_) {
      auto main = mains_.find(id);
      if (main == mains_.end()) continue;
      Par2Set set = std::move(main->second);
      Pending& pending = pending_[id];
      for (const Md5Hash& fileId : set.fileIds) {
        auto file = pending.files.find(fileId);
        if (file != pending.files.end()) set.files[fileId] = std::move(file->second);
      }
      for (auto& [exponent, entry] : pending.recovery) {
        // Only recovery slices whose data is exactly sliceSize bytes are kept.
        if (pending.recoverySizes[exponent] == set.sliceSize) set.recovery[exponent] = entry;
      }
      scan_.sets.push_back(std::move(set));
    }
  }

 private:
  struct Pending {
    std::map<Md5Hash, Par2FileEntry> files;
    std::map<uint32_t, Par2RecoveryEntry> recovery;
    std::map<uint32_t, uint64_t> recoverySizes;
  };

  void Seen(const Md5Hash& setId) {
    if (std::find(order_.begin(), order_.end(), setId) == order_.end()) order_.push_back(setId);
  }

  bool TakeMain(const Md5Hash& setId, const std::string& body) {
    // The body is the slice size (8 bytes), the file count (4), then 16 bytes per File ID. It
    // needs at least 12 bytes and room for count IDs.
    if (body.size() < 12 || (body.size() - 12) % 16 != 0) return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(body.data());
    const uint64_t sliceSize = LoadU64(bytes);
    const uint32_t count = LoadU32(bytes + 8);
    // A zero slice size is refused, so Complete never divides by zero. Any IDs beyond the first
    // count are not read.
    if (sliceSize == 0 || sliceSize % 4 != 0 || count > (body.size() - 12) / 16) return false;
    // The set ID is the MD5 of the Main packet's body: a Main packet of another set, or one
    // whose set ID was forged, does not count.
    if (Md5Of(body) != setId) return false;
    Seen(setId);
    if (mains_.count(setId) != 0) return true;
    Par2Set set;
    set.setId = setId;
    set.sliceSize = sliceSize;
    for (uint32_t i = 0; i < count; ++i) set.fileIds.push_back(HashAt(bytes + 12 + size_t{16} * i));
    // A file listed twice would be rebuilt twice over itself.
    std::vector<Md5Hash> sorted = set.fileIds;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return false;
    mains_[setId] = std::move(set);
    return true;
  }

  bool TakeDescription(const Md5Hash& setId, const std::string& body) {
    // The body is the File ID, the file MD5 and the first-16k MD5 (16 bytes each), the length (8),
    // then the zero-padded name from byte 56.
    if (body.size() < 56) return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(body.data());
    Par2FileEntry& entry = pending_[setId].files[HashAt(bytes)];
    Seen(setId);
    if (entry.described) return true;
    entry.described = true;
    entry.md5 = HashAt(bytes + 16);
    entry.first16k = HashAt(bytes + 32);
    entry.length = LoadU64(bytes + 48);
    std::string name = body.substr(56);
    while (!name.empty() && name.back() == '\0') name.pop_back();
    entry.nameRefused = NameRefused(name);
    entry.name = std::move(name);
    return true;
  }

  bool TakeChecksums(const Md5Hash& setId, const std::string& body) {
    // The body is the File ID, then 20 bytes per slice (MD5, then CRC32). A 56-byte body holds 2
    // slices.
    if (body.size() < 16 || (body.size() - 16) % 20 != 0) return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(body.data());
    Par2FileEntry& entry = pending_[setId].files[HashAt(bytes)];
    Seen(setId);
    if (!entry.slices.empty()) return true;
    for (size_t at = 16; at < body.size(); at += 20) {
      entry.slices.push_back({HashAt(bytes + at), LoadU32(bytes + at + 16)});
    }
    return true;
  }

  Par2Scan& scan_;
  std::vector<Md5Hash> order_;
  std::map<Md5Hash, Par2Set> mains_;
  std::map<Md5Hash, Pending> pending_;
};

// The packet MD5 of the bytes [from, to) of the file, read in slices.
bool HashRange(int fd, int64_t from, int64_t to, Md5Hash& hash) {
  std::vector<unsigned char> buffer(std::min<int64_t>(to - from, kScanChunk));
  Md5 md5;
  for (int64_t at = from; at < to;) {
    const auto now = static_cast<size_t>(std::min<int64_t>(to - at, kScanChunk));
    if (!ReadAt(fd, buffer.data(), now, at)) return false;
    md5.Update(buffer.data(), now);
    at += static_cast<int64_t>(now);
  }
  hash = md5.Finish();
  return !md5.Failed();
}

void ScanFile(const std::string& path, Par2Scan& scan, Collector& collector) {
  const int fd = OpenPlainFile(path.c_str());
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0) {
    if (fd >= 0) ::close(fd);
    scan.unreadable.push_back(path);
    return;
  }
  const int64_t fileSize = info.st_size;
  std::vector<unsigned char> chunk(kScanChunk + kPacketMagic.size());
  int64_t at = 0;
  bool readFailed = false;
  while (at + static_cast<int64_t>(kPacketMagic.size()) <= fileSize && !readFailed) {
    // Finds the next magic at or after at.
    const auto window =
        static_cast<size_t>(std::min<int64_t>(fileSize - at, static_cast<int64_t>(chunk.size())));
    if (!ReadAt(fd, chunk.data(), window, at)) {
      readFailed = true;
      break;
    }
    const void* found = memmem(chunk.data(), window, kPacketMagic.data(), kPacketMagic.size());
    if (found == nullptr) {
      // When there is no magic, the scan moves on by window minus 7, so the last 7 bytes are
      // searched again in case a magic starts there. A window of 1048584 bytes advances 1048577.
      at += static_cast<int64_t>(window) - static_cast<int64_t>(kPacketMagic.size()) + 1;
      continue;
    }
    const int64_t start = at + (static_cast<const unsigned char*>(found) - chunk.data());
    // A failure below resumes the search 8 bytes past this magic, so a packet nested inside a
    // damaged one can still be found.
    at = start + static_cast<int64_t>(kPacketMagic.size());  // past a packet that fails
    unsigned char header[kPacketHeaderSize];
    if (start + static_cast<int64_t>(kPacketHeaderSize) > fileSize) {
      ++scan.damaged;  // a header cut off by the end of the file
      break;
    }
    if (!ReadAt(fd, header, kPacketHeaderSize, start)) {
      readFailed = true;
      break;
    }
    const uint64_t length = LoadU64(header + 8);
    // The length covers header and body and must fit between start and the end of the file, so end
    // never passes fileSize.
    if (length < kPacketHeaderSize || length % 4 != 0 ||
        length > static_cast<uint64_t>(fileSize - start)) {
      ++scan.damaged;
      continue;
    }
    const Md5Hash packetHash = HashAt(header + 16);
    const Md5Hash setId = HashAt(header + 32);
    const PacketKind kind =
        PacketKindOf(std::string_view(reinterpret_cast<const char*>(header + 48), 16));
    const int64_t end = start + static_cast<int64_t>(length);
    if (kind == PacketKind::kRecoverySlice) {
      // A Recovery Slice packet needs at least 64 header bytes, a 4-byte exponent and 4 bytes of
      // data. Its hash covers everything from byte 32, the set ID onward, so it is streamed rather
      // than read whole.
      Md5Hash hash;
      if (length < kPacketHeaderSize + 4 + 4 || !HashRange(fd, start + 32, end, hash) ||
          hash != packetHash) {
        ++scan.damaged;
        continue;
      }
      unsigned char exponent[4];
      if (!ReadAt(fd, exponent, 4, start + static_cast<int64_t>(kPacketHeaderSize))) {
        readFailed = true;
        break;
      }
      // For example, a 1092-byte packet holds 1024 bytes of slice data, which start 68 bytes in.
      collector.TakeRecovery(setId, LoadU32(exponent), length - kPacketHeaderSize - 4, path,
                             start + static_cast<int64_t>(kPacketHeaderSize) + 4);
    } else {
      if (length > kLargestOtherPacket) {
        ++scan.damaged;
        continue;
      }
      std::string packet(static_cast<size_t>(length), '\0');
      if (!ReadAt(fd, packet.data(), packet.size(), start)) {
        readFailed = true;
        break;
      }
      if (Md5Of(std::string_view(packet).substr(32)) != packetHash ||
          !collector.Take(setId, kind, packet.substr(kPacketHeaderSize))) {
        ++scan.damaged;
        continue;
      }
    }
    ++scan.packets;
    // A sound packet is skipped whole, so magic bytes inside its data are not searched.
    at = end;
  }
  if (readFailed) scan.unreadable.push_back(path);
  ::close(fd);
}

}  // namespace

bool Par2Set::Complete() const {
  if (sliceSize > kLargestReadSlice) return false;
  uint64_t total = 0;
  for (const Md5Hash& id : fileIds) {
    const auto file = files.find(id);
    if (file == files.end() || !file->second.described || file->second.nameRefused) return false;
    const uint64_t length = file->second.length;
    // Slice counts round up: a 10000-byte file with 4096-byte slices needs 3 checksums, and a
    // 0-byte file needs none.
    const uint64_t slices = length / sliceSize + (length % sliceSize != 0 ? 1 : 0);
    if (file->second.slices.size() != slices) return false;
    total += slices;
    if (total > gf16::kMaxInputSlices) return false;
  }
  return !fileIds.empty();
}

const Par2FileEntry* Par2Set::FileNamed(const std::string& name) const {
  for (const Md5Hash& id : fileIds) {
    const auto file = files.find(id);
    if (file != files.end() && file->second.described && !file->second.nameRefused &&
        file->second.name == name) {
      return &file->second;
    }
  }
  return nullptr;
}

Par2Scan ScanPar2Files(const std::vector<std::string>& paths) {
  Par2Scan scan;
  try {
    Collector collector(scan);
    // The first file to carry a packet decides which copy is kept.
    for (const std::string& path : paths) ScanFile(path, scan, collector);
    collector.Finish();
  } catch (const std::bad_alloc&) {
    // When memory runs out, nothing found is kept and every file is reported unreadable.
    scan.sets.clear();
    scan.unreadable = paths;
  }
  return scan;
}

std::vector<std::string> Par2FilesIn(const std::string& folder) {
  std::vector<std::string> paths;
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return paths;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name.size() <= 5) continue;
    const std::string suffix = name.substr(name.size() - 5);
    if (suffix != ".par2" && suffix != ".PAR2") continue;
    const std::string path = (folder.ends_with('/') ? folder : folder + "/") + name;
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) paths.push_back(path);
  }
  ::closedir(listing);
  // Sorting fixes the scan order, which decides which copy of a repeated packet is kept.
  std::sort(paths.begin(), paths.end());
  return paths;
}
