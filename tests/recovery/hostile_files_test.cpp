// Recovery files that lie, are cut short or were made to harm: each is read without a crash,
// its bad packets pass unused, a set that lost what a rebuild needs says so, and nothing
// outside the pieces' folder is read or written on its word.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "integrity/gnu_tools.h"
#include "integrity/text_file.h"
#include "recovery/par2_fixture.h"
#include "recovery/par2_packets.h"
#include "recovery/par2_reader.h"
#include "recovery/rebuild.h"
#include "recovery/recovery_layout.h"

namespace {

// Builds a packet's bytes from its parts: magic, the 8-byte length that counts the header plus the
// body, then the MD5 of set ID, type and body, so any body a test edits still carries a matching
// packet hash.
std::string Serialized(const ListedPacket& packet) {
  std::string header(kPacketMagic);
  AppendU64(header, kPacketHeaderSize + packet.body.size());
  const Md5Hash hash = Md5Of(packet.setId + packet.type + packet.body);
  header.append(reinterpret_cast<const char*>(hash.data()), 16);
  return header + packet.setId + packet.type + packet.body;
}

// Rewrites a PAR2 file packet by packet with valid packet hashes; change may alter a packet.
void Rewrite(const std::string& path, const std::function<void(ListedPacket&)>& change) {
  std::string bytes;
  for (ListedPacket packet : ListPackets(path)) {
    change(packet);
    bytes += Serialized(packet);
  }
  // The file is replaced whole, so only what ListPackets yielded survives; any bytes it did not
  // list are dropped.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Overwrites 8 bytes in place without changing the file's size; at offset 8, right after the
// 8-byte magic, this is the first packet's length field.
void PokeU64(const std::string& path, int64_t offset, uint64_t value) {
  std::string bytes;
  AppendU64(bytes, value);
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(offset);
  file.write(bytes.data(), 8);
}

// Compares the full 16-byte type field.
bool IsType(const ListedPacket& packet, PacketKind kind) {
  return packet.type == PacketTypeBytes(kind);
}

// Renames piece 2's File Description in every file.
std::function<void(const std::vector<std::string>&)> NamePieceTwo(const std::string& name) {
  // Piece two is found by its name inside the body; resize(56) keeps the fields that come before
  // the name, which are the three 16-byte hashes and the 8-byte length.
  return [name](const std::vector<std::string>& files) {
    for (const std::string& path : files) {
      Rewrite(path, [&](ListedPacket& packet) {
        if (IsType(packet, PacketKind::kFileDesc) &&
            packet.body.find("Slivved_2") != std::string::npos) {
          packet.body.resize(56);
          packet.body += name;
          // Pads the name to a multiple of 4 bytes: "../x" takes (4 - 0) % 4 = 0 zero bytes and
          // "sub/x" takes (4 - 1) % 4 = 3.
          packet.body.append((4 - name.size() % 4) % 4, '\0');
        }
      });
    }
  };
}

// Changes the Main packet's body and gives every packet the set ID that follows from it.
std::function<void(const std::vector<std::string>&)> ChangeMain(
    const std::function<void(std::string&)>& change) {
  // The Main body is taken from files[0], the index. Because the new set ID is the MD5 of the
  // changed body and is written into every packet of every file, the packets still form one
  // consistent set instead of an orphaned Main packet.
  return [change](const std::vector<std::string>& files) {
    std::string body;
    for (const ListedPacket& packet : ListPackets(files[0])) {
      if (IsType(packet, PacketKind::kMain)) body = packet.body;
    }
    change(body);
    const Md5Hash id = Md5Of(body);
    for (const std::string& path : files) {
      Rewrite(path, [&](ListedPacket& packet) {
        packet.setId.assign(reinterpret_cast<const char*>(id.data()), id.size());
        if (IsType(packet, PacketKind::kMain)) packet.body = body;
      });
    }
  };
}

struct HostileRow {
  const char* name;
  // Damages the set's files: [0] the index, [1] the only recovery file.
  std::function<void(const std::vector<std::string>&)> harm;
  // Whether the scan yields a set that lists piece one by name.
  bool setFound;
  RebuildError expected;  // of a rebuild of piece 2, deleted
  bool damagedPackets;    // the scan counts damaged packets
};

// Makes gtest print a row by its name instead of by its bytes.
void PrintTo(const HostileRow& row, std::ostream* out) {
  *out << row.name;
}

class HostileFiles : public RecoverySetTest, public testing::WithParamInterface<HostileRow> {
 protected:
  // Every file and folder of the test's folder but the pieces' own, with sizes and times.
  std::string Outside() const {
    // Prints each path with its size and modification time, skipping the pieces folder. Comparing
    // this listing before and after a rebuild reveals any file that was created, changed or
    // touched outside that folder.
    return ShellOutput("cd " + Dir() +
                       " && find . -path ./pieces -prune -o -printf '%p %s %T@\\n' | sort");
  }
};

TEST_P(HostileFiles, AreReadSafely) {
  const HostileRow& row = GetParam();
  const std::string folder = Path("pieces");
  const std::vector<int64_t> sizes = {5000, 5000, 5000};
  const std::vector<std::string> names = MakePieces(folder, "big.iso", sizes);
  std::vector<std::string> written;
  // Three pieces of 5000 bytes with R = 1 give an index and one recovery volume, which the next
  // assertion expects.
  ASSERT_EQ(MakeRecoverySet(folder, "big.iso", sizes, 1, kLargestSlice, 4096, written),
            RecoveryError::kNone);
  ASSERT_EQ(written.size(), 2u);
  WriteFile("x", "outside the series");
  const std::string outside = Outside();
  const std::string piece2 = ReadWholeFile(folder + "/" + names[1]);
  // Piece two is removed before the harm is done, so a successful rebuild has to recreate it from
  // the damaged set.
  std::remove((folder + "/" + names[1]).c_str());
  row.harm(written);

  const Par2Scan scan = ScanPar2Files(Par2FilesIn(folder));
  EXPECT_EQ(scan.damaged > 0, row.damagedPackets) << scan.damaged;
  const Par2Set* set = nullptr;
  for (const Par2Set& candidate : scan.sets) {
    // If several sets list piece one, the last of them is used.
    if (candidate.FileNamed(names[0]) != nullptr) set = &candidate;
  }
  ASSERT_EQ(set != nullptr, row.setFound);
  if (set != nullptr) {
    const SetAssessment assessment = AssessSet(*set, folder);
    const RebuildResult result = RebuildFiles(*set, folder, assessment, folder);
    EXPECT_EQ(result.error, row.expected);
    if (result.error == RebuildError::kNone) {
      ASSERT_EQ(PlaceRebuiltFiles(result.files), 0);
      EXPECT_EQ(ReadWholeFile(folder + "/" + names[1]), piece2);
    } else {
      // A failed rebuild leaves no rebuilt file behind and leaves piece two's name free.
      EXPECT_TRUE(result.files.empty());
      EXPECT_FALSE(NameTaken(folder + "/" + names[1]));
    }
  }
  EXPECT_EQ(Outside(), outside);
  EXPECT_EQ(ReadWholeFile(Path("x")), "outside the series");
  // grep exits with 1 when it finds no match, so no temporary name may remain in the pieces
  // folder.
  EXPECT_EQ(RunShell("ls " + ShellQuoted(folder) + " | grep -q tmp"), 1);
}

const HostileRow kHostileRows[] = {
    {"Untouched", [](const auto&) {}, true, RebuildError::kNone, false},
    {"IndexCutInsideAPacket",
     [](const auto& files) { ASSERT_EQ(::truncate(files[0].c_str(), 300), 0); }, true,
     RebuildError::kNone, true},
    {"RecoveryFileCutInsideItsSlice",
     [](const auto& files) { ASSERT_EQ(::truncate(files[1].c_str(), 2000), 0); }, true,
     RebuildError::kNotEnough, true},
    {"LengthNotAMultipleOf4", [](const auto& files) { PokeU64(files[0], 8, 64 + 12 + 3 * 16 + 1); },
     true, RebuildError::kNone, true},
    {"LengthBelowAHeader", [](const auto& files) { PokeU64(files[1], 8, 8); }, true,
     RebuildError::kNotEnough, true},
    {"FourGiBLengthClaim", [](const auto& files) { PokeU64(files[1], 8, uint64_t{4} << 30); }, true,
     RebuildError::kNotEnough, true},
    {"PacketHashWrong",
     [](const auto& files) {
       std::fstream file(files[1], std::ios::in | std::ios::out | std::ios::binary);
       file.seekp(100);
       // Changes one byte at offset 100 of the recovery file; the row expects the rebuild to lose
       // its recovery slice and report kNotEnough.
       file.put('\x5a');
     },
     true, RebuildError::kNotEnough, true},
    {"FileNamedIntoTheParentFolder", NamePieceTwo("../x"), true, RebuildError::kIncomplete, false},
    {"FileNamedIntoASubfolder", NamePieceTwo("sub/x"), true, RebuildError::kIncomplete, false},
    {"FileNamedAsTheIndex", NamePieceTwo("big.iso.Slivved_.par2"), true, RebuildError::kIncomplete,
     false},
    {"FileListedTwiceInTheMainPacket",
     ChangeMain([](std::string& body) { body.replace(12 + 16, 16, body.substr(12, 16)); }), false,
     RebuildError::kNone, true},
    {"SliceSizeOfAnExabyte", ChangeMain([](std::string& body) {
       std::string size;
       AppendU64(size, uint64_t{1} << 60);
       // The first 8 bytes of the Main body hold the slice size; 2^60 is set there, and ChangeMain
       // keeps the set ID consistent, so the set is still found but cannot be rebuilt.
       body.replace(0, 8, size);
     }),
     true, RebuildError::kIncomplete, false},
    {"FileDescriptionClaimsFourGiB",
     [](const auto& files) {
       for (const std::string& path : files) {
         Rewrite(path, [](ListedPacket& packet) {
           if (IsType(packet, PacketKind::kFileDesc)) {
             std::string length;
             AppendU64(length, uint64_t{4} << 30);
             // Offset 48 in a File Description body follows the three 16-byte hashes and holds the
             // file's length, here changed to claim 4 GiB.
             packet.body.replace(48, 8, length);
           }
         });
       }
     },
     true, RebuildError::kIncomplete, false},
    {"UnknownAndRepeatedPacketsAdded",
     [](const auto& files) {
       std::string extra;
       for (ListedPacket packet : ListPackets(files[0])) {
         extra += Serialized(packet);
         packet.type = std::string("PAR 2.0\0Unknown!", 16);
         // Each listed packet is appended twice, once as it is and once under an unknown type, and
         // trailing junk follows; the row expects none of this to be counted as damaged.
         extra += Serialized(packet);
       }
       std::ofstream(files[0], std::ios::binary | std::ios::app) << extra << "trailing junk";
     },
     true, RebuildError::kNone, false},
    {"MainPacketOfAnotherSet",
     [](const auto& files) {
       for (const std::string& path : files) {
         Rewrite(path, [](ListedPacket& packet) {
           // Rewrite gives the packet a fresh packet hash but keeps the old set ID, so the Main
           // body no longer hashes to the set ID it is filed under and the set is not found.
           if (IsType(packet, PacketKind::kMain)) packet.body[0] ^= 4;  // another slice size
         });
       }
     },
     false, RebuildError::kNone, true},
    {"GarbageAndAFifoBeside",
     [](const auto& files) {
       const std::string folder = files[0].substr(0, files[0].rfind('/'));
       // A file that starts with the packet magic and continues with 5000 bytes of 0xff, placed
       // beside the set.
       std::ofstream(folder + "/junk.par2", std::ios::binary)
           << std::string(kPacketMagic) + std::string(5000, '\xff');
       // The FIFO is named like a recovery file; no writer ever opens it, so a scan that opened it
       // for a blocking read would hang.
       ASSERT_EQ(::mkfifo((folder + "/pipe.par2").c_str(), 0600), 0);
     },
     true, RebuildError::kNone, true},
};

// Each instance takes its row's name as its test name.
INSTANTIATE_TEST_SUITE_P(Rows, HostileFiles, testing::ValuesIn(kHostileRows),
                         [](const testing::TestParamInfo<HostileRow>& info) {
                           return std::string(info.param.name);
                         });

TEST(Par2Reader, AFifoGivenByNameIsRefusedWithoutWaiting) {
  char folder[] = "/tmp/slivver-fifo-XXXXXX";
  // mkdtemp replaces the XXXXXX in the array in place with the new folder's name.
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string fifo = std::string(folder) + "/x.par2";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The FIFO is passed by its path rather than found by a folder scan; it must be reported as
  // unreadable at once and yield no sets.
  const Par2Scan scan = ScanPar2Files({fifo});
  EXPECT_EQ(scan.unreadable, std::vector<std::string>{fifo});
  EXPECT_TRUE(scan.sets.empty());
  // Removes the temporary folder, since it is not under the fixture's own temporary folder.
  RunShell(std::string("rm -r ") + folder);
}

}  // namespace
