// SPDX-License-Identifier: Apache-2.0
// An image file behind a loop device: a write into the file lands in the device too, so
// the file's sectors that a mounted or held part of the device shows are refused as the
// device's own are. Needs root and loop devices; skips elsewhere.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dos_test_support.h"
#include "loop_device.h"
#include "other_user.h"
#include "machine_journal.h"

namespace {

using namespace dostest;

constexpr uint64_t kHeads = 255, kSpt = 63;

class LoopBackedImage : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        image = dir.file("disk.img");
        placed = testimg::MakeStandardDisk(image);
    }
    void TearDown() override
    {
        if (disk_)
            CloseDisk(disk_);
        MachineTest::TearDown();
        mount_.reset();
        loop_.reset();
    }

    // The image itself attached as disk 1, not the loop device.
    void AttachImage()
    {
        ASSERT_EQ(MachineAttachDisk(image.c_str(), 0), 0u);
        ASSERT_EQ(OpenDisk('1', &disk_), 0u);
    }

    APIRET WriteSector(uint64_t sector)
    {
        std::vector<unsigned char> data(512, 0xA5);
        auto packet = TrackPacket(uint16_t(sector / (kHeads * kSpt)), uint16_t(sector / kSpt % kHeads),
                                  uint16_t(sector % kSpt), 1, 63);
        return Ioctl(disk_, IOCTL_PHYSICALDISK, PDSK_WRITEPHYSTRACK, data.data(), 512, packet.data(),
                     ULONG(packet.size()));
    }
    APIRET ReadSector(uint64_t sector)
    {
        std::vector<unsigned char> data(512);
        auto packet = TrackPacket(uint16_t(sector / (kHeads * kSpt)), uint16_t(sector / kSpt % kHeads),
                                  uint16_t(sector % kSpt), 1, 63);
        return Ioctl(disk_, IOCTL_PHYSICALDISK, PDSK_READPHYSTRACK, data.data(), 512, packet.data(),
                     ULONG(packet.size()));
    }
    std::vector<unsigned char> FileSector(uint64_t sector) const
    {
        return testimg::ReadFileBytes(image, sector * 512, 512);
    }

    std::string image;
    std::vector<testimg::PlacedVolume> placed;  // C: and D:
    std::unique_ptr<testimg::LoopDevice> loop_;
    std::unique_ptr<testimg::Mount> mount_;
    HFILE disk_ = 0;
};

