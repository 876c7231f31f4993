// Slivver rebuilds pieces from PAR 2.0 sets, its own and those par2 wrote (with one slice per
// piece, several, or beside a GNU split series), and never changes anything when it cannot.
#include "recovery/rebuild.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "integrity/gnu_tools.h"
#include "integrity/text_file.h"
#include "recovery/par2_fixture.h"
#include "recovery/par2_reader.h"
#include "recovery/recovery_layout.h"

namespace {

// Adds helpers on top of RecoverySetTest that scan a folder's PAR2 files, assess a set, rebuild
// it, and compare pieces with copies made beforehand.
class RebuildTest : public RecoverySetTest {
 protected:
  // Copies the pieces aside, to compare with after the rebuild.
  void KeepOriginals(const std::string& folder, const std::vector<std::string>& names) {
    RunShell("mkdir -p " + Path("originals"));
    for (const std::string& name : names) {
      RunShell("cp " + ShellQuoted(folder + "/" + name) + " " + Path("originals"));
    }
  }

  // Scans the folder's PAR2 files for the one set that names the first piece.
  Par2Set SetFor(const std::string& folder, const std::string& firstPiece) {
    // The first set that names the piece is returned; if none does, the test fails and an empty
    // set comes back.
    const Par2Scan scan = ScanPar2Files(Par2FilesIn(folder));
    for (const Par2Set& set : scan.sets) {
      if (set.FileNamed(firstPiece) != nullptr) return set;
    }
    ADD_FAILURE() << "no set names " << firstPiece;
    return {};
  }

  // Rebuilds and places; the assessment's damaged and missing names in order.
  RebuildResult Repair(const std::string& folder, const std::string& firstPiece,
                       std::vector<std::string>& bad) {
    const Par2Set set = SetFor(folder, firstPiece);
    const SetAssessment assessment = AssessSet(set, folder);
    for (const AssessedFile& file : assessment.files) {
      // Both damaged and missing files are collected here, in the order the assessment lists them.
      if (file.state != FileState::kGood) bad.push_back(file.name);
    }
    RebuildResult result = RebuildFiles(set, folder, assessment, folder);
    // Rebuilt files are placed only after a successful rebuild; on an error nothing is placed.
    if (result.error == RebuildError::kNone) {
      EXPECT_EQ(PlaceRebuiltFiles(result.files), 0);
    }
    return result;
  }

  void ExpectOriginals(const std::string& folder, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      EXPECT_TRUE(FilesEqual(folder + "/" + name, Path("originals/" + name))) << name;
    }
  }
};

TEST_F(RebuildTest, OwnSetRebuildsADeletedAndAFlippedPiece) {
  const std::string folder = Path("pieces");
  // Two of the five pieces are lost against two recovery pieces, which is exactly enough.
  const std::vector<int64_t> sizes = {30000, 30000, 30000, 30000, 1234};
  const std::vector<std::string> names = MakePieces(folder, "big.iso", sizes);
  std::vector<std::string> written;
  ASSERT_EQ(MakeRecoverySet(folder, "big.iso", sizes, 2, kLargestSlice, 65536, written),
            RecoveryError::kNone);
  KeepOriginals(folder, names);
  std::remove((folder + "/" + names[3]).c_str());
  // Offset 29999 is the last byte of a 30000-byte piece.
  FlipByte(folder + "/" + names[1], 29999);
  std::vector<std::string> bad;
  const RebuildResult result = Repair(folder, names[0], bad);
  ASSERT_EQ(result.error, RebuildError::kNone);
  // Sorting makes the check independent of the assessment's order.
  std::sort(bad.begin(), bad.end());
  EXPECT_EQ(bad, (std::vector<std::string>{names[1], names[3]}));
  ExpectOriginals(folder, names);
  // The damaged piece is kept aside, the deleted one simply comes back.
  EXPECT_TRUE(NameTaken(folder + "/" + names[1] + ".damaged"));
  EXPECT_FALSE(NameTaken(folder + "/" + names[3] + ".damaged"));
  // grep -q exits 1 when nothing matches, so this checks that no temporary file remains.
  EXPECT_EQ(RunShell("ls " + ShellQuoted(folder) + " | grep -q tmp"), 1);  // none left
}

// One row of damage against a set that par2 wrote. expected is the rebuild's error, and more is
// how many further recovery slices the rebuild reports it needs.
struct Par2Row {
  const char* name;
  std::vector<int64_t> sizes;
  int64_t sliceSize;
  int64_t recovery;
  std::vector<std::pair<size_t, int64_t>> flips;  // piece, offset
  std::vector<size_t> deleted;
  std::vector<std::pair<size_t, int64_t>> truncated;  // piece, new size
  RebuildError expected = RebuildError::kNone;
  int64_t more = 0;
};

