// Slivver's recovery sets against Debian's par2: the same packets as `par2 create` writes for
// the same pieces (only the Creator packet differs), and par2 verifies and repairs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <utility>

#include "integrity/gnu_tools.h"
#include "recovery/par2_fixture.h"
#include "recovery/par2_packets.h"
#include "recovery/recovery_layout.h"

namespace {

using PacketSet = std::set<std::pair<std::string, std::string>>;  // (type, body)

std::string TypeOf(PacketKind kind) {
  return std::string(PacketTypeBytes(kind));
}

// Every packet but the Creator, once each; all must carry setId.
PacketSet PacketsOf(const std::vector<std::string>& paths, std::string& setId) {
  PacketSet packets;
  for (const std::string& path : paths) {
    for (const ListedPacket& packet : ListPackets(path)) {
      if (setId.empty()) setId = packet.setId;
      EXPECT_EQ(packet.setId, setId) << path;
      if (packet.type != TypeOf(PacketKind::kCreator)) packets.insert({packet.type, packet.body});
    }
  }
  return packets;
}

struct AgreementRow {
  const char* name;
  std::vector<int64_t> sizes;
  int64_t largestSlice = kLargestSlice;  // lowered to give pieces several slices
};

void PrintTo(const AgreementRow& row, std::ostream* out) {
  *out << row.name;
}

class Par2Agreement : public RecoverySetTest, public testing::WithParamInterface<AgreementRow> {};

TEST_P(Par2Agreement, PacketsEqualThoseOfPar2Create) {
  const AgreementRow& row = GetParam();
  const std::string folder = Path("pieces");
  const std::vector<std::string> names = MakePieces(folder, "big.iso", row.sizes);
  const RecoveryLayout layout = PlanRecovery(row.sizes, 1, row.largestSlice).layout;
  // par2 passes over empty files, and so does Slivver.
  const auto files = static_cast<size_t>(
      std::count_if(row.sizes.begin(), row.sizes.end(), [](int64_t size) { return size > 0; }));
  for (int64_t r = 1; r <= 3; ++r) {
    SCOPED_TRACE("R = " + std::to_string(r));
    std::vector<std::string> written;
    // R workers share the exponents, so every way of sharing them is compared too.
    ASSERT_EQ(MakeRecoverySet(folder, "big.iso", row.sizes, r, row.largestSlice, 7777, written,
                              static_cast<unsigned>(r)),
              RecoveryError::kNone);
    const int64_t slices = r * layout.slicesPerPiece;
    ASSERT_EQ(written.size(), static_cast<size_t>(slices + 1));
    EXPECT_EQ(written[0], folder + "/big.iso.Slivved_.par2");
    EXPECT_EQ(written[1], folder + "/big.iso.Slivved_.vol" +
                              std::string(slices >= 10 ? "00" : "0") + "+1.par2");

    const std::string reference = Path("reference" + std::to_string(r));
    std::string pieces;
    RunShell("mkdir -p " + reference);
    for (const std::string& name : names) {
      RunShell("cp " + ShellQuoted(folder + "/" + name) + " " + reference);
      pieces += " " + ShellQuoted(name);
    }
    ASSERT_EQ(RunPar2(reference, "create -s" + std::to_string(layout.sliceSize) + " -c" +
                                     std::to_string(slices) + " -n1 ref.par2" + pieces),
              0);
    std::vector<std::string> referenceFiles = {reference + "/ref.par2"};
    referenceFiles.push_back(reference + "/ref.vol0+" + std::to_string(slices) + ".par2");

    std::string ourId;
    std::string theirId;
    const PacketSet ours = PacketsOf(written, ourId);
    const PacketSet theirs = PacketsOf(referenceFiles, theirId);
    EXPECT_EQ(ourId, theirId);
    EXPECT_EQ(ours.size(), 1 + 2 * files + static_cast<size_t>(slices));
    EXPECT_TRUE(ours == theirs);

    // Each file holds one full set of the critical packets and ends with a Creator naming us.
    for (size_t i = 0; i < written.size(); ++i) {
      const std::vector<ListedPacket> packets = ListPackets(written[i]);
      ASSERT_EQ(packets.size(), 2 + 2 * files + (i > 0 ? 1 : 0)) << written[i];
      EXPECT_EQ(packets.back().type, TypeOf(PacketKind::kCreator));
      EXPECT_EQ(packets.back().body.find("Created by Slivver"), 0u);
      if (i > 0) {
        EXPECT_EQ(packets.front().type, TypeOf(PacketKind::kRecoverySlice));
        EXPECT_EQ(LoadU32(reinterpret_cast<const unsigned char*>(packets.front().body.data())),
                  i - 1);
      }
    }
  }
}

const AgreementRow kAgreementRows[] = {
    {"ThreeOf4096", {4096, 4096, 4096}},
    {"PaddedSlices", {4097, 4097, 5}},
    {"AcrossTheFirst16KiB", {16384, 16385, 1}},
    {"MillionBytes", {1000001, 1000001, 333333}},
    {"SeveralSlicesPerPiece", {10000, 10000, 3001}, 4096},
    {"EmptyPieceLeftOut", {5000, 0, 3000}},
    {"TwelvePieces", {2500, 2500, 2500, 2500, 2500, 2500, 2500, 2500, 2500, 2500, 2500, 999}},
};

INSTANTIATE_TEST_SUITE_P(Rows, Par2Agreement, testing::ValuesIn(kAgreementRows),
                         [](const testing::TestParamInfo<AgreementRow>& info) {
                           return std::string(info.param.name);
                         });

// The recovery files are named as `par2 create` names one slice per file for the same count:
// the exponent padded to the width of the count (vol00+1 to vol09+1 for ten).
struct NamingRow {
  const char* name;
  int64_t recoveryPieces;
  std::vector<int64_t> sizes;
  int64_t largestSlice = kLargestSlice;
};

void PrintTo(const NamingRow& row, std::ostream* out) {
  *out << row.name;
}

class Par2Naming : public RecoverySetTest, public testing::WithParamInterface<NamingRow> {};

TEST_P(Par2Naming, VolumeNamesEqualThoseOfPar2Create) {
  const NamingRow& row = GetParam();
  const std::string folder = Path("pieces");
  const std::vector<std::string> names = MakePieces(folder, "big.iso", row.sizes);
  const RecoveryLayout layout =
      PlanRecovery(row.sizes, row.recoveryPieces, row.largestSlice).layout;
  std::vector<std::string> written;
  ASSERT_EQ(MakeRecoverySet(folder, "big.iso", row.sizes, row.recoveryPieces, row.largestSlice,
                            65536, written),
            RecoveryError::kNone);
  const std::string stem = folder + "/big.iso.Slivved_";
  std::vector<std::string> ours;
  for (const std::string& path : written) {
    if (path != stem + ".par2") ours.push_back(path.substr(stem.size()));
  }

  const std::string reference = Path("reference");
  std::string pieces;
  RunShell("mkdir -p " + reference);
  for (const std::string& name : names) {
    RunShell("cp " + ShellQuoted(folder + "/" + name) + " " + reference);
    pieces += " " + ShellQuoted(name);
  }
  const std::string count = std::to_string(layout.recoverySlices);
  ASSERT_EQ(RunPar2(reference, "create -u -s" + std::to_string(layout.sliceSize) + " -c" + count +
                                   " -n" + count + " ref.par2" + pieces),
            0);
  std::vector<std::string> theirs;
  std::istringstream listing(ShellOutput("cd " + reference + " && ls ref.vol*.par2"));
  for (std::string name; std::getline(listing, name);) theirs.push_back(name.substr(3));
  std::sort(ours.begin(), ours.end());
  ASSERT_EQ(theirs.size(), static_cast<size_t>(layout.recoverySlices));
  EXPECT_EQ(ours, theirs);
}

const NamingRow kNamingRows[] = {
    {"One", 1, {4000, 4000}},
    {"Nine", 9, {4000, 4000}},
    {"Ten", 10, {4000, 4000}},
    {"TenAsFiveTimesTwoSlices", 5, {10000, 10000, 3001}, 5000},
    {"Eleven", 11, {4000, 4000}},
    {"NinetyNine", 99, {4000, 4000}},
    {"Hundred", 100, {4000, 4000}},
    {"HundredAsFiftyTimesTwoSlices", 50, {10000, 10000, 3001}, 5000},
    {"HundredAndOne", 101, {4000, 4000}},
};

INSTANTIATE_TEST_SUITE_P(Rows, Par2Naming, testing::ValuesIn(kNamingRows),
                         [](const testing::TestParamInfo<NamingRow>& info) {
                           return std::string(info.param.name);
                         });

// The constants follow the Main packet's order of File IDs, not the order of the pieces: in
// this row the two differ, so agreement above proves the sort and the constants.
TEST_F(RecoverySetTest, MainPacketOrderDiffersFromPieceOrderInTheTwelvePieceRow) {
  const std::vector<int64_t> sizes = kAgreementRows[6].sizes;
  const std::vector<std::string> names = MakePieces(Path("pieces"), "big.iso", sizes);
  std::vector<std::string> written;
  ASSERT_EQ(MakeRecoverySet(Path("pieces"), "big.iso", sizes, 1, kLargestSlice, 65536, written),
            RecoveryError::kNone);
  std::vector<std::string> order;  // piece names in the order of their File Description packets
  for (const ListedPacket& packet : ListPackets(written[0])) {
    if (packet.type == TypeOf(PacketKind::kFileDesc)) {
      order.push_back(packet.body.substr(56, packet.body.find('\0', 56) - 56));
    }
  }
  ASSERT_EQ(order.size(), names.size());
  EXPECT_NE(order, names);
  std::vector<std::string> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::string> expected = names;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sorted, expected);
}

}  // namespace
