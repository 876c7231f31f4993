/*
 * Serialises the PAR 2.0 packets a writer needs, plus small helpers a reader shares: little-endian
 * integers, type bytes, File IDs and their order. The body builders lay out fields in packet
 * order. Packet hashes the set ID, the type bytes and the body, then puts the header from
 * PacketHeader in front.
 */
#include "recovery/par2_packets.h"

#include <array>

namespace {

// Kept in PacketKind's order, since the enum value indexes this array.
constexpr std::array<std::string_view, 5> kTypes = {
    std::string_view{"PAR 2.0\0Main\0\0\0\0", 16}, std::string_view{"PAR 2.0\0FileDesc", 16},
    std::string_view{"PAR 2.0\0IFSC\0\0\0\0", 16}, std::string_view{"PAR 2.0\0RecvSlic", 16},
    std::string_view{"PAR 2.0\0Creator\0", 16}};

void AppendHash(std::string& bytes, const Md5Hash& hash) {
  bytes.append(reinterpret_cast<const char*>(hash.data()), hash.size());
}

void AppendPadded(std::string& bytes, std::string_view text) {
  bytes.append(text);
  // Pads to a multiple of 4: a 5-byte text gets 3 zero bytes, an 8-byte text none.
  bytes.append((4 - text.size() % 4) % 4, '\0');
}

}  // namespace

std::string_view PacketTypeBytes(PacketKind kind) {
  const auto index = static_cast<size_t>(kind);
  return index < kTypes.size() ? kTypes[index] : std::string_view{};
}

PacketKind PacketKindOf(std::string_view typeBytes) {
  for (size_t i = 0; i < kTypes.size(); ++i) {
    if (typeBytes == kTypes[i]) return static_cast<PacketKind>(i);
  }
  return PacketKind::kOther;
}

void AppendU32(std::string& bytes, uint32_t value) {
  // Low byte first: 0x01020304 becomes the bytes 04 03 02 01.
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
}

void AppendU64(std::string& bytes, uint64_t value) {
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
}

uint32_t LoadU32(const unsigned char* bytes) {
  uint32_t value = 0;
  // Builds from the last byte down, undoing AppendU32.
  for (int i = 3; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

uint64_t LoadU64(const unsigned char* bytes) {
  uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

Md5Hash FileIdOf(const Md5Hash& first16k, uint64_t length, std::string_view name) {
  std::string bytes;
  AppendHash(bytes, first16k);
  AppendU64(bytes, length);
  bytes.append(name);
  return Md5Of(bytes);
}

bool FileIdBefore(const Md5Hash& a, const Md5Hash& b) {
  // Byte 15 is the most significant, so it is compared first.
  for (int i = 15; i >= 0; --i) {
    if (a[i] != b[i]) return a[i] < b[i];
  }
  return false;
}

std::string MainBody(uint64_t sliceSize, const std::vector<Md5Hash>& sortedFileIds) {
  std::string body;
  AppendU64(body, sliceSize);
  // Every given ID is counted and listed, so the body is 12 bytes plus 16 per ID.
  AppendU32(body, static_cast<uint32_t>(sortedFileIds.size()));
  for (const Md5Hash& id : sortedFileIds) AppendHash(body, id);
  return body;
}

std::string FileDescBody(const Md5Hash& fileId, const Md5Hash& md5, const Md5Hash& first16k,
                         uint64_t length, std::string_view name) {
  std::string body;
  AppendHash(body, fileId);
  AppendHash(body, md5);
  AppendHash(body, first16k);
  // The fixed part is 56 bytes, the offset at which the reader takes the name.
  AppendU64(body, length);
  AppendPadded(body, name);
  return body;
}

std::string IfscBody(const Md5Hash& fileId, const std::vector<SliceChecksum>& slices) {
  std::string body;
  AppendHash(body, fileId);
  for (const SliceChecksum& slice : slices) {
    AppendHash(body, slice.md5);
    // Each slice adds 20 bytes after the 16-byte File ID.
    AppendU32(body, slice.crc);
  }
  return body;
}

std::string CreatorBody(std::string_view text) {
  std::string body;
  AppendPadded(body, text);
  return body;
}

std::string PacketHeader(const Md5Hash& setId, PacketKind kind, uint64_t bodySize,
                         const Md5Hash& packetHash) {
  std::string header(kPacketMagic);
  // The length covers the whole packet: 64 header bytes plus the body. The header fields are
  // magic, length, packet hash, set ID and type, of 8, 8, 16, 16 and 16 bytes.
  AppendU64(header, kPacketHeaderSize + bodySize);
  AppendHash(header, packetHash);
  AppendHash(header, setId);
  header.append(PacketTypeBytes(kind));
  return header;
}

std::string Packet(const Md5Hash& setId, PacketKind kind, std::string_view body) {
  std::string hashed;
  AppendHash(hashed, setId);
  hashed.append(PacketTypeBytes(kind));
  hashed.append(body);
  std::string packet = PacketHeader(setId, kind, body.size(), Md5Of(hashed));
  packet.append(body);
  return packet;
}
