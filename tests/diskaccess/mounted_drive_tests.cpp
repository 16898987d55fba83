// SPDX-License-Identifier: Apache-2.0
// Sectors the kernel has mounted, or that another program holds exclusively, may be read
// but not written, by any method and whatever the lock requirement; the rest of the disk
// stays writable, as for a partitioning tool. Needs root and loop devices (and the file
// system for a mount); skips elsewhere.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "backend_fixture.h"
#include "kelmor.h"
#include "machine.h"
#include "machine_testing.h"
#include "loop_device.h"

namespace kelmortest {
namespace {

constexpr uint32_t kLockRequirements[] = {0, 1, 2};
constexpr uint32_t kRunSectors = 4;

class ClaimedPartitionTest : public testing::Test {
protected:
    void SetUp() override
    {
        MachineReset();
        MachineTestClearHooks();
        image_ = dir_.file("disk.img");
        testimg::DiskSpec spec;
        spec.primaries = {{0x06, 64197, true}, {0x83, 16384}};
        placed_ = testimg::MakeDiskImage(image_, spec);
        std::string whyNot;
        loop_ = LoopDevice::Attach(image_, &whyNot);
        if (!loop_)
            GTEST_SKIP() << whyNot;
        if (loop_->PartitionPath(1).empty() || loop_->PartitionPath(2).empty())
            GTEST_SKIP() << "no partition devices for " << loop_->path();
        ASSERT_EQ(MachineAttachDisk(loop_->path().c_str(), 0), 0u);
    }
    void TearDown() override { MachineReset(); }

    Bytes ImageSectors(uint32_t sector, uint32_t count) const
    {
        return testimg::ReadFileBytes(image_, uint64_t{sector} * kSectorSize, uint64_t{count} * kSectorSize);
    }

    // Every write into the run at disk sector `sector` is refused (32 or 108) while its
    // reads work; the image shows nothing was written.
    void ExpectReadableButNotWritten(uint32_t sector, bool onDriveC)
    {
        const Bytes before = ImageSectors(sector, kRunSectors);
        const Bytes pattern = Pattern(kRunSectors, 50);
        Bytes buffer(kRunSectors * kSectorSize);
        EXPECT_EQ(ABS_ReadSectors(kDisk1, sector, kRunSectors, buffer.data(), 0), 0u);
        EXPECT_EQ(buffer, before);
        for (uint32_t lock : kLockRequirements) {
            SCOPED_TRACE("lock requirement " + std::to_string(lock));
            ExpectRefused(ABS_WriteSectors(kDisk1, sector, kRunSectors, pattern.data(), lock));
            if (onDriveC)
                ExpectRefused(LOG1_WriteSectors(kDriveC, sector - kHiddenSectorsC, kRunSectors, pattern.data(), lock));
        }
        if (onDriveC) {
            ExpectRefused(LOG2_WriteBytes(kDriveC, (sector - kHiddenSectorsC) * kSectorSize, kRunSectors * kSectorSize,
                                          pattern.data()));
            EXPECT_EQ(LOG1_ReadSectors(kDriveC, sector - kHiddenSectorsC, kRunSectors, buffer.data(), 0), 0u);
            EXPECT_EQ(buffer, before);
        }
        EXPECT_EQ(ImageSectors(sector, kRunSectors), before);
    }

    static void ExpectRefused(uint32_t rc) { EXPECT_TRUE(rc == 32 || rc == 108) << "write gave " << rc; }

    // Sectors outside the held partition take writes through the disk.
    void ExpectWritable(uint32_t sector)
    {
        const Bytes pattern = Pattern(1, 51);
        const Bytes before = ImageSectors(sector, 1);
        EXPECT_EQ(ABS_WriteSectors(kDisk1, sector, 1, pattern.data(), 0), 0u);
        EXPECT_EQ(ImageSectors(sector, 1), pattern);
        EXPECT_EQ(ABS_WriteSectors(kDisk1, sector, 1, before.data(), 0), 0u);
    }

    testimg::TempDir dir_;
    std::string image_;
    std::vector<testimg::PlacedVolume> placed_;
    std::unique_ptr<LoopDevice> loop_;
};

TEST_F(ClaimedPartitionTest, MountedLinuxPartitionIsNotWritten)
{
    std::string whyNot;
    std::unique_ptr<Mount> mounted = Mount::FreshExt4(loop_->PartitionPath(2), dir_.file("mnt"), &whyNot);
    if (!mounted)
        GTEST_SKIP() << whyNot;
    ExpectReadableButNotWritten(placed_[1].start + 2, false);
    ExpectWritable(0);                   // the partition table
    ExpectWritable(placed_[0].start + 8);  // drive C:, not mounted
}

// An exclusive open is the claim a mount makes; unlike a mount it needs no file system
// driver, so this runs wherever loop devices do.
TEST_F(ClaimedPartitionTest, ExclusivelyHeldDriveIsNotWritten)
{
    const int held = open(loop_->PartitionPath(1).c_str(), O_RDONLY | O_EXCL);
    ASSERT_GE(held, 0);
    ExpectReadableButNotWritten(kHiddenSectorsC + 8, true);
    ExpectWritable(0);
    ExpectWritable(placed_[1].start);
    close(held);
}

}  // namespace
}  // namespace kelmortest