void PrintTo(const Par2Row& row, std::ostream* out) {
  *out << row.name;
}

class RepairsPar2Sets : public RebuildTest, public testing::WithParamInterface<Par2Row> {};

TEST_P(RepairsPar2Sets, AsPar2WroteThem) {
  const Par2Row& row = GetParam();
  const std::string folder = Path("pieces");
  const std::vector<std::string> names = MakePieces(folder, "big.iso", row.sizes, 9);
  std::string list;
  for (const std::string& name : names) list += " " + ShellQuoted(name);
  // par2 writes these sets itself, with the row's slice size and recovery slice count.
  ASSERT_EQ(RunPar2(folder, "create -s" + std::to_string(row.sliceSize) + " -c" +
                                std::to_string(row.recovery) + " big.iso.par2" + list),
            0);
  KeepOriginals(folder, names);
  for (const auto& [piece, offset] : row.flips) FlipByte(folder + "/" + names[piece], offset);
  for (const size_t piece : row.deleted) std::remove((folder + "/" + names[piece]).c_str());
  for (const auto& [piece, size] : row.truncated) {
    ASSERT_EQ(::truncate((folder + "/" + names[piece]).c_str(), size), 0);
  }
  // A listing with modification times to the nanosecond, plus checksums, so a failed rebuild can
  // be shown to have neither edited nor created anything.
  const std::string before =
      ShellOutput("cd " + ShellQuoted(folder) + " && ls -l --time-style=+%s.%N && md5sum *");
  std::vector<std::string> bad;
  const RebuildResult result = Repair(folder, names[0], bad);
  EXPECT_EQ(result.error, row.expected);
  if (row.expected == RebuildError::kNone) {
    ExpectOriginals(folder, names);
  } else {
    EXPECT_EQ(result.more, row.more);
    // Nothing changed, nothing left behind.
    EXPECT_EQ(
        ShellOutput("cd " + ShellQuoted(folder) + " && ls -l --time-style=+%s.%N && md5sum *"),
        before);
  }
}

// At slice size 4096 each 40000-byte piece has ten slices: nine full ones and one of 3136 bytes.
// SeveralSlicesPerPiece touches slices 0 and 9 of piece 0, slice 1 of piece 2, and slices 7 to 9
// of piece 1 (truncated at 30000), six slices against eight. ManySlicesLost deletes ten slices
// against four, so six more are needed. TooManyLost loses two one-slice pieces against one
// recovery slice.
const Par2Row kPar2Rows[] = {
    {"OneSlicePerPiece", {40000, 40000, 17003}, 40000, 2, {{2, 17002}}, {0}, {}},
    {"SeveralSlicesPerPiece",
     {40000, 40000, 17003},
     4096,
     8,
     {{0, 100}, {0, 39999}, {2, 5000}},
     {},
     {{1, 30000}}},
    {"TooManyLost", {40000, 40000, 17003}, 40000, 1, {}, {0, 1}, {}, RebuildError::kNotEnough, 1},
    {"ManySlicesLost", {40000, 40000, 17003}, 4096, 4, {}, {1}, {}, RebuildError::kNotEnough, 6},
};

