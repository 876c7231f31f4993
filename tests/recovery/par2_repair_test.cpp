// Debian's par2 verifies Slivver's recovery sets and repairs the pieces from them, with the
// exit codes it gives its own sets: 0 all correct, 1 repair possible (or done), 2 not possible.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "integrity/gnu_tools.h"
#include "recovery/par2_fixture.h"
#include "recovery/recovery_layout.h"

namespace {

// Each kind of damage is applied to the pieces, or to the index file, after the set is made and
// the originals are copied.
enum class Damage { kNone, kDeleteOne, kFlipInR, kTruncate, kDeleteRPlusOne, kDeleteIndex };

struct DamageRow {
  const char* name;
  Damage damage;
  int verifyExit;
  int repairExit;  // -1: not run
  // The pieces' base name. One row uses a name with blanks and non-ASCII bytes, so shell quoting
  // of names is exercised.
  const char* base = "big.iso";
};

void PrintTo(const DamageRow& row, std::ostream* out) {
  *out << row.name;
}

// The number of recovery pieces per set. The rows that flip bytes in kR pieces or delete kR + 1
// pieces depend on it.
constexpr int64_t kR = 2;

class Par2Repairs : public RecoverySetTest, public testing::WithParamInterface<DamageRow> {};

TEST_P(Par2Repairs, VerifyAndRepairGiveTheExpectedExitCodes) {
  const DamageRow& row = GetParam();
  const std::string folder = Path("pieces");
  // The piece sizes and the block size of 4093 don't line up, so blocks cross piece ends; the last
  // piece is shorter than the rest.
  const std::vector<int64_t> sizes = {40000, 40000, 40000, 40000, 17003};
  const std::vector<std::string> names = MakePieces(folder, row.base, sizes, 5);
  std::vector<std::string> written;
  ASSERT_EQ(MakeRecoverySet(folder, row.base, sizes, kR, kLargestSlice, 4093, written),
            RecoveryError::kNone);
  // The glob matches only names that end in an underscore and one digit, so the pieces are copied
  // and no .par2 file is.
  RunShell("mkdir -p " + Path("originals") + " && cp " + ShellQuoted(folder) + "/*_[0-9] " +
           Path("originals"));

  std::string index = std::string(row.base) + ".Slivved_.par2";
  const auto piece = [&](size_t i) { return folder + "/" + names[i]; };
  switch (row.damage) {
    case Damage::kNone:
      break;
    case Damage::kDeleteOne:
      std::remove(piece(2).c_str());
      break;
    case Damage::kFlipInR:
      // Offset 17002 is the last byte of the 17003-byte last piece.
      FlipByte(piece(0), 12345);
      FlipByte(piece(4), 17002);
      break;
    case Damage::kTruncate:
      ASSERT_EQ(::truncate(piece(1).c_str(), 20000), 0);
      break;
    case Damage::kDeleteRPlusOne:
      for (size_t i = 0; i <= kR; ++i) std::remove(piece(i).c_str());
      break;
    case Damage::kDeleteIndex:
      // With the index gone, par2 is pointed at the first volume file, named relative to the
      // folder.
      std::remove(written[0].c_str());
      index = written[1].substr(folder.size() + 1);
      break;
  }
  EXPECT_EQ(RunPar2(folder, "verify " + ShellQuoted(index)), row.verifyExit);
  // Rows with repairExit -1 stop after verify. Only a full repair (exit 0) is followed by
  // comparing every piece with its copy.
  if (row.repairExit < 0) return;
  EXPECT_EQ(RunPar2(folder, "repair " + ShellQuoted(index)), row.repairExit);
  if (row.repairExit == 0) {
    for (const std::string& name : names) {
      EXPECT_TRUE(FilesEqual(folder + "/" + name, Path("originals/" + name))) << name;
    }
  }
}

const DamageRow kDamageRows[] = {
    {"None", Damage::kNone, 0, -1},
    {"OneDeleted", Damage::kDeleteOne, 1, 0},
    {"FlippedBytesInRPieces", Damage::kFlipInR, 1, 0},
    {"Truncated", Damage::kTruncate, 1, 0},
    {"RPlusOneDeleted", Damage::kDeleteRPlusOne, 2, 2},
    {"IndexDeleted", Damage::kDeleteIndex, 0, -1},
    {"BlanksAndUtf8", Damage::kFlipInR, 1, 0,
     "my film \xc3\xa9t\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac.mkv"},
};

INSTANTIATE_TEST_SUITE_P(Rows, Par2Repairs, testing::ValuesIn(kDamageRows),
                         [](const testing::TestParamInfo<DamageRow>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
