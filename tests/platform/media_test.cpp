/*
 * Checks MountPointOf and IsRemovable against a fake machine: a mountinfo table and a sysfs tree
 * built in a temporary folder and installed with SetMountTablePath and SetSysfsRoot. A path,
 * whether existing, relative or reached through links, maps to the topmost mount covering it.
 * Removability follows the mounted device's removable flag, its file system type or its device
 * name; the tmpfs, network, fuse and overlay cases all come out not removable. Further tests cover
 * the removable override, an unreadable table, the real machine's mounts, free space and physical
 * memory.
 */
#include "platform/media.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <cstdlib>

#include "platform/fault_seam.h"
#include "platform/files.h"
#include "seam_test_base.h"

namespace {

// A fake machine: a mount table and a sysfs tree laid out as the kernel lays them out, with
// class/block entries that link into the device tree.
class Media : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // The table lists resolved paths, so the fake root is resolved once and every expected path is
    // built from it.
    char* real = realpath(Dir().c_str(), nullptr);
    ASSERT_NE(real, nullptr);
    root_ = real;
    std::free(real);
    sys_ = root_ + "/sys";

    // sda and mmcblk0 are fixed, while sdb and sdc are removable. sdc has no partitions, so its
    // mount is a whole disk.
    Disk("pci0/ata1/block/sda", "0", {"sda2"});
    Disk("pci0/usb1/block/sdb", "1", {"sdb1", "sdb2"});
    Disk("pci0/usb2/block/sdc", "1", {});
    Disk("pci0/mmc/block/mmcblk0", "0", {"mmcblk0p1"});
    MakeFolders(sys_ + "/dev/block");
    // The 8:17 entry lets a device be found by its major:minor number when the mount source names
    // no known device, as /dev/root does for the rootlike mount.
    ASSERT_EQ(symlink("../../devices/pci0/usb1/block/sdb/sdb1", (sys_ + "/dev/block/8:17").c_str()),
              0);

    for (const char* folder :
         {"media/USB STICK", "media/cdrom", "media/dvdram", "media/iso", "media/whole", "net",
          "fuse", "run", "overlay", "unknown", "rootlike", "stacked", "plain", "card"}) {
      MakeFolders(root_ + "/" + folder);
    }
    const std::string r = root_;
    // Each line gives the mount id, parent id, major:minor, root, mount point, options, optional
    // fields, a dash, then the type and source. A space in a mount point is written as \040.
    // Mounts 50 and 51 share the stacked point, with 51 on top.
    table_ = WriteFile("mountinfo",
                       "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
                       "30 22 0:26 / " +
                           r +
                           "/run rw,nosuid shared:2 - tmpfs tmpfs rw\n"
                           "40 22 8:17 / " +
                           r +
                           "/media/USB\\040STICK rw shared:5 - vfat /dev/sdb1 rw\n"
                           "41 22 11:0 / " +
                           r +
                           "/media/cdrom ro - iso9660 /dev/sr0 ro\n"
                           "42 22 11:1 / " +
                           r +
                           "/media/dvdram rw - ext2 /dev/sr1 rw\n"
                           "43 22 7:0 / " +
                           r +
                           "/media/iso ro - udf /dev/loop0 ro\n"
                           "44 22 8:32 / " +
                           r +
                           "/media/whole rw - vfat /dev/sdc rw\n"
                           "45 22 0:51 / " +
                           r +
                           "/net rw - nfs4 server:/export rw\n"
                           "46 22 8:18 / " +
                           r +
                           "/fuse rw - fuseblk /dev/sdb2 rw\n"
                           "47 22 0:53 / " +
                           r +
                           "/overlay rw - overlay overlay rw\n"
                           "48 22 8:49 / " +
                           r +
                           "/unknown rw - ext4 /dev/sdd1 rw\n"
                           "49 22 8:17 / " +
                           r +
                           "/rootlike rw - ext4 /dev/root rw\n"
                           "50 22 8:2 / " +
                           r +
                           "/stacked rw - ext4 /dev/sda2 rw\n"
                           "51 50 8:17 / " +
                           r +
                           "/stacked rw - vfat /dev/sdb1 rw\n"
                           "52 22 179:1 / " +
                           r + "/card rw - vfat /dev/mmcblk0p1 rw\n");
    platform::SetMountTablePath(table_);
    platform::SetSysfsRoot(sys_);
  }

  void TearDown() override {
    platform::SetMountTablePath("");
    platform::SetSysfsRoot("");
    PlatformTest::TearDown();
  }

  static void MakeFolders(const std::string& path) {
    // mkdir -p creates every missing level, and the quotes keep names with spaces whole.
    ASSERT_EQ(RunShell("mkdir -p '" + path + "'"), 0);
  }

  // A disk with its removable flag and partitions, and the class/block links to them.
  void Disk(const std::string& where, const std::string& removable,
            const std::vector<std::string>& partitions) {
    const std::string disk = sys_ + "/devices/" + where;
    // The last component of the device path becomes the class/block name, for example sdb from
    // pci0/usb1/block/sdb.
    const std::string name = disk.substr(disk.rfind('/') + 1);
    MakeFolders(disk);
    MakeFolders(sys_ + "/class/block");
    WriteAt(disk + "/removable", removable + "\n");
    ASSERT_EQ(symlink(("../../devices/" + where).c_str(), (sys_ + "/class/block/" + name).c_str()),
              0);
    for (const auto& partition : partitions) {
      MakeFolders(disk + "/" + partition);
      // Each partition folder gets a partition file and its own class/block link beside the
      // disk's.
      WriteAt(disk + "/" + partition + "/partition", "1\n");
      ASSERT_EQ(symlink(("../../devices/" + where + "/" + partition).c_str(),
                        (sys_ + "/class/block/" + partition).c_str()),
                0);
    }
  }

  static void WriteAt(const std::string& path, const std::string& text) {
    platform::File file = platform::File::CreateReplacing(path);
    ASSERT_EQ(file.Write(text.data(), static_cast<int64_t>(text.size())),
              static_cast<int64_t>(text.size()));
  }

  std::string root_;
  std::string sys_;
  std::string table_;
};

