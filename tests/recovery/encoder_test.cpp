// The layout of a recovery set, the encoder's refusals, the pre-pass and the writer's care for
// what lies under the names it writes.
#include "recovery/recovery_encoder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>

#include "integrity/text_file.h"
#include "recovery/first_blocks.h"
#include "recovery/par2_fixture.h"
#include "recovery/recovery_files.h"
#include "recovery/recovery_layout.h"

namespace {

constexpr int64_t kGiB = int64_t{1} << 30;

TEST(RecoveryLayout, SliceSizeSlicesPerPieceAndLimits) {
  struct Row {
    std::vector<int64_t> sizes;
    int64_t r;
    LayoutError error;
    int64_t sliceSize;
    int64_t perPiece;
    int64_t recoverySlices;
  };
  const Row rows[] = {
      {{4097, 4097, 5}, 2, LayoutError::kNone, 4100, 1, 2},
      {{100, 0, 7}, 1, LayoutError::kNone, 100, 1, 1},
      {{kGiB, kGiB, 5}, 3, LayoutError::kNone, kGiB, 1, 3},
      // Over the cap: k equal slices, none above it, and R * k recovery slices.
      {{3 * kGiB + 5, 3 * kGiB + 5, kGiB}, 2, LayoutError::kNone, 805306372, 4, 8},
      {{kGiB + 1, 10}, 1, LayoutError::kNone, 536870912 + 4, 2, 2},
      {{5, 5}, 0, LayoutError::kNoRecovery, 0, 0, 0},
      {{0, 0}, 1, LayoutError::kNoBytes, 0, 0, 0},
      {{}, 1, LayoutError::kNoBytes, 0, 0, 0},
      {std::vector<int64_t>(32768, 1), 1, LayoutError::kNone, 4, 1, 1},
      {std::vector<int64_t>(32769, 1), 1, LayoutError::kTooManyInputSlices, 0, 0, 0},
      {{5, 5}, 65536, LayoutError::kTooManyRecoverySlices, 0, 0, 0},
  };
  for (const Row& row : rows) {
    const LayoutPlan plan = PlanRecovery(row.sizes, row.r);
    SCOPED_TRACE(row.sizes.empty() ? 0 : row.sizes[0]);
    EXPECT_EQ(plan.error, row.error);
    if (row.error != LayoutError::kNone) continue;
    EXPECT_EQ(plan.layout.sliceSize, row.sliceSize);
    EXPECT_LE(plan.layout.sliceSize, kLargestSlice);
    EXPECT_EQ(plan.layout.slicesPerPiece, row.perPiece);
    EXPECT_EQ(plan.layout.recoverySlices, row.recoverySlices);
  }
}

TEST(RecoveryLayout, FileNamesAsPar2NamesItsOwn) {
  EXPECT_EQ(RecoveryIndexPath("/m/big.iso", ".Slivved_"), "/m/big.iso.Slivved_.par2");
  EXPECT_EQ(RecoveryVolumePath("/m/big.iso", ".Slivved_", 0, 1), "/m/big.iso.Slivved_.vol0+1.par2");
  EXPECT_EQ(RecoveryVolumePath("b", ".x", 9, 10), "b.x.vol09+1.par2");
  EXPECT_EQ(RecoveryVolumePath("b", ".x", 8, 9), "b.x.vol8+1.par2");
  EXPECT_EQ(RecoveryVolumePath("b", ".x", 3, 11), "b.x.vol03+1.par2");
  EXPECT_EQ(RecoveryVolumePath("b", ".x", 10, 11), "b.x.vol10+1.par2");
  EXPECT_EQ(RecoveryVolumePath("b", ".x", 7, 101), "b.x.vol007+1.par2");
  EXPECT_EQ(RecoveryVolumePath("b", ".x", 7, 100), "b.x.vol007+1.par2");
  EXPECT_EQ(RecoveryVolumePath("b", ".x", 7, 99), "b.x.vol07+1.par2");
}

class EncoderTest : public RecoverySetTest {
 protected:
  std::unique_ptr<RecoveryEncoder> Start(const std::vector<int64_t>& sizes) {
    int64_t offset = 0;
    std::vector<PlannedPiece> planned;
    for (size_t i = 0; i < sizes.size(); ++i) {
      planned.push_back({"p" + std::to_string(i + 1), offset, sizes[i]});
      offset += sizes[i];
    }
    std::vector<RecoveryPiece> pieces;
    EXPECT_EQ(ReadFirstBlocks(bigFile_, planned, pieces), RecoveryError::kNone);
    RecoveryError error = RecoveryError::kNone;
    auto encoder = RecoveryEncoder::Start(pieces, PlanRecovery(sizes, 1).layout, error);
    EXPECT_EQ(error, RecoveryError::kNone);
    return encoder;
  }
};

TEST_F(EncoderTest, RefusesPiecesThatDifferFromThePlan) {
  MakePieces(Path("pieces"), "b", {20000, 20000});
  const std::string bytes = ReadWholeFile(bigFile_);
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  {
    SCOPED_TRACE("first 16 KiB changed since the pre-pass");
    auto encoder = Start({20000, 20000});
    std::string changed = bytes.substr(0, 20000);
    changed[16383] ^= 1;
    encoder->BeginPiece(0);
    encoder->Submit(reinterpret_cast<const unsigned char*>(changed.data()), changed.size());
    EXPECT_EQ(encoder->EndPiece(), RecoveryError::kChanged);
    EXPECT_EQ(encoder->Finish(), RecoveryError::kChanged);
  }
  {
    SCOPED_TRACE("a change after the first 16 KiB is the hashes' business, not a refusal");
    auto encoder = Start({20000, 20000});
    std::string changed = bytes.substr(0, 20000);
    changed[16384] ^= 1;
    encoder->BeginPiece(0);
    encoder->Submit(reinterpret_cast<const unsigned char*>(changed.data()), changed.size());
    EXPECT_EQ(encoder->EndPiece(), RecoveryError::kNone);
  }
  {
    SCOPED_TRACE("short piece");
    auto encoder = Start({20000, 20000});
    encoder->BeginPiece(0);
    encoder->Submit(data, 19999);
    EXPECT_EQ(encoder->EndPiece(), RecoveryError::kSizeDiffers);
  }
  {
    SCOPED_TRACE("long piece");
    auto encoder = Start({20000, 20000});
    encoder->BeginPiece(0);
    encoder->Submit(data, 15000);
    encoder->Submit(data + 15000, 5001);
    EXPECT_EQ(encoder->EndPiece(), RecoveryError::kSizeDiffers);
  }
  {
    SCOPED_TRACE("out of order, and finished early");
    auto encoder = Start({20000, 20000});
    encoder->BeginPiece(1);
    EXPECT_EQ(encoder->EndPiece(), RecoveryError::kOutOfOrder);
    auto early = Start({20000, 20000});
    early->BeginPiece(0);
    early->Submit(data, 20000);
    EXPECT_EQ(early->EndPiece(), RecoveryError::kNone);
    EXPECT_EQ(early->Finish(), RecoveryError::kOutOfOrder);
    // and nothing of it is written
    std::vector<std::string> written;
    EXPECT_EQ(WriteRecoveryFiles(*early, Path("b"), kEnding, bigFile_, written), EINVAL);
    EXPECT_FALSE(NameTaken(Path("b.Slivved_.par2")));
  }
}

TEST_F(EncoderTest, PrePassRefusesWhatItCannotRead) {
  MakePieces(Path("pieces"), "b", {100, 100});
  std::vector<RecoveryPiece> pieces;
  EXPECT_EQ(ReadFirstBlocks(bigFile_, {{"p1", 0, 100}, {"p2", 100, 101}}, pieces),
            RecoveryError::kUnreadable);  // ends before the second piece's first bytes
  EXPECT_TRUE(pieces.empty());
  EXPECT_EQ(ReadFirstBlocks(Path("none"), {{"p1", 0, 100}}, pieces), RecoveryError::kUnreadable);
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  EXPECT_EQ(ReadFirstBlocks(Path("fifo"), {{"p1", 0, 100}}, pieces), RecoveryError::kUnreadable);
  EXPECT_EQ(ReadFirstBlocks(bigFile_, {{"p1", 0, 100}, {"p2", 100, 100}}, pieces),
            RecoveryError::kNone);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[1].name, "p2");
  EXPECT_EQ(pieces[1].first16k, Md5Of(ReadWholeFile(bigFile_).substr(100)));
}