INSTANTIATE_TEST_SUITE_P(Rows, RepairsPar2Sets, testing::ValuesIn(kPar2Rows),
                         [](const testing::TestParamInfo<Par2Row>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(RebuildTest, RepairsAGnuSplitSeriesWithAPar2SetBesideIt) {
  const std::string folder = Path("split");
  RunShell("mkdir -p " + folder);
  WriteRandomFile("split/whole", 100000, 4);
  // split cuts the 100000 bytes into three 30000-byte parts and one of 10000, then the whole file
  // is removed so only the series remains.
  ASSERT_EQ(RunShell("cd " + folder + " && split -b 30000 whole whole.part && rm whole"), 0);
  const std::vector<std::string> names = {"whole.partaa", "whole.partab", "whole.partac",
                                          "whole.partad"};
  // With 30000-byte slices each part is one slice, so the single recovery slice covers the one
  // deleted part.
  ASSERT_EQ(RunPar2(folder, "create -s30000 -c1 whole.par2 whole.part*"), 0);
  KeepOriginals(folder, names);
  std::remove((folder + "/whole.partac").c_str());
  std::vector<std::string> bad;
  ASSERT_EQ(Repair(folder, "whole.partaa", bad).error, RebuildError::kNone);
  EXPECT_EQ(bad, (std::vector<std::string>{"whole.partac"}));
  ExpectOriginals(folder, names);
}

// The singular case: one file of three slices, recovery exponents 0 and 21845, slices 0 and 2
// (logarithms 1 and 4) damaged. par2 itself aborts here after emptying the file; Slivver says a
// recovery slice more is needed and changes nothing, and with one more it rebuilds.
TEST_F(RebuildTest, SingularMatrixChangesNothingAndAnotherRecoverySliceSolvesIt) {
  const std::string folder = Path("one");
  RunShell("mkdir -p " + folder);
  WriteRandomFile("one/data.bin", 3 * 4096, 6);
  KeepOriginals(folder, {"data.bin"});
  ASSERT_EQ(RunPar2(folder, "create -s4096 -c1 a.par2 data.bin"), 0);
  // Sets a and b cover the same file with the same slice size, and the test expects the scan to
  // merge them into one set with two recovery slices.
  ASSERT_EQ(RunPar2(folder, "create -s4096 -f21845 -c1 b.par2 data.bin"), 0);
  // A third recovery slice, exponent 1, kept out of reach for now.
  ASSERT_EQ(RunPar2(folder, "create -s4096 -f1 -c1 c.par2 data.bin"), 0);
  // Moving c aside leaves two recovery slices, exactly as many as there are damaged slices.
  ASSERT_EQ(RunShell("mkdir " + Path("later") + " && mv " + folder + "/c.* " + Path("later")), 0);
  FlipByte(folder + "/data.bin", 10);
  FlipByte(folder + "/data.bin", 2 * 4096 + 10);
  // A copy of the damaged file, used to show that the failed rebuild left it byte for byte
  // unchanged.
  RunShell("cp " + folder + "/data.bin " + Path("damaged.bin"));

  const Par2Set set = SetFor(folder, "data.bin");
  ASSERT_EQ(set.recovery.size(), 2u);
  EXPECT_EQ(set.recovery.count(21845), 1u);
  const SetAssessment assessment = AssessSet(set, folder);
  EXPECT_EQ(assessment.missingSlices, 2);
  // The count alone says two recovery slices suffice; it is the solve that fails and then asks for
  // one more.
  EXPECT_EQ(assessment.MoreNeeded(), 0);
  const RebuildResult result = RebuildFiles(set, folder, assessment, folder);
  EXPECT_EQ(result.error, RebuildError::kNotEnough);
  EXPECT_EQ(result.more, 1);
  EXPECT_TRUE(FilesEqual(folder + "/data.bin", Path("damaged.bin")));
  EXPECT_EQ(RunShell("ls " + folder + " | grep -q tmp"), 1);

  // Bringing back c's files adds a third recovery slice, and with it the rebuild succeeds.
  ASSERT_EQ(RunShell("mv " + Path("later") + "/* " + folder), 0);
  std::vector<std::string> bad;
  ASSERT_EQ(Repair(folder, "data.bin", bad).error, RebuildError::kNone);
  ExpectOriginals(folder, {"data.bin"});
}

// On read-only media the rebuilt piece is made elsewhere and the pieces' folder stays as it is.
TEST_F(RebuildTest, RebuildsIntoAnotherFolderWithoutTouchingThePieces) {
  const std::string folder = Path("pieces");
  const std::vector<int64_t> sizes = {5000, 5000, 5000};
  const std::vector<std::string> names = MakePieces(folder, "big.iso", sizes);
  std::vector<std::string> written;
  // Blocks of 1000 bytes divide each 5000-byte piece evenly.
  ASSERT_EQ(MakeRecoverySet(folder, "big.iso", sizes, 1, kLargestSlice, 1000, written),
            RecoveryError::kNone);
  KeepOriginals(folder, names);
  std::remove((folder + "/" + names[1]).c_str());
  RunShell("mkdir -p " + Path("work"));
  const Par2Set set = SetFor(folder, names[0]);
  // The rebuilt piece is made in the work folder, while its final path still points into the
  // pieces folder.
  const RebuildResult result = RebuildFiles(set, folder, AssessSet(set, folder), Path("work"));
  ASSERT_EQ(result.error, RebuildError::kNone);
  ASSERT_EQ(result.files.size(), 1u);
  EXPECT_EQ(result.files[0].path, folder + "/" + names[1]);
  // rfind from position 0 is a prefix test, so this checks that the temporary file lies under
  // work/.
  EXPECT_EQ(result.files[0].temporary.rfind(Path("work/"), 0), 0u);
  EXPECT_TRUE(FilesEqual(result.files[0].temporary, Path("originals/" + names[1])));
  // Nothing is placed without PlaceRebuiltFiles, so the deleted piece stays absent.
  EXPECT_FALSE(NameTaken(folder + "/" + names[1]));
  DiscardRebuiltFiles(result.files);
  // Discarding removes the temporary file.
  EXPECT_FALSE(NameTaken(result.files[0].temporary));
}

}  // namespace
