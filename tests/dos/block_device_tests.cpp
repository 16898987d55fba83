// SPDX-License-Identifier: Apache-2.0
// A disk that is a real block device: a loop device over an image. Needs root and loop
// devices with partition nodes; skips elsewhere.
#include <fcntl.h>
#include <unistd.h>

#include "dos_test_support.h"
#include "loop_device_fixture.h"

namespace {

using namespace dostest;

// Whether an exclusive open of `path` succeeds now: the claim a mount or a lock makes.
bool CanClaim(const std::string &path)
{
    // On Linux, O_EXCL without O_CREAT on a block device fails while the device is mounted or held
    // exclusively elsewhere. The descriptor is closed at once, so the probe itself leaves no claim
    // behind.
    const int fd = ::open(path.c_str(), O_RDONLY | O_EXCL | O_CLOEXEC);
    if (fd >= 0)
        ::close(fd);
    return fd >= 0;
}

class BlockDevice : public testimg::StandardDiskOnLoopDevice<MachineTest> {
protected:
    void SetUp() override
    {
        StandardDiskOnLoopDevice::SetUp();
        // The base fixture skips without root or loop devices; `device` and `loop` must not be
        // used then.
        if (IsSkipped())
            return;
        partition = device->PartitionPath(1);
        // An empty path means the loop device got no partition node, so the partition claim checks
        // below could not run.
        if (partition.empty())
            GTEST_SKIP() << "no partition node for " << loop;
        // The whole loop device is attached, not its partition node, so the machine reads the
        // table itself.
        ASSERT_EQ(MachineAttachDisk(loop.c_str(), 0), 0u);
    }
    std::string partition;
};

TEST_F(BlockDevice, DrivesAndGeometryAsOnTheImage)
{
    // This is the same layout as the standard image attached as a file: devices[2] is disk 1,
    // listed after drives C: and D:.
    EXPECT_EQ(DeviceSummary(), "C:63+64197 D:64323+32067 1:0+96390");
    const auto devices = ListDevices();
    EXPECT_EQ(devices[2].heads, 255u);
    EXPECT_EQ(devices[2].sectorsPerTrack, 63u);
    EXPECT_EQ(std::string(devices[2].source), loop);
}

// A lock on a read handle claims the partition only until unlock. A write open claims it by
// itself, and that claim lasts until close even across a lock/unlock pair.
TEST_F(BlockDevice, LockAndWriteOpenClaimThePartition)
{
    HFILE h = 0;
    ASSERT_EQ(Open("C:", kReadMode, &h), 0u);
    ASSERT_EQ(Ioctl(h, IOCTL_DISK, DSK_LOCKDRIVE, nullptr, 0), 0u);
    EXPECT_FALSE(CanClaim(partition)) << "the lock holds the partition";
    EXPECT_EQ(Ioctl(h, IOCTL_DISK, DSK_UNLOCKDRIVE, nullptr, 0), 0u);
    EXPECT_TRUE(CanClaim(partition));
    DosClose(h);

    ASSERT_EQ(Open("C:", kWriteMode, &h), 0u);
    EXPECT_FALSE(CanClaim(partition)) << "the write open holds the partition";
    EXPECT_EQ(Ioctl(h, IOCTL_DISK, DSK_LOCKDRIVE, nullptr, 0), 0u) << "its own claim is no conflict";
    EXPECT_EQ(Ioctl(h, IOCTL_DISK, DSK_UNLOCKDRIVE, nullptr, 0), 0u);
    EXPECT_FALSE(CanClaim(partition)) << "unlocking keeps the write open's claim";
    DosClose(h);
    EXPECT_TRUE(CanClaim(partition));
}

TEST_F(BlockDevice, DiskLockClaimsTheWholeDisk)
{
    HFILE disk = 0;
    ASSERT_EQ(OpenDisk('1', &disk), 0u);
    // The physical-disk lock claims the loop device itself, which then also blocks a write open of
    // any drive on that disk.
    ASSERT_EQ(Ioctl(disk, IOCTL_PHYSICALDISK, PDSK_LOCKPHYSDRIVE, nullptr, 0), 0u);
    EXPECT_FALSE(CanClaim(loop));
    HFILE h = 0;
    EXPECT_EQ(Open("D:", kWriteMode, &h), ERROR_SHARING_VIOLATION) << "a partition of a claimed disk";
    EXPECT_EQ(Ioctl(disk, IOCTL_PHYSICALDISK, PDSK_UNLOCKPHYSDRIVE, nullptr, 0), 0u);
    EXPECT_TRUE(CanClaim(loop));
    CloseDisk(disk);
}

TEST_F(BlockDevice, PartitionHeldElsewhereRefusesWriteOpenAndLock)
{
    // Another holder's exclusive open refuses the machine's write open and both locks, while plain
    // reads still work.
    const int held = ::open(partition.c_str(), O_RDONLY | O_EXCL | O_CLOEXEC);
    ASSERT_GE(held, 0);
    HFILE h = 0;
    EXPECT_EQ(Open("C:", kWriteMode, &h), ERROR_SHARING_VIOLATION);
    ASSERT_EQ(Open("C:", kReadMode, &h), 0u) << "reading a held drive works";
    EXPECT_EQ(Ioctl(h, IOCTL_DISK, DSK_LOCKDRIVE, nullptr, 0), ERROR_DRIVE_LOCKED);
    DosClose(h);

    HFILE disk = 0;
    ASSERT_EQ(OpenDisk('1', &disk), 0u);
    EXPECT_EQ(Ioctl(disk, IOCTL_PHYSICALDISK, PDSK_LOCKPHYSDRIVE, nullptr, 0), ERROR_DRIVE_LOCKED)
        << "a disk with a held partition cannot be claimed";
    CloseDisk(disk);
    ::close(held);
}

}  // namespace
