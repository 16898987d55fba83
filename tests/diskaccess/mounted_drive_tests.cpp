// A drive the kernel has mounted, or that another program holds exclusively, may be read
// but not written, by any method. Needs root and loop devices (and vfat for the mount);
// skips elsewhere.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "access_methods.h"
#include "backend_fixture.h"
#include "kelmor.h"
#include "machine.h"
#include "machine_testing.h"
#include "loop_device.h"

namespace kelmortest {
namespace {

class ClaimedPartitionTest : public testing::Test {
protected:
    void SetUp() override
    {
        MachineReset();
        MachineTestClearHooks();
        image_ = dir_.file("disk.img");
        testimg::MakeStandardDisk(image_);
        std::string whyNot;
        loop_ = LoopDevice::Attach(image_, &whyNot);
        if (!loop_)
            GTEST_SKIP() << whyNot;
        partition_ = loop_->PartitionPath(1);
        if (partition_.empty())
            GTEST_SKIP() << "no partition device for " << loop_->path();
    }
    void TearDown() override { MachineReset(); }

    // With drive C:'s partition claimed by the kernel, reads work and writes through
    // every method are refused; afterwards the image shows nothing was written.
    void ExpectReadableButNotWritable()
    {
        ASSERT_EQ(MachineAttachDisk(loop_->path().c_str(), 0), 0u);
        const Bytes before = DriveStart();
        const Bytes pattern = Pattern(4, 50);
        for (const AccessMethod &method : kAllMethods) {
            SCOPED_TRACE(method.name);
            const uint32_t rba = kHiddenSectorsC - method.diskSector;
            Bytes buffer(4 * kSectorSize);
            EXPECT_EQ(method.read(method.device, rba, 4, buffer.data()), 0u);
            EXPECT_EQ(buffer, before);
            const uint32_t rc = method.write(method.device, rba, 4, pattern.data());
            EXPECT_TRUE(rc == 32 || rc == 108) << "write gave " << rc;
        }
        MachineReset();
        EXPECT_EQ(DriveStart(), before);
    }

    Bytes DriveStart() const
    {
        return testimg::ReadFileBytes(image_, uint64_t{kHiddenSectorsC} * kSectorSize, 4 * kSectorSize);
    }

    testimg::TempDir dir_;
    std::string image_;
    std::unique_ptr<LoopDevice> loop_;
    std::string partition_;
};

TEST_F(ClaimedPartitionTest, MountedDriveIsNotWritten)
{
    std::string whyNot;
    std::unique_ptr<Mount> mounted = Mount::ReadOnlyVfat(partition_, dir_.file("mnt"), &whyNot);
    if (!mounted)
        GTEST_SKIP() << whyNot;
    ExpectReadableButNotWritable();
}

// An exclusive open is the claim a mount makes; unlike a mount it needs no file system
// driver, so this runs wherever loop devices do.
TEST_F(ClaimedPartitionTest, ExclusivelyHeldDriveIsNotWritten)
{
    const int held = open(partition_.c_str(), O_RDONLY | O_EXCL);
    ASSERT_GE(held, 0) << partition_;
    ExpectReadableButNotWritable();
    close(held);
}

}  // namespace
}  // namespace kelmortest