// A name that leads to the big file or to a folder is refused before anything is written, and
// the files already under the other names stay as they were.
TEST_F(EncoderTest, WriterRefusesTheBigFileAndFoldersAndKeepsWhatWasThere) {
  const std::vector<int64_t> sizes = {3000, 3000};
  MakePieces(Path("pieces"), "b", sizes);
  std::vector<std::string> written;
  ASSERT_EQ(MakeRecoverySet(Path("pieces"), "b", sizes, 2, kLargestSlice, 1000, written),
            RecoveryError::kNone);
  const std::string index = ReadWholeFile(written[0]);
  ASSERT_EQ(::unlink(written[2].c_str()), 0);
  ASSERT_EQ(::mkdir(written[2].c_str(), 0755), 0);
  std::vector<std::string> again;
  EXPECT_EQ(MakeRecoverySet(Path("pieces"), "b", sizes, 2, kLargestSlice, 1000, again),
            RecoveryError::kNotWritten);
  EXPECT_TRUE(again.empty());
  EXPECT_EQ(ReadWholeFile(written[0]), index);
  ASSERT_EQ(::rmdir(written[2].c_str()), 0);
  ASSERT_EQ(::link(bigFile_.c_str(), written[2].c_str()), 0);
  const std::string big = ReadWholeFile(bigFile_);
  EXPECT_EQ(MakeRecoverySet(Path("pieces"), "b", sizes, 2, kLargestSlice, 1000, again),
            RecoveryError::kNotWritten);
  EXPECT_EQ(ReadWholeFile(bigFile_), big);
  EXPECT_EQ(RunShell("ls " + Path("pieces") + " | grep -q tmp"), 1);
}

}  // namespace