// The whole image on a partitioned loop device, its first partition mounted: writes into
// that partition's sectors are refused through the file, the other partition and the
// table stay writable, and reads go on.
TEST_F(LoopBackedImage, MountedPartitionOfTheLoopDeviceKeepsFileWritesOut)
{
    std::string whyNot;
    loop_ = testimg::LoopDevice::Attach(image, &whyNot);
    if (!loop_)
        GTEST_SKIP() << whyNot;
    const std::string partition = loop_->PartitionPath(1);
    if (partition.empty())
        GTEST_SKIP() << "no partition node for " << loop_->path();
    mount_ = testimg::Mount::FreshExt4(partition, dir.file("mnt"), &whyNot);
    if (!mount_)
        GTEST_SKIP() << whyNot;
    AttachImage();

    const uint64_t superblock = placed[0].start + 2;  // ext4's, at byte 1024 of the partition
    const auto before = FileSector(superblock);
    EXPECT_EQ(WriteSector(superblock), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(WriteSector(placed[0].start + placed[0].sectors - 1), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(FileSector(superblock), before) << "the mounted file system was written";
    EXPECT_EQ(ReadSector(superblock), 0u);
    EXPECT_EQ(WriteSector(placed[1].start), 0u) << "the partition nobody holds";
    EXPECT_EQ(WriteSector(1), 0u) << "the sectors before the first partition";

    mount_.reset();
    EXPECT_EQ(WriteSector(superblock), 0u) << "once unmounted";
}

// A loop device over one stretch of the file (offset and size limit, no partition
// table): its claims guard exactly that stretch, whether a mount or another program's
// exclusive open holds it.
TEST_F(LoopBackedImage, LoopDeviceOverPartOfTheFileGuardsThatPart)
{
    std::string whyNot;
    const uint64_t start = placed[1].start, sectors = placed[1].sectors;
    loop_ = testimg::LoopDevice::AttachPart(image, start * 512, sectors * 512, &whyNot);
    if (!loop_)
        GTEST_SKIP() << whyNot;
    AttachImage();
    EXPECT_EQ(WriteSector(start), 0u) << "a loop device nobody holds";

    const int held = ::open(loop_->path().c_str(), O_RDONLY | O_EXCL | O_CLOEXEC);
    ASSERT_GE(held, 0);
    EXPECT_EQ(WriteSector(start), ERROR_SHARING_VIOLATION);
    ::close(held);

    mount_ = testimg::Mount::FreshExt4(loop_->path(), dir.file("mnt"), &whyNot);
    ASSERT_TRUE(mount_) << whyNot;
    const struct {
        uint64_t sector;
        APIRET expected;
    } cases[] = {
        {start - 1, 0},
        {start, ERROR_SHARING_VIOLATION},
        {start + 2, ERROR_SHARING_VIOLATION},
        {start + sectors - 1, ERROR_SHARING_VIOLATION},
        {placed[0].start, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sector);
        const auto before = FileSector(c.sector);
        EXPECT_EQ(WriteSector(c.sector), c.expected);
        if (c.expected != 0) {
            EXPECT_EQ(FileSector(c.sector), before);
        }
    }
}

// An ordinary user's image that root set up as a loop device: the user may not open the
// device for a claim, so its mounts decide. The mounted partition stays out of reach, the
// other one and the table stay writable.
TEST_F(LoopBackedImage, OrdinaryUsersImageBehindRootsLoopDevice)
{
    std::string whyNot;
    loop_ = testimg::LoopDevice::Attach(image, &whyNot);
    if (!loop_)
        GTEST_SKIP() << whyNot;
    const std::string partition = loop_->PartitionPath(1);
    if (partition.empty() || loop_->PartitionPath(2).empty())
        GTEST_SKIP() << "no partition nodes for " << loop_->path();
    mount_ = testimg::Mount::FreshExt4(partition, dir.file("mnt"), &whyNot);
    if (!mount_)
        GTEST_SKIP() << whyNot;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chown(image.c_str(), testimg::kNobody, testimg::kNoGroup), 0);
    struct Outcome {
        APIRET mounted, unmounted, table;
    } outcome = {0xFF, 0xFF, 0xFF};
    // Nobody may not open the loop device, so only the image stands between it and the disk.
    const bool asNobody = testimg::RunAsNobody(&outcome, [&](Outcome *o) {
        if (::access(loop_->path().c_str(), R_OK) == 0)
            return false;
        MachineReset();
        MachineJournalConfigure(nullptr, 0);
        AttachImage();
        o->mounted = WriteSector(placed[0].start + 2);
        o->unmounted = WriteSector(placed[1].start + 2);
        o->table = WriteSector(1);
        return true;
    });
    if (!asNobody)
        GTEST_SKIP() << "no user who may not open " << loop_->path();
    EXPECT_EQ(outcome.mounted, ERROR_SHARING_VIOLATION);
    EXPECT_EQ(outcome.unmounted, 0u);
    EXPECT_EQ(outcome.table, 0u);
}

// A write that belongs to no handle (an undo) into a mounted loop device's file.
TEST_F(LoopBackedImage, UndoIntoAMountedLoopDevicesFileIsRefused)
{
    ASSERT_EQ(MachineJournalConfigure(dir.file("journal").c_str(), 0), 0u);
    AttachImage();
    ASSERT_EQ(WriteSector(placed[1].start + 2), 0u);
    uint64_t entry = 0;
    MachineJournalVisit(nullptr, 0, [](const MachineJournalEntry *e, void *context) {
        *static_cast<uint64_t *>(context) = e->number;
        return 0;
    }, &entry);
    ASSERT_NE(entry, 0u);
    CloseDisk(disk_);
    disk_ = 0;
    MachineReset();

    std::string whyNot;
    loop_ = testimg::LoopDevice::AttachPart(image, placed[1].start * 512, placed[1].sectors * 512, &whyNot);
    if (!loop_)
        GTEST_SKIP() << whyNot;
    mount_ = testimg::Mount::FreshExt4(loop_->path(), dir.file("mnt"), &whyNot);
    ASSERT_TRUE(mount_) << whyNot;
    const auto before = FileSector(placed[1].start + 2);
    MachineJournalUndoReport report = {};
    EXPECT_EQ(MachineJournalUndo(entry, MACHINE_UNDO_FORCE, &report), MACHINE_UNDO_FAILED);
    EXPECT_EQ(report.errorCode, ERROR_SHARING_VIOLATION);
    EXPECT_EQ(FileSector(placed[1].start + 2), before);
    MachineJournalConfigure("", 0);
}

}  // namespace
