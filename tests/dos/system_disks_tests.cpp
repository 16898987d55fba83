// SPDX-License-Identifier: Apache-2.0
// This machine's disks from sysfs (a fake sysfs tree made by the test), and block
// devices handed to us as an open descriptor, as the system's disk service hands them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "dos_test_support.h"
#include "loop_device_fixture.h"
#include "machine_system.h"

namespace {

using namespace dostest;

// Parent folders are made with the shell's mkdir -p. A failed ASSERT here returns from this helper
// only, and the caller goes on.
void WriteText(const std::string &path, const std::string &text)
{
    const std::string folder = path.substr(0, path.rfind('/'));
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
    // The text is written exactly, with no newline added, and the temporary stream closes the file
    // at the end of the statement.
    std::ofstream(path) << text;
}

// Each entry becomes block/<name>. Its size goes into the size file, the device folder exists only
// when hasDevice is set, and the extra files are given as paths under that folder.
struct FakeBlock {
    const char *name;
    bool hasDevice;
    const char *size;
    std::vector<std::pair<const char *, std::string>> files;
};

TEST(SystemDisks, ListsTheWholeDisksWorthEditingInAStableOrder)
{
    testimg::TempDir root;
    // A binary header followed by space-padded text. The listing is expected to report only the
    // trimmed text.
    const std::string serialPage = std::string("\0\x80\0\x0a", 4) + "  WD-12345  ";
    // Only seven of the fourteen entries come back. The ones left out are the zero-size sdc and
    // loop1, loop2 (no backing file), ram0, zram0, dm-0 and mmcblk0boot0.
    const FakeBlock blocks[] = {
        {"sdb", true, "1000", {{"device/model", "USB Stick  \n"}, {"removable", "1"}, {"device/vpd_pg80", serialPage}}},
        {"sda", true, "2000", {{"device/model", "Samsung SSD"}}},
        {"sdaa", true, "3000", {}},
        {"nvme0n1", true, "4000", {{"device/model", "NVMe Disk"}, {"device/serial", "S4EVNX0N"}}},
        {"vda", true, "5000", {{"serial", "virtio-1"}}},
        {"mmcblk0", true, "6000", {{"device/name", "SD16G"}, {"device/serial", "0x1234"}}},
        {"mmcblk0boot0", true, "100", {}},
        {"loop0", false, "7000", {{"loop/backing_file", "/srv/disk.img"}}},
        {"loop1", false, "0", {}},
        {"loop2", false, "8000", {}},
        {"ram0", false, "8192", {}},
        {"zram0", false, "8192", {}},
        {"dm-0", false, "8192", {}},
        {"sdc", true, "0", {{"device/model", "Card Reader"}}},
    };
    for (const FakeBlock &b : blocks) {
        const std::string folder = root.path() + "/block/" + b.name;
        WriteText(folder + "/size", b.size);
        if (b.hasDevice) {
            // The device folder is made before any device/ files are written, so mkdir never finds
            // it already there.
            ASSERT_EQ(::mkdir((folder + "/device").c_str(), 0755), 0);
        }
        for (const auto &[file, text] : b.files)
            WriteText(folder + "/" + file, text);
    }
    ::setenv("TARVIN_SYSFS_ROOT", root.path().c_str(), 1);
    // The fake root is set only around the listing call. Queries below read the kept list, and
    // later tests see the real sysfs.
    const uint32_t count = MachineListSystemDisks();
    ::unsetenv("TARVIN_SYSFS_ROOT");

    struct Expected {
        const char *path, *model, *serial;
        uint64_t sectors;
        uint32_t removable;
    };
    // The expected order puts nvme first, then the sd disks with shorter names first (sdaa after
    // sdb), then vda, mmcblk0 and loop0. The model field holds the trimmed model file, the device
    // name file for mmcblk0, and the backing file path for loop0.
    const Expected expected[] = {
        {"/dev/nvme0n1", "NVMe Disk", "S4EVNX0N", 4000, 0},
        {"/dev/sda", "Samsung SSD", "", 2000, 0},
        {"/dev/sdb", "USB Stick", "WD-12345", 1000, 1},
        {"/dev/sdaa", "", "", 3000, 0},
        {"/dev/vda", "", "virtio-1", 5000, 0},
        {"/dev/mmcblk0", "SD16G", "0x1234", 6000, 0},
        {"/dev/loop0", "/srv/disk.img", "", 7000, 0},
    };
    ASSERT_EQ(count, std::size(expected));
    for (uint32_t i = 0; i < count; ++i) {
        MachineSystemDisk disk;
        ASSERT_EQ(MachineQuerySystemDisk(i, &disk), 0u);
        EXPECT_STREQ(disk.path, expected[i].path) << i;
        EXPECT_STREQ(disk.model, expected[i].model) << i;
        EXPECT_STREQ(disk.serial, expected[i].serial) << i;
        EXPECT_EQ(disk.sectorCount, expected[i].sectors) << i;
        EXPECT_EQ(disk.removable, expected[i].removable) << i;
    }
    MachineSystemDisk disk;
    // An index equal to the count is past the end and is refused.
    EXPECT_EQ(MachineQuerySystemDisk(count, &disk), 87u);
}

// A block device the test opens itself and hands over, as the disk service does after
// the user allowed it; the lock files live in a runtime folder of the test's.
class HandedOverDisk : public testimg::StandardDiskOnLoopDevice<MachineTest> {
protected:
    void SetUp() override
    {
        StandardDiskOnLoopDevice::SetUp();
        // The base fixture may have skipped the test, and then no runtime folder or environment is
        // set up.
        if (IsSkipped())
            return;
        runtime = dir.file("runtime");
        ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    void TearDown() override
    {
        // The base teardown runs while XDG_RUNTIME_DIR still points into the test folder. Only
        // after that is the variable cleared.
        StandardDiskOnLoopDevice::TearDown();
        ::unsetenv("XDG_RUNTIME_DIR");
    }
    uint32_t AttachOpened(int flags, uint32_t machineFlags = 0)
    {
        // A failed open yields -1. That is recorded as a failure and still passed on, and the
        // attach refuses it.
        const int fd = ::open(loop.c_str(), flags | O_CLOEXEC);
        EXPECT_GE(fd, 0);
        // The descriptor passes to the machine, which closes it even when it refuses it, as the
        // HandedOverDescriptor test checks.
        return MachineAttachDescriptor(fd, loop.c_str(), machineFlags);
    }
    std::string runtime;
};

TEST_F(HandedOverDisk, AttachesLikeTheDeviceAndRoundTripsAWrite)
{
    ASSERT_EQ(AttachOpened(O_RDWR | O_EXCL), 0u);
    // The layout matches the image-file tests: C: starts at sector 63, D: at 64323, and 1: spans
    // all 96390 sectors.
    EXPECT_EQ(DeviceSummary(), "C:63+64197 D:64323+32067 1:0+96390");
    // The descriptor holds the whole device exclusively for as long as it is attached.
    EXPECT_LT(::open(loop.c_str(), O_RDONLY | O_EXCL | O_CLOEXEC), 0);

    HFILE h = 0;
    ASSERT_EQ(Open("C:", kWriteMode, &h), 0u);
    std::vector<unsigned char> sector(512, 0x5A);
    ULONG moved = 0;
    // C: byte offset 5*512 is disk sector 63+5 = 68. That is where the check below reads the loop
    // device's backing file.
    ASSERT_EQ(DosSetFilePtr(h, 5 * 512, FILE_BEGIN, &moved), 0u);
    ASSERT_EQ(DosWrite(h, sector.data(), 512, &moved), 0u);
    EXPECT_EQ(moved, 512u);
    EXPECT_EQ(DosClose(h), 0u);
    EXPECT_EQ(testimg::ReadFileBytes(image, (63 + 5) * 512, 512), sector);
}

TEST_F(HandedOverDisk, ShareModesHoldBetweenHandlesAndProcesses)
{
    ASSERT_EQ(AttachOpened(O_RDWR | O_EXCL), 0u);
    HFILE reader = 0, writer = 0;
    ASSERT_EQ(Open("C:", kReadMode, &reader), 0u);
    // The held reader makes a write open of C: fail.
    EXPECT_EQ(Open("C:", kWriteMode, &writer), 32u);
    EXPECT_EQ(DosClose(reader), 0u);

    // Another program of this user that has the same device handed over, read-only,
    // keeps C: open denying writes.
    HeldInAnotherProcess other(
        [](const std::string &path) -> APIRET {
            MachineReset();
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (APIRET rc = MachineAttachDescriptor(fd, path.c_str(), 0))
                return rc;
            HFILE held = 0;
            return Open("C:", kReadMode, &held);
        },
        loop);
    ASSERT_EQ(other.result(), 0u);
    // Only the child's reader remains open, yet the write open is still refused.
    EXPECT_EQ(Open("C:", kWriteMode, &writer), 32u);
}

TEST_F(HandedOverDisk, ReadOnlyDescriptorOrFlagRefusesWrites)
{
    // Read-only comes either from the descriptor (O_RDONLY) or from MACHINE_READ_ONLY on a
    // writable descriptor. Reset before each pass ensures only one attachment exists.
    for (const auto &[openFlags, machineFlags] : {std::pair{O_RDONLY, 0u}, std::pair{O_RDWR | O_EXCL, MACHINE_READ_ONLY}}) {
        MachineReset();
        ASSERT_EQ(AttachOpened(openFlags, machineFlags), 0u);
        HFILE h = 0;
        EXPECT_EQ(Open("C:", kWriteMode, &h), 19u);
    }
}

TEST(HandedOverDescriptor, OnlyBlockDevicesAreTakenAndTheDescriptorIsAlwaysClosed)
{
    testimg::TempDir dir;
    testimg::MakeStandardDisk(dir.file("disk.img"));
    const int fd = ::open(dir.file("disk.img").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // A regular file is not a block device, so it is refused even though it holds a valid disk
    // image.
    EXPECT_EQ(MachineAttachDescriptor(fd, "disk.img", 0), MACHINE_ERROR_NOT_A_MEDIUM);
    // F_GETFD gives -1 only for a descriptor that is no longer open, so this checks that the
    // refusal closed it.
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << "the refused descriptor stays open";
    EXPECT_EQ(MachineAttachDescriptor(-1, "x", 0), 87u);
    // Neither refused attach left a device behind.
    EXPECT_EQ(MachineDeviceCount(), 0u);
}

}  // namespace