namespace {

// Files of an earlier split under the same names go when a new set is written (R = 3, then
// R = 1) or when the caller removes them; others' files and other series' stay.
TEST_F(EncoderTest, StaleRecoveryFilesOfTheSameNameGo) {
  const std::vector<int64_t> sizes = {3000, 3000};
  const std::string folder = Path("pieces");
  MakePieces(folder, "b", sizes);
  std::vector<std::string> written;
  ASSERT_EQ(MakeRecoverySet(folder, "b", sizes, 3, kLargestSlice, 1000, written),
            RecoveryError::kNone);
  for (const char* name : {"b.Slivved_.vol7-9.par2", "b.Slivved_.notes.par2", "c.Slivved_.par2",
                           "b.Slivved_.vol1+1.par2.txt"}) {
    WriteFile("pieces/" + std::string(name), "x");
  }
  ASSERT_EQ(::mkdir((folder + "/b.Slivved_.vol5+1.par2").c_str(), 0755), 0);
  EXPECT_EQ(RecoveryFilesOf(folder + "/b", kEnding),
            (std::vector<std::string>{
                folder + "/b.Slivved_.par2", folder + "/b.Slivved_.vol0+1.par2",
                folder + "/b.Slivved_.vol1+1.par2", folder + "/b.Slivved_.vol2+1.par2",
                folder + "/b.Slivved_.vol7-9.par2"}));
  ASSERT_EQ(MakeRecoverySet(folder, "b", sizes, 1, kLargestSlice, 1000, written),
            RecoveryError::kNone);
  EXPECT_EQ(RecoveryFilesOf(folder + "/b", kEnding), written);
  EXPECT_EQ(RemoveRecoveryFiles(folder + "/b", kEnding), 0);
  EXPECT_EQ(ShellOutput("cd " + folder + " && ls"),
            "b.Slivved_.notes.par2\nb.Slivved_.vol1+1.par2.txt\nb.Slivved_.vol5+1.par2\n"
            "b.Slivved_1\nb.Slivved_2\nc.Slivved_.par2\n");
}

}  // namespace