struct MediumCase {
  const char* name;
  const char* path;        // below the fake root
  const char* mountPoint;  // below the fake root; "/" for the root file system
  bool removable;
};

// Each row holds a path under the root, its expected mount point and its expected removability.
// The sibling case checks that media/USB STICK2 is not taken to lie under media/USB STICK. The
// fuse case is mounted from sdb2, a partition of the removable sdb, yet it is expected not
// removable.
const MediumCase kMedia[] = {
    {"usb_stick_partition", "media/USB STICK", "media/USB STICK", true},
    {"file_on_usb_stick", "media/USB STICK/big.iso.Slivved_1", "media/USB STICK", true},
    {"not_yet_existing_path", "media/USB STICK/new/folder/piece.1", "media/USB STICK", true},
    {"optical_by_file_system", "media/cdrom/x", "media/cdrom", true},
    {"optical_by_device_name", "media/dvdram", "media/dvdram", true},
    {"udf_image", "media/iso/a/b", "media/iso", true},
    {"whole_disk_stick", "media/whole/p", "media/whole", true},
    {"device_found_by_number", "rootlike/p", "rootlike", true},
    {"topmost_of_stacked_mounts", "stacked/p", "stacked", true},
    {"fixed_disk", "plain/p", "/", false},
    {"fixed_card_partition", "card/p", "card", false},
    {"tmpfs", "run/p", "run", false},
    {"network", "net/p", "net", false},
    {"fuse_on_a_removable_device", "fuse/p", "fuse", false},
    {"overlay", "overlay/p", "overlay", false},
    {"device_unknown_to_sysfs", "unknown/p", "unknown", false},
    {"sibling_with_common_prefix", "media/USB STICK2/p", "/", false},
};

class MediumOf : public Media, public testing::WithParamInterface<MediumCase> {};

TEST_P(MediumOf, MountPointAndRemovable) {
  const MediumCase& c = GetParam();
  const std::string path = root_ + "/" + c.path;
  // The table's first line mounts "/" itself rather than a folder under the fake root, so "/" is
  // kept unprefixed.
  const std::string expected = std::string(c.mountPoint) == "/" ? "/" : root_ + "/" + c.mountPoint;
  EXPECT_EQ(platform::MountPointOf(path), expected);
  EXPECT_EQ(platform::IsRemovable(path), c.removable);
}

