#pragma once
// The packets of a PAR 2.0 recovery set, byte for byte: every integer little-endian, every
// field and packet a multiple of 4 bytes, texts zero-padded and not terminated.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "recovery/md5.h"

inline constexpr std::string_view kPacketMagic{"PAR2\0PKT", 8};
inline constexpr size_t kPacketHeaderSize = 64;

enum class PacketKind { kMain, kFileDesc, kIfsc, kRecoverySlice, kCreator, kOther };

// The 16 bytes that name a packet's kind in its header; empty for kOther.
std::string_view PacketTypeBytes(PacketKind kind);
// The kind named by 16 type bytes; kOther for any this reader does not use.
PacketKind PacketKindOf(std::string_view typeBytes);

void AppendU32(std::string& bytes, uint32_t value);
void AppendU64(std::string& bytes, uint64_t value);
uint32_t LoadU32(const unsigned char* bytes);
uint64_t LoadU64(const unsigned char* bytes);

// A File ID: the MD5 of the hash of the file's first 16 KiB, its length and its name, the name
// without the zero bytes that pad it in the File Description packet.
Md5Hash FileIdOf(const Md5Hash& first16k, uint64_t length, std::string_view name);
// The order of File IDs in the Main packet: as 128-bit little-endian numbers, last byte first.
bool FileIdBefore(const Md5Hash& a, const Md5Hash& b);

struct SliceChecksum {
  Md5Hash md5{};
  uint32_t crc = 0;
};

std::string MainBody(uint64_t sliceSize, const std::vector<Md5Hash>& sortedFileIds);
std::string FileDescBody(const Md5Hash& fileId, const Md5Hash& md5, const Md5Hash& first16k,
                         uint64_t length, std::string_view name);
std::string IfscBody(const Md5Hash& fileId, const std::vector<SliceChecksum>& slices);
std::string CreatorBody(std::string_view text);

// The 64-byte header of a packet whose body has this size and whose packet hash (the MD5 of
// the set ID, the type bytes and the body) is given.
std::string PacketHeader(const Md5Hash& setId, PacketKind kind, uint64_t bodySize,
                         const Md5Hash& packetHash);
// A whole packet, header and body. Throws std::bad_alloc when libcrypto fails.
std::string Packet(const Md5Hash& setId, PacketKind kind, std::string_view body);