namespace {

// Beyond the memory budget the recovery slices wait in an unnamed file; the set is the same,
// byte for byte, whatever part of it was in memory, and par2 accepts it.
TEST_F(EncoderTest, SlicesBeyondTheBudgetSpillToAFileAndGiveTheSameSet) {
  // Two slices a piece of 300004 bytes, each more than one staged block, the last one short.
  const std::vector<int64_t> sizes = {600005, 600008, 250001};
  constexpr int64_t kCap = 400000;
  struct Row {
    int64_t r;
    int64_t held;  // recovery slices the budget holds
    unsigned gfWorkers;
    size_t blockSize;
  };
  const Row rows[] = {
      {1, 0, 0, 65536},    // all spilled, exponent 0 (the plain XOR) too
      {3, 0, 1, 100003},   // one worker reads and writes back every slice
      {3, 1, 2, 1 << 20},  // the workers share slices in memory and spilled ones
      {3, 5, 2, 4099},     // all but the last in memory
      {2, 9, 0, 262144},   // a budget above the set: nothing spills
  };
  const std::string spill = Path("spill");
  ASSERT_EQ(::mkdir(spill.c_str(), 0700), 0);
  for (const Row& row : rows) {
    SCOPED_TRACE("R " + std::to_string(row.r) + ", held " + std::to_string(row.held));
    const LayoutPlan plan = PlanRecovery(sizes, row.r, kCap);
    ASSERT_EQ(plan.layout.slicesPerPiece, 2);
    RunShell("rm -rf " + Path("ram") + " " + Path("disk"));
    MakePieces(Path("ram"), "b", sizes);
    MakePieces(Path("disk"), "b", sizes);
    std::vector<std::string> inRam;
    ASSERT_EQ(MakeRecoverySet(Path("ram"), "b", sizes, row.r, kCap, row.blockSize, inRam),
              RecoveryError::kNone);
    // A slice takes its size rounded up to 64 bytes in memory.
    const int64_t stride = (plan.layout.sliceSize + 63) / 64 * 64;
    std::vector<std::string> spilled;
    int64_t held = -1;
    ASSERT_EQ(MakeRecoverySet(Path("disk"), "b", sizes, row.r, kCap, row.blockSize, spilled,
                              row.gfWorkers, {row.held * stride + stride - 1, {spill}}, &held),
              RecoveryError::kNone);
    EXPECT_EQ(held, std::min(row.held, plan.layout.recoverySlices));
    ASSERT_EQ(spilled.size(), inRam.size());
    for (size_t i = 0; i < inRam.size(); ++i) {
      EXPECT_EQ(ReadWholeFile(spilled[i]), ReadWholeFile(inRam[i])) << spilled[i];
    }
    EXPECT_EQ(RunPar2(Path("disk"), "verify b.Slivved_.par2"), 0);
    // The spill file never had a name.
    EXPECT_EQ(ShellOutput("ls -A " + spill), "");
  }
}

TEST_F(EncoderTest, ASpillFileGoesToTheFirstFolderThatTakesOneOrTheSetFails) {
  const std::vector<int64_t> sizes = {5000, 5000};
  MakePieces(Path("pieces"), "b", sizes);
  std::vector<std::string> written;
  EXPECT_EQ(MakeRecoverySet(Path("pieces"), "b", sizes, 2, kLargestSlice, 1000, written, 0,
                            {0, {Path("none"), Path("pieces")}}),
            RecoveryError::kNone);
  EXPECT_EQ(RunPar2(Path("pieces"), "verify b.Slivved_.par2"), 0);
  // No folder takes it: no set, and nothing written.
  RunShell("rm " + Path("pieces/*.par2"));
  EXPECT_EQ(MakeRecoverySet(Path("pieces"), "b", sizes, 2, kLargestSlice, 1000, written, 0,
                            {0, {Path("none"), Path("pieces/b.Slivved_1")}}),
            RecoveryError::kNotWritten);
  EXPECT_EQ(ShellOutput("ls -A " + Path("pieces")), "b.Slivved_1\nb.Slivved_2\n");
}

}  // namespace