INSTANTIATE_TEST_SUITE_P(, MediumOf, testing::ValuesIn(kMedia),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Media, RelativePathsAndLinksLeadToTheirMedium) {
  ASSERT_TRUE(platform::ChangeWorkingDirectory(root_ + "/media/USB STICK"));
  EXPECT_EQ(platform::MountPointOf("piece.1"), root_ + "/media/USB STICK");
  EXPECT_TRUE(platform::IsRemovable("piece.1"));
  // An empty path means the working directory, which here is on the stick.
  EXPECT_TRUE(platform::IsRemovable(""));
  ASSERT_TRUE(platform::ChangeWorkingDirectory(root_));
  EXPECT_FALSE(platform::IsRemovable("plain/piece.1"));
  // The .. leaves media/cdrom, so the path lies on the stick.
  EXPECT_TRUE(platform::IsRemovable("media/cdrom/../USB STICK/x"));

  ASSERT_EQ(symlink((root_ + "/media/USB STICK").c_str(), (root_ + "/plain/stick").c_str()), 0);
  // The link sits on the fixed medium but leads to the stick, and new.bin need not exist.
  EXPECT_EQ(platform::MountPointOf(root_ + "/plain/stick/new.bin"), root_ + "/media/USB STICK");
  EXPECT_TRUE(platform::IsRemovable(root_ + "/plain/stick/new.bin"));
}

TEST_F(Media, OverrideForcesTheAnswer) {
  const std::string stick = root_ + "/media/USB STICK/p";
  const std::string plain = root_ + "/plain/p";
  // The override forces true for plain alone. For every other path it returns nullopt, and the
  // mount table decides.
  platform::seam::OverrideRemovable([plain](const std::string& path) -> std::optional<bool> {
    if (path == plain) return true;
    return std::nullopt;
  });
  EXPECT_TRUE(platform::IsRemovable(plain));
  EXPECT_TRUE(platform::IsRemovable(stick));
  EXPECT_FALSE(platform::IsRemovable(root_ + "/run/p"));
}

TEST_F(Media, UnreadableMountTable) {
  platform::SetMountTablePath(root_ + "/no-table");
  // Without a mount table, nothing is removable.
  EXPECT_FALSE(platform::IsRemovable(root_ + "/media/USB STICK/p"));
  // The nearest existing folder stands in for the mount point; never the root of the system.
  EXPECT_EQ(platform::MountPointOf(root_ + "/media/USB STICK/new/p"), root_ + "/media/USB STICK");
  EXPECT_EQ(platform::MountPointOf(WriteFile("f.bin", "x")), root_);
}

TEST(RealMachine, RootFileSystemHasAMountPoint) {
  EXPECT_EQ(platform::MountPointOf("/"), "/");
  const std::string proc = platform::MountPointOf("/proc/self");
  // On the real machine, /proc is its own mount.
  EXPECT_EQ(proc, "/proc");
}

class FreeSpace : public PlatformTest {};

TEST_F(FreeSpace, FromTheFileSystemInBytes) {
  const int64_t free = platform::FreeSpace(Dir());
  EXPECT_GT(free, 0);
  struct statvfs info;
  ASSERT_EQ(statvfs(Dir().c_str(), &info), 0);
  // The free byte count is a whole number of f_frsize fragments, and a missing folder reports 0.
  EXPECT_EQ(free % static_cast<int64_t>(info.f_frsize), 0);
  EXPECT_EQ(platform::FreeSpace(Path("no/such/folder")), 0);
}

TEST_F(FreeSpace, SeamAnswersBeyondThirtyTwoBits) {
  const int64_t fiveGiB = int64_t{5} << 30;
  // The seam answers 5 GiB, more than 32 bits can hold, for every path, even a missing one. Reset
  // restores the real answer of 0.
  platform::seam::SetFreeSpace([](const std::string&) { return int64_t{5} << 30; });
  EXPECT_EQ(platform::FreeSpace(Dir()), fiveGiB);
  EXPECT_EQ(platform::FreeSpace("/no/such/medium"), fiveGiB);
  platform::seam::Reset();
  EXPECT_EQ(platform::FreeSpace("/no/such/medium"), 0);
}

TEST(PhysicalMemory, IsTheWholeSixtyFourBitProduct) {
  // Both factors are widened to 64 bits before multiplying.
  const uint64_t expected =
      static_cast<uint64_t>(sysconf(_SC_PHYS_PAGES)) * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  EXPECT_GT(platform::PhysicalMemory(), 0u);
  EXPECT_EQ(platform::PhysicalMemory(), expected);
}

}  // namespace
